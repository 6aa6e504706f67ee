// The averaged results of a run: the evidence-weighted means and spreads of every
// parameter, the supported range of the maximum diameter and the fitted intensities of the
// mean solution (1 … n_fit, in the data's units), as the averaging leaves them for the
// checks, the results report and the result files.
#pragma once

#include "state.h"

// A weighted mean and its spread.
struct MeanSpread {
  real mean;
  real spread;
};

// Everything the results report and the closing steps need.
struct AveragedResults {
  int total;             // recorded solutions averaged (columns 1 … total)
  int n_calc;            // count printed as the number of error calculations
  real e_max;            // largest log evidence among them
  MeanSpread i0;         // forward scattering I(0)
  MeanSpread d;          // maximum diameter
  MeanSpread chi2;       // chi-square per point
  MeanSpread ln_alpha;   // ln(alpha)
  MeanSpread check;      // convergence measure
  MeanSpread pro;        // prolate axial ratio from p(r)
  MeanSpread obl;        // oblate axial ratio from p(r)
  MeanSpread reg_s;      // regulariser value S
  MeanSpread neg_log_ev; // minus log evidence
  MeanSpread excl;       // volume-fraction integral (minus excluded-volume ratio)
  // With the hard-sphere structure factor model: the fitted volume fraction itself.
  bool hard_spheres;
  MeanSpread volume_fraction;
  real hs_diameter;      // and the spheres' diameter, the mean solution's [Å]
  MeanSpread rg;         // radius of gyration
  MeanSpread axratio;    // axial ratio
  MeanSpread good;       // number of good parameters
  real shannon;          // number of Shannon channels
  // Default solver: the range of maximum diameters the evidence supports (d_low … d_high),
  // when d_interval; the diameters are the ends of the solutions' p(r) support.
  bool d_interval;
  real d_low;
  real d_high;
  real pr_sum;           // sum of the mean p(r) written to the p(r) file
  int n_fit;             // fitted points: n_data − n_added after the low-q extension
  real fit_s[cap::kMaxData + 1];  // fit_s(1 … n_fit) smeared fit of the mean solution
  real fit_d[cap::kMaxData + 1];  // fit_d(1 … n_fit) unsmeared fit
  real fit_p[cap::kMaxData + 1];  // fit_p(1 … n_fit) background and p(r) part only
};
