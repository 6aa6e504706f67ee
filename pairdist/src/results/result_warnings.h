// Checks of a finished analysis that a user can act on: a chi-square per point far from 1,
// a p(r) that is zero over much of its range or a diameter search whose evidence peaks at the
// edge of the diameters tried, a Guinier radius of gyration of the lowest-q points that
// disagrees with the p(r) one (both read by the same Guinier fit, of the data and of the
// p(r) solution's own curve, so that the shape's own departure from the Guinier law cancels), a background significantly below zero, and a q range that
// looks like 1/nm. Each warning is one line starting with "Warning:" that says which check
// fired and what to try. Lengths in the units of r (1/q).
#pragma once

#include <string>
#include <vector>

#include "low_q_residuals.h"

struct WarningInputs {
  double chi2 = 1.0;           // mean chi-square per point
  std::vector<double> r, p;    // mean p(r) on the common grid (r > 0)
  double d_mean = 0.0;         // mean maximum diameter
  bool d_fixed = false;        // the diameter was fixed by the user
  std::vector<double> d, w;    // diameter and weight of each averaged solution
  std::vector<double> q, i, sd;  // the data used (q ascending)
  std::vector<double> fit;     // the p(r) solution's intensity at each q of the data used
  double rg = 0.0;             // radius of gyration from p(r)
  bool background = false;     // a flat background was fitted
  bool background_for_negative_data = false;  // because the curve lies below zero at high q
  double back = 0.0;           // its level
  double back_spread = 0.0;    // and spread
  double q_max = 0.0;          // largest q used
  std::string repulsion_advice;  // what to do when the data lie below the fit at low q
  bool hard_spheres = false;     // the hard-sphere structure factor is part of the fit
};

// The warnings that fire, in the order of the checks above.
std::vector<std::string> result_warnings(const WarningInputs& in);

// Guinier radius of gyration of the first points with q·rg_guess < 1.3 (at least 5, all
// intensities positive): weighted straight-line fit of ln I against q². Returns false when
// there are too few points; rg_out is 0 when the slope is not negative (an upturn).
bool guinier_rg(const std::vector<double>& q, const std::vector<double>& i,
                const std::vector<double>& sd, double rg_guess, double& rg_out,
                double& rg_sigma, int& points);

// Diameters from lo to hi that hold the central 90 % of the weights.
void weighted_d_range(const std::vector<double>& d, const std::vector<double>& w, double& lo,
                      double& hi);
