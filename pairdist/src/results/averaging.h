// Error estimation and averaging: extra solutions around the optimum of the
// search, evidence weights of all recorded solutions, one common r grid, the
// weighted mean p(r) (and interparticle functions) with variances, the derived
// parameters of every solution, the fitted intensities of the mean solution and
// the weighted means and spreads of all parameters.
// Solution columns are T(i, k) = solutions[k][i] of the analysis state.
#pragma once

#include <iosfwd>

#include "averaged_results.h"
#include "search.h"
#include "state.h"

// Settings of the error phase handed over by the search and the dialogue.
struct ErrorPhaseSetup {
  real hyper[4];        // the optimum p*; components beyond nfit are 0
  int n_search;         // solutions recorded by the search
  int d_position;       // 1-based position of the diameter in hyper
  int alpha_position;   // 1-based position of ln(alpha) in hyper
  real d_step_factor;   // 1.0, or 1e-7 when the diameter is fixed
  real alpha_step_factor;  // 1.0, or 0.0 when ln(alpha) is fixed
  bool ratio_fixed;     // axial ratio fixed by the user
};

// The setup from the search result and the dialogue answers.
ErrorPhaseSetup error_phase_setup(const SearchResult& search);

// Outcome of the extra solutions.
struct ExtraSolutions {
  int total;   // solutions to average
  int n_calc;  // count reported as error calculations
  bool stop;   // the evaluation budget ran out: the run must end
};

// Records the solution at the optimum, the four 3 % steps and the random
// solutions (or nothing when error_calc is 'N'). `total` never exceeds the
// columns that really hold a solution.
ExtraSolutions extra_solutions(const ErrorPhaseSetup& setup);

// Spread s5 of the last re-draw of hyper(nfit) (ln alpha): the same as the
// spread of ln alpha among the other draws, so a fixed ln alpha stays fixed.
real fifth_draw_spread(const real spreads[4], int alpha_position);

// --- the averaging, step by step (each reads and writes the analysis state) ---

// log_ev(1 … total) := normalised weights (exp(log_ev − E_max))^(1/c), c the
// chi-square per point of the most probable solution limited to 0.01 … 100.
// A slot whose log evidence a failed evaluation cleared to 0 while its column
// still holds an earlier solution (after the recording wrapped) takes no
// weight and is not a candidate for E_max. Returns E_max.
real normalise_weights(int total);

// Common grid of n = 2·trunc(0.6·n_pr) points over 1.2 times the diameter of
// the heaviest solution, plus the extended halves; sets d_max and r. Returns n.
int make_common_grid(int total);

// Moves every solution column onto the common grid (rows 0 … 2n); row 0
// becomes the background level 0.1·f(0)·dr.
void regrid_solutions(int total, int n);

// f(0 … 2n) := weighted mean, f(1001 … 1001+2n) := weighted variance.
void mean_and_variance(int total, int n);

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
// variances: σ² = Σ w(k)·var_k + Σ w(k)·(X_k − X̄)². dr_c is the common grid's spacing.
void add_posterior_parameter_variance(int total, real dr_c, AveragedResults& out);

// Log evidence drop that bounds the supported range of the maximum diameter: the range
// holds the diameters whose evidence is at least e^-2 of the best (about 95 % for one
// Gaussian parameter).
constexpr double kDiameterEvidenceDrop = 2.0;

// Default solver: the maximum diameter as the end of each solution's p(r) support rather than
// its last grid point (the support reaches one spacing further: p(r) is free at i·dr for
// i = 1 … n_pr and falls to 0 at (n_pr + 1)·dr), and the range the evidence supports. The
// upper edge adds π/q_max: a tail of p(r) shorter than the data's resolution in r changes
// the curve within the noise, so the evidence cannot place the end of p(r) closer than that;
// the lower edge lies at least half of it below the mean. A diameter spread of 0 (all weight
// on one solution) becomes a quarter of the range. A diameter fixed by the user is reported
// as fixed. n_pr is the search's grid size.
void diameter_support_and_range(int total, int n_pr, AveragedResults& out);

// Rows 987, 990, 991, 992, 995 of every column and I(0) of every solution
// (i0[1 … total]), on the common grid (n_pr = n already).
void per_solution_values(int total, real* i0);

// Extends q by 20 low-q points, builds the transformation matrices of the mean
// solution and computes the fitted intensities into `out`.
void fitted_intensities(AveragedResults& out);

// Weighted means and spreads of every parameter; one diagnostic line per
// solution goes to `diagnostic` when it is not null.
void weighted_means(int total, const real* i0, AveragedResults& out, std::ostream* diagnostic);

// The whole averaging (after extra_solutions): weights, grid, re-gridding,
// mean, the grid files, per-solution values, fit files, means and spreads.
void average_solutions(const ExtraSolutions& extra, AveragedResults& out);
