// The worker threads that compute trials of the evidence beside the driver: one pool per
// process, shared by every analysis in it, each worker with an evaluation workspace of its
// own. The trials computed ahead (a grid or the error phase) and the trials computed
// speculatively (the minimiser's next candidates) are both handed to it.
#pragma once

#include <functional>
#include <memory>

#include "trial.h"

struct EvaluationWorkspace;
class RunContext;

// Threads that compute trials: the count of the run options (-j N in the answers-file
// mode), else PAIRDIST_THREADS when set to a positive number, else the number of cores.
// 1 computes everything on the driver's thread.
int evaluation_threads();

// Queues a task for a worker; the pool has at least `threads` workers from now on.
void submit_to_trial_pool(int threads, std::function<void(EvaluationWorkspace&)> task);

// A trial computed on a worker as part of the analysis `run`: its outcome, or null when the
// run ended during it (the driver then computes the trial itself and ends the run there).
std::unique_ptr<TrialOutcome> compute_on_worker(const TrialSetup& setup, EvaluationWorkspace& ws,
                                                RunContext& run);
