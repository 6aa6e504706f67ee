// Prior (default) solution of one inversion and the r grid it lives on: the sphere or
// ellipsoid-of-revolution p(r), the excluded-volume correlation hole and the structure term.
// Units: r and d in the inverse unit of q. Arrays: m(0 … 1000) and r(0 … 1000), index = unknown.
#pragma once

#include "state.h"

// The model settings `prior` reads; the state form below fills them from the analysis state.
struct PriorShape {
  real d_max;       // current maximum diameter (> 0); sets the final grid step d_max/n_pr
  real eta;         // current volume fraction; scales the interparticle priors
  real axratio;     // current axial ratio (> 0); exactly 1000.0 switches the hard-sphere term on
  int n_extra;      // extra (interparticle) unknowns after the p(r) points: 0 or n_pr
  char prior_mode;  // 'O' sphere prior, 'M' or 'Q' ellipsoid prior
};

// Fills the r grid and the prior m of every unknown except m(0).
//   m     out, m(1 … n_pr + n_extra); also m(n_pr+1 … n_pr+n_pr/2) even when n_extra = 0
//   n_pr  number of p(r) points, 1 … cap::kMaxPr
//   r     out, r(0 … n_pr) = j·step_in, then the extra grid r(n_pr+k) = 6k·Δ
//   step  in: the grid step Δ_in of the sphere shape; out: Δ = d_max/n_pr
//   d_trial  out: n_pr·Δ, the diameter the grid spans
// Returns false (and writes nothing) when n_pr or n_pr + n_extra exceeds the capacities
// or n_extra is neither 0 nor n_pr.
bool prior(real* m, int n_pr, real* r, real& step, const PriorShape& shape, real& d_trial);

// State form: reads d_max, eta, axratio, n_extra and prior_mode from the analysis state,
// writes d_trial and extra_step (3). Arguments as above.
bool prior(real* m, int n_pr, real* r, real& step);

// p(r) of an ellipsoid of revolution of maximum dimension d and axial ratio b (> 0), on the
// grid r_i = i·d/n, i = 0 … n; overwrites m(0 … n) (m(0) untouched when 0.999 ≤ b ≤ 1.001),
// then raises every m(1 … n) to at least 0.002 times their mean.
void ellips(real* m, int n, real d, real b);

// Empirical excluded-volume correlation hole for axial ratio a: writes
// m(n+1 … n+n/2) = −4π r² E(200 r/s) from the grid r(n+1 …); s is the diameter (> 0).
void excl(const real* r, real* m, real s, real a, int n);

// Non-negative root w of w·e^w = a·e^b. For a ≤ 0 (no positive root) returns 0.
// The Newton iterations are bounded, so non-finite input returns instead of looping.
real xx(real a, real b);
