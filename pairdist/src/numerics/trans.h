// Transformation matrix from the unknowns (background, p(r), interparticle terms) to the
// model intensity: I_model(q_i) = Σ_j a(i, j)·f(j). Column-major: element (i, j) of data
// point i = 1 … n_data and unknown j = 0 … n_pr + n_extra sits at a[j·ld + (i − 1)].
#pragma once

#include "state.h"

// The settings `trans` reads; the state form below fills them from the analysis state.
struct TransSetup {
  int n_data;        // rows in use (1 … ld), appended points included
  int n_added;       // points appended at the high-q end; their rows are zero in columns 0 … n_pr
  int n_extra;       // extra unknowns after the p(r) points (columns n_pr+1 … n_pr+n_extra)
  char transform;    // kernel letter: 'D' Debye (also any other letter), 'B', 'C', 'S', 'K'
  real d_max;        // current maximum diameter; sets the sub-step of the 'K' kernel
  real c_smear;      // slit-smearing width (> 0), 0 = no smearing
  real smear_power;  // smearing profile: 6.0 for exp(−c²t⁶), anything else exp(−c²t²)
  // Hard-sphere structure factor S(q) multiplying the p(r) columns (the particle's intensity)
  // but not the background: volume fraction (0 = none) and hard-sphere diameter [Å].
  real hs_eta = 0.0f;
  real hs_diameter = 0.0f;
};

// Fills a(1 … n_data, 0 … n_pr + n_extra).
//   a     out, column-major with leading dimension ld (row capacity), (n_pr + n_extra + 1)·ld values
//   q     q(1 … n_data), scattering vectors (1-based, q[0] unused), positive outside q = 0 rows
//   r     r(0 … n_pr + n_extra), the grid of `prior`; Δ = r(2) − r(1), Δx = r(n_pr+2) − r(n_pr+1)
//   n_pr  p(r) points (≥ 2)
// Returns false (and writes nothing) when the sizes exceed ld or cap::kMaxUnknown.
bool trans(real* a, const real* q, const real* r, int n_pr, int ld, const TransSetup& setup);

// The settings of the analysis state: n_data, n_added, n_extra, transform, d_max, c_smear and
// smear_power (no structure factor).
TransSetup trans_setup_of_state();

// State form: the settings above, and with the hard-sphere structure factor model the
// current volume fraction and the diameter of the trial's p(r) support (during a search).
// Arguments as above.
bool trans(real* a, const real* q, const real* r, int n_pr, int ld);

// Bessel function J0(x) of the first kind, order zero, from rational (|x| < 8) and
// asymptotic (|x| ≥ 8) approximations; relative accuracy about 1e-7.
real bessj0(real x);
