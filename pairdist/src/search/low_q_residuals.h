// Residual test of a fit at low q, the gate of the interparticle model choice and a
// check of the results report: do the data fall below the fit where repulsion would
// pull them down? q in 1/Å, lengths in Å; intensities and fit in the data's units.
#pragma once

#include <vector>

// Residual test of a fit at low q: over the first points with q·rg < 1.3 (at least 5),
// score = Σ (i − fit)/sd / √n, about normal with unit spread for a fit within the noise and
// well below zero where the data fall below the fit (repulsion). Returns the number of
// points used (0: too few).
int low_q_residual_score(const std::vector<double>& q, const std::vector<double>& i,
                         const std::vector<double>& sd, const std::vector<double>& fit,
                         double rg, double& score);

// Low-q residual score below which the data count as lying below the fit.
constexpr double kLowQBelowFit = -3.0;
