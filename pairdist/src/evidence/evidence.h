// Evidence evaluation: scores one trial of the hyperparameters (maximum
// diameter d, ln α, volume fraction η, axial ratio) by minus the logarithm of
// its Bayesian evidence, prints its row of the iteration table and records the
// solution in the solution table. The hyperparameter vector x[0 … 3] holds,
// by nfit: 4 (η, d, ratio, ln α); 3 with η (η, d, ln α); 3 without η
// (d, ratio, ln α); 2 (d, ln α).
#pragma once

#include <string>

#include "state.h"
#include "trial.h"

// Values returned for trials that cannot be scored.
constexpr real kImpossibleDiameter = 1e9f;

// Minus the log evidence of the trial x[0 … 3] (always four readable values;
// those beyond nfit are only printed and kept as the best vector). With nfit 3
// and no volume fraction x[1], the axial ratio, is clamped to 0.05 … 20 in
// place. Sets `stop` when the inner-iteration or elapsed-time budget is
// exhausted: the run must then end with the failure figures and
// budget_stop_line(); nothing is recorded for that trial.
// With `ahead` (or `speculative`), a trial whose setup was computed ahead (on another
// thread) takes that outcome instead of computing it again; everything else happens as
// without it.
class TrialsAhead;
class SpeculativeTrials;
real func(real x[], bool& stop, TrialsAhead* ahead = nullptr,
          SpeculativeTrials* speculative = nullptr);

// Log evidence of a solution that did not converge: 30·E when E ≤ 0, E/30
// otherwise, so that either sign makes it less probable.
real unconverged_log_evidence(real e);

// The last line of a run whose budget is exhausted: "error4", the inner
// iterations and seconds used, " > ", and both limits.
std::string budget_stop_line();

// Axial ratio of a prolate (pro) and of an oblate (obl) ellipsoid of
// revolution whose p(r) has the moment ratio x = ⟨r³⟩/⟨r⟩³.
real pro(real x);
real obl(real x);
