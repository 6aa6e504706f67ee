// Regularised solution of one trial of the hyperparameters (d, α, η, axial ratio): the
// background, p(r) and interparticle unknowns minimising χ² + α·(distance from the prior),
// by a relaxed coordinate-wise (Gauss–Seidel) iteration stopped on the angle between the
// gradients of χ² and of the regulariser. Unknowns f(0 … M), M = n_pr + n_extra.
#pragma once

#include "converged_solution.h"
#include "run_options.h"
#include "state.h"

// Row stride of the normal matrix: 1001 unknowns, padded for aligned vector loads.
constexpr int kNormalStride = 1008;

// Matrices kept between evaluations (about 12 MB: keep one in static storage).
struct RegularisedWork {
  // Transformation matrix of `trans`: a[j][i − 1] = a(i, j), unknown j = 0 … M, point i.
  real a[cap::kMaxUnknown + 1][cap::kMaxData];
  // Normal matrix b(j, k) = Σ_i a(i, j)·a(i, k)/σ²(i) at b[k][j] (symmetric), j, k = 0 … M;
  // row and column 0 are zero when no background is fitted.
  alignas(32) real b[cap::kMaxUnknown + 1][kNormalStride];
  // The same matrix row by row, rows[i − 1][j] = a(i, j): scratch for forming b.
  alignas(32) real rows[cap::kMaxData][kNormalStride];
  alignas(32) real v[kNormalStride];   // projected data v(j) = Σ_i y(i)·a(i, j)/σ²(i)
  alignas(32) real bf[kNormalStride];  // b·f, kept up to date through the sweeps
  // The converged solver's double-precision copy of b and v, its solution, prior, weights
  // and the factorised fixed-point system of the last trial it solved.
  FixedPointWork fixed_point;
};

// Inputs of one trial.
struct RegularisedProblem {
  real d;            // trial maximum diameter (> 0): grid step d/n_pr; also used as d_max
  real alpha;        // regularisation weight α (> 0), not its logarithm
  real eta;          // volume fraction (scales the interparticle priors)
  real axratio;      // axial ratio (> 0)
  int n_pr;          // p(r) points, 2 … cap::kMaxPr
  int n_extra;       // interparticle unknowns: 0 or n_pr
  char transform;    // kernel letter of `trans`; 'B', 'C', 'K', 'N' switch positivity off
  char prior_mode;   // 'O' smoothness prior, 'M' ellipsoid prior, 'Q' ellipsoid prior with
                     // the entropy regulariser on the p(r) points (quadratic on the others)
  int nfit;          // hyperparameters the search varies (2 fixes the structure prior at 0)
  int maxit_steps;   // outer iterations of the minimiser so far; raises the sweep limit
  bool background;   // true: f(0), the flat background, is solved as well
  bool hard_spheres; // true: η is the volume fraction of the hard-sphere structure factor
                     // S(q; η, σ = d) multiplying the p(r) columns (n_extra is then 0)
  int n_data;        // data points, 3 … ld of `trans`, appended points included
  int n_added;       // points appended at the high-q end
  const real* q;     // q(1 … n_data), 1-based
  const real* y;     // intensities y(1 … n_data), 1-based
  const real* var;   // variances σ²(1 … n_data) (> 0), 1-based
  real c_smear;      // slit-smearing width, 0 = none
  real smear_power;  // smearing profile code, 2.0 or 6.0
  SolverMode solver;  // classic: the sweeps alone; converged: the fixed point where it
                      // applies (η = 0, smoothness or ellipsoid prior), then the sweeps
                      // from there if it does not settle
};

// How the iteration ended.
enum class RegularisedEnd {
  normal,          // converged (check ≥ conv_threshold) or reached the sweep limit
  gradient_guard,  // a gradient sum of squares left [1e-30, 1e30] or was not finite
  bad_input        // sizes outside the capacities or d, α not positive: nothing computed
};

// Outputs besides f, m, W and r.
struct RegularisedResult {
  RegularisedEnd end;
  real guard_value;     // value to return from the evidence after a gradient guard
  int n_it;             // final sweep counter (first sweep runs with 2); converged solver:
                        // fixed-point steps plus any sweeps after them
  int first;            // first solved unknown: 0 with background, else 1
  int n_unknowns;       // M = n_pr + n_extra
  real S;               // regulariser value Σ s(k) (≤ 0 for the quadratic regulariser)
  real chi2;            // χ² of the final f over all n_data points
  real chi2_red;        // χ²/n_data
  real check;           // cosine between the gradients of χ² and S after the last sweep
  real conv_threshold;  // 0.999, or 0.99 with an ellipsoid prior
  real d_trial;         // n_pr·Δ, the diameter the grid spans
  // Converged solver only (in_double true): the measures in double precision at the
  // final solution, whose double copy is work.fixed_point.f, .m, .w (first … M).
  bool in_double;
  bool settled;          // the fixed point settled (no sweeps were needed)
  int fixed_point_steps; // fixed-point steps taken (included in n_it)
  double S_double;
  double chi2_double;
  double check_double;
};

// How the regulariser grows with the scale of the intensities: S(s·f) = s^k·S(f) on the p(r)
// points, k = 1 where the weights W follow the prior (positivity on, or the ellipsoid prior)
// and k = 2 where they are constant. The same curve scaled by s has the same solution at the
// weight α·s^(−k), that is at ln α − k·ln s.
int regulariser_degree(char transform, char prior_mode);

// Solves one trial.
//   f  out, f(0 … M): the solution (f(0) = 0 without background)
//   m  out, m(0 … 1000): the prior at the end (needs capacity 1001: the excluded-volume
//      prior of `prior` reaches m(n_pr + n_pr/2) even without interparticle unknowns)
//   w  out, W(0 … M): the regularisation weights (the state's reg_weight)
//   r  out, r(0 … M): the r grid
//   work  matrices a, b, v (b is read by the evidence afterwards)
RegularisedEnd regularised_solution(const RegularisedProblem& problem, RegularisedWork& work,
                                    real* f, real* m, real* w, real* r,
                                    RegularisedResult& result);

// The same iteration with every sum formed afresh, as the method states it: a dot product
// per coordinate step and per gradient component in every sweep. Several times slower; kept
// as the reference that tests and benchmarks hold the fast form against. Arguments as above.
RegularisedEnd regularised_solution_reference(const RegularisedProblem& problem,
                                              RegularisedWork& work, real* f, real* m, real* w,
                                              real* r, RegularisedResult& result);
