// Work arrays of one evaluation of the evidence: the regularised solution's matrices, the
// evidence matrices and their singular values, the prior and the evidence weights. Every
// thread that evaluates trials owns one (about 20 MB of address space, of which a run
// touches only the pages its grid uses); nothing here outlives a trial's meaning, so any
// workspace gives the same results for the same trial.
#pragma once

#include "regularised_solution.h"
#include "state.h"

struct EvaluationWorkspace {
  RegularisedWork regularised;  // transformation and normal matrices, converged solver
  // Evidence matrices, column-major with their order as leading dimension.
  real evidence[cap::kMaxUnknown * cap::kMaxUnknown];  // I + G/α (destroyed by the SVD)
  real gram[cap::kMaxUnknown * cap::kMaxUnknown];      // G (destroyed by the SVD)
  real w[cap::kMaxUnknown];       // singular values of I + G/α
  real w_gram[cap::kMaxUnknown];  // singular values of G
  real m[cap::kMaxUnknown + 1];   // prior m(0 … 1000) of the trial
  real g[cap::kMaxUnknown + 1];   // evidence weights g(1 … n_pr)
};

// The run driver's workspace: the one the evaluations on the main thread use.
EvaluationWorkspace& driver_workspace();
