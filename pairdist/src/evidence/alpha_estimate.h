// Regularisation-weight estimate: a coarse grid search over ln α (−6 … 28 in
// steps of 2) and the maximum diameter (1/8 … 12/8 of the estimate, or the
// estimate alone when the user gave one) for a converged starting point of the
// hyperparameter search. Each grid point is one evidence evaluation.
#pragma once

#include "state.h"

enum class AlphaEstimateStatus {
  kFound,            // x holds the estimate
  kNoUsableAlpha,    // no grid point converged: the run must stop ("error5")
  kBudgetExhausted,  // an evaluation exhausted the budget: the run must stop ("error4")
};

// x[0 … 3]: the trial vector in the layout of the current nfit (in/out); on
// success ln α (grid value + 0.5) is in x[nfit − 1] and the diameter at its
// position. flag: 1 on entry when the user gave a diameter estimate; 2 on
// return. Prints "Using alpha_est = …" or, on failure, the message
// "Problem - no usable alpha found. …".
AlphaEstimateStatus alpha_e(real x[], int& flag);

// Index into the trial vector of the maximum diameter for the current nfit and
// volume-fraction estimate (0-based).
int diameter_position();
