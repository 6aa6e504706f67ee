// One trial of the hyperparameters in three steps: the start reads the trial vector and the
// analysis state into the trial's scalars, the setup gathers everything the computation
// reads, and the computation forms the regularised solution and its log evidence in a
// workspace of its own. The hyperparameter vector x[0 … 3] holds, by nfit: 4 (η, d, ratio,
// ln α); 3 with η (η, d, ln α); 3 without η (d, ratio, ln α); 2 (d, ln α).
#pragma once

#include "regularised_solution.h"
#include "run_options.h"
#include "state.h"

struct EvaluationWorkspace;

// True when `func` scores a trial of maximum diameter d: 1e-20 < d < 1e20.
// Any other diameter is rejected before a solution is computed.
inline bool diameter_possible(real d) { return d > 1e-20f && d < 1e20f; }

// --- one evaluation in three steps: start, compute, finish (the finish is func's) ---
// The start and the finish read and write the analysis state in the order of the method;
// the computation between them reads only its setup (and the data arrays it points to,
// which do not change during a search or an error phase), so it may run anywhere.

// The state's scalars a trial starts from and changes.
struct TrialScalars {
  int n_extra;
  real d_trial;
  real eta;
  real axratio;
  real d_max;
};
TrialScalars trial_scalars();

enum class TrialStart { ready, no_layout, impossible_diameter };

// Decodes x into the scalars (clamping x[1] in place where the layout says so) and applies
// the soft limits; ln α out. Only `ready` trials compute a solution.
TrialStart start_trial(real x[], TrialScalars& sc, real& ln_alpha);

// Everything the computation of a trial reads. Two setups with equal bytes give outcomes
// with equal bits, whichever workspace computes them.
struct TrialSetup {
  real d;         // trial diameter, also d_max of the evidence
  real ln_alpha;
  real alpha;     // exp(ln α)
  real eta;
  real axratio;   // 1.0 where neither the prior nor an interparticle part reads it
  int n_pr;
  int n_extra;
  int nfit;
  int maxit_steps;
  int n_data;
  int n_added;
  char transform;
  char prior_mode;
  bool background;
  bool hard_spheres;  // η multiplies the particle's intensity by S(q) (no extra unknowns)
  real c_smear;
  real smear_power;
  SolverMode solver;
  const real* q;
  const real* y;
  const real* var;
};
TrialSetup trial_setup(const TrialScalars& sc, real ln_alpha);
bool same_setup(const TrialSetup& a, const TrialSetup& b);

// What the computation of a trial produces: the regularised solution (its arrays hold a
// mark in every slot the solution did not write) and the evidence terms.
struct TrialOutcome {
  RegularisedEnd end;
  RegularisedResult sol;
  real f[cap::kMaxUnknown + 1];  // f(0 … M)
  real w[cap::kMaxUnknown + 1];  // regularisation weights W(0 … M)
  real r[cap::kMaxUnknown + 1];  // r grid
  real log_det;
  bool has_n_half;
  int n_half;
  bool has_good;   // number of good parameters computed (η ≤ 1e-4 or no extra unknowns)
  real good;
  real alpha_s;
  real e_float;    // log evidence without the axial-ratio term (single precision)
  double e_double; // the same for the converged solver
  // Converged solver: its normal matrix, prior map, solution and weights (b, prior_map, f,
  // w only), for the posterior spread of the solution when it is recorded.
  FixedPointWork fixed_point;
};
void compute_trial(const TrialSetup& setup, EvaluationWorkspace& ws, TrialOutcome& out);

// Copies the slots of an outcome array (f, w or r) that the computation wrote from `from`
// to `to`; the others hold the untouched mark.
void copy_touched(const real* from, real* to, int n);
