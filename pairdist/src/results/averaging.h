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
