// Spreads of the averaged results that the evidence carries beyond the weighted spread of the
// recorded solutions (converged solver): the Laplace fit of the evidence over the
// hyperparameters and what it propagates to p(r), I(0), Rg and d; the least width of ln α;
// the solutions' own posterior variances; and the range of maximum diameters the evidence
// supports. Solution columns are T(i, k) = solutions[k][i] of the analysis state; spreads in
// the units of their values (Å for d and Rg).
#pragma once

#include "averaged_results.h"
#include "state.h"

class HyperPosterior;

// Laplace fit of the evidence weights of solutions 1 … total over the hyperparameters the
// search varies: d, ln α, and the axial ratio of an ellipsoid prior (those not fixed).
HyperPosterior hyper_posterior(int total);

// f(1001 + l) := the variance of the regridded p(r) (and background level, l = 0) that the
// hyperparameter posterior carries, in place of the spread of the discrete sample.
void hyper_pr_variance(int total, int n, const HyperPosterior& hyper);

// The spreads of I(0), Rg and (when free) d that the hyperparameter posterior carries, in place
// of the spreads of the discrete sample.
void hyper_parameter_spreads(int total, const real* i0, const HyperPosterior& hyper,
                             AveragedResults& out);

// The least width of ln α that the evidence allows: its curvature over ln α is about half the
// number of good parameters N_g, so σ(ln α) ≥ √(2/N_g) whatever the recorded solutions' fit
// says. When the spread of ln α is below that, it is raised to it, and the spreads of I(0) and
// Rg widen by their slope over ln α (fitted over the solutions, d held) times the missing
// width. Only when ln α is free.
void alpha_width_spreads(int total, const real* i0, AveragedResults& out);

// The converged solver's part of the p(r) variance: f(1001 + l) += Σ w(k)·var_k(l) for
// l = 0 … n, var_k the posterior variance of solution k carried onto the common grid (row 0:
// its background level). Solutions without a kept spread add nothing.
void add_posterior_pr_variance(int total, int n);

// Widens the spreads of I(0) and Rg by the evidence-weighted mean of the solutions' posterior
// variances: σ² = Σ w(k)·var_k + Σ w(k)·(X_k − X̄)².
void add_posterior_parameter_variance(int total, AveragedResults& out);

// Log evidence drop that bounds the supported range of the maximum diameter: the range
// holds the diameters whose evidence is at least e^-2 of the best (about 95 % for one
// Gaussian parameter).
constexpr double kDiameterEvidenceDrop = 2.0;

// Default solver: the maximum diameter as the end of each solution's p(r) support rather than
// its last grid point (the support reaches one spacing further: p(r) is free at i·dr for
// i = 1 … n_pr and falls to 0 at (n_pr + 1)·dr), and the range the evidence supports. The
// upper edge adds π/q_max: a tail of p(r) shorter than the data's resolution in r changes
// the curve within the noise, so the evidence cannot place the end of p(r) closer than that.
// The lower edge is the evidence's own (it falls steeply below: the data need p(r) out to
// there), at most the mean. A diameter spread of 0 (all weight
// on one solution) becomes a quarter of the range. A diameter fixed by the user is reported
// as fixed. n_pr is the search's grid size.
void diameter_support_and_range(int total, int n_pr, AveragedResults& out);
