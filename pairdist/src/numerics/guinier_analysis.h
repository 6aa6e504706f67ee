// Guinier analysis of a scattering curve: the range of consecutive low-q points where
// ln I against q² is a straight line within the noise and q·Rg ≤ 1.3, the radius of
// gyration and I(0) of that line with their standard errors, and a one-sided test of the
// points below the range against the line's extrapolation: a low-q upturn (aggregates) or
// downturn (interparticle repulsion). q in 1/Å, lengths in Å, intensities in the units of
// the curve; arrays are 0-based, q ascending. Double precision throughout.
#pragma once

#include <vector>

// What the points below the Guinier window show against its line.
enum class LowQTrend {
  none,      // consistent with the line (or no points below the window)
  upturn,    // above the line by more than their noise allows: aggregation
  downturn,  // below it: interparticle repulsion (a structure factor below 1)
};

struct GuinierAnalysis {
  bool found = false;        // an acceptable window was found; nothing below is set otherwise
  int first = 0;             // first point of the window (0-based index of the points given)
  int last = 0;              // last point of the window (inclusive)
  int points = 0;            // last − first + 1
  double q_first = 0.0;      // q of the window's ends [1/Å]
  double q_last = 0.0;
  double rg = 0.0;           // Guinier radius of gyration [Å]
  double rg_sigma = 0.0;     // its standard error from the fit
  double i0 = 0.0;           // Guinier I(0), the line at q = 0
  double i0_sigma = 0.0;     // its standard error
  double qrg_first = 0.0;    // q·Rg at the window's ends
  double qrg_last = 0.0;
  double chi2 = 0.0;         // χ² per degree of freedom of the straight-line fit

  // The points below the window (0 … first − 1) against the line's extrapolation.
  LowQTrend trend = LowQTrend::none;
  int below = 0;                // points below the window (= first)
  int departing = 0;            // the leading points that lie on the side of the trend
                                // (those an automatic qmin leaves out with an upturn)
  double z = 0.0;               // one-sided test statistic over the points below (combined
                                // normal score; positive above the line)
  double excess_first = 0.0;    // (I − line)/line of the lowest-q point, in %
  double excess_largest = 0.0;  // the largest |excess| among the departing points, in %, signed
};

// Finds the Guinier window among the first points of q, i, sd (n points, q ascending,
// sd > 0) and tests the points below it. Points with I ≤ 0 end the candidate windows.
GuinierAnalysis guinier_analysis(const double* q, const double* i, const double* sd, int n);

inline GuinierAnalysis guinier_analysis(const std::vector<double>& q,
                                        const std::vector<double>& i,
                                        const std::vector<double>& sd) {
  return guinier_analysis(q.data(), i.data(), sd.data(), static_cast<int>(q.size()));
}
