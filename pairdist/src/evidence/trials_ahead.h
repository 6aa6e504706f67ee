// Trials of the evidence computed ahead on the trial pool. A search phase whose trial
// vectors are known in advance (the regularisation-weight grid, the extra solutions of the
// error estimate) hands them over; a small persistent pool computes each one's solution and
// evidence in its own workspace while the driver, in the method's order, starts, finishes
// and records every trial itself: screen lines, run-log lines, the iteration budget and the
// clock are all taken on the driver's thread at the moment the single-threaded run takes
// them. A trial whose setup turns out other than predicted (an earlier trial changed the
// state it starts from) is simply computed again there, so the outputs never depend on the
// number of threads.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "trial.h"
#include "trial_pool.h"

class TrialsAhead {
 public:
  // Predicts the setups of the trials xs (in the order they will be evaluated) from the
  // current analysis state and starts computing them on the pool. With one thread nothing
  // is computed ahead.
  explicit TrialsAhead(const std::vector<std::array<real, 4>>& xs);
  // Drops the trials not yet started and waits for the running ones.
  ~TrialsAhead();
  TrialsAhead(const TrialsAhead&) = delete;
  TrialsAhead& operator=(const TrialsAhead&) = delete;

  // The outcome of the next trial in order when `actual` is the setup predicted for it
  // (waiting for it if it is still being computed); null otherwise: the caller computes it.
  // The outcome stays valid until the next call, which frees it.
  const TrialOutcome* take(const TrialSetup& actual);

  struct Batch;

 private:
  std::shared_ptr<Batch> batch_;
  int next_ = 0;       // next trial to take
  int submitted_ = 0;  // trials handed to the pool so far
  int window_ = 0;     // trials kept in flight ahead of the next one
  int threads_ = 1;    // threads computing this search's trials
  void submit_up_to(int end);
};
