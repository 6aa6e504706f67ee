// Trials of the evidence computed speculatively. Where the minimiser can name points it may
// evaluate next (the first points of a bracket, the golden-section step that follows either
// outcome of the point being evaluated), idle workers of the trial pool compute them while
// the driver computes the current trial. The driver takes an outcome over only when a trial
// it is about to compute has the same setup; the others are dropped. A trial's outcome is a
// function of its setup alone, so the outputs never depend on the number of threads.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "trial.h"

class SpeculativeTrials {
 public:
  // With one evaluation thread nothing is ever computed ahead.
  SpeculativeTrials();
  // Drops the trials not yet started and waits for the running ones.
  ~SpeculativeTrials();
  SpeculativeTrials(const SpeculativeTrials&) = delete;
  SpeculativeTrials& operator=(const SpeculativeTrials&) = delete;

  // Starts computing the trials xs (the setups predicted from the current analysis state),
  // unless one of the same setup is already there. The oldest are dropped to make room.
  void offer(const std::vector<std::array<real, 4>>& xs);

  // When a trial of this setup was offered and computed (or is being computed: it waits),
  // moves its outcome into `out` and returns true; otherwise the caller computes it.
  bool take(const TrialSetup& setup, std::unique_ptr<TrialOutcome>& out);

  struct Slot;

 private:
  std::vector<std::shared_ptr<Slot>> slots_;    // offered, oldest first
  std::vector<std::shared_ptr<Slot>> dropped_;  // let go while running: waited for at the end
  int threads_ = 1;
  void drop(const std::shared_ptr<Slot>& slot);
};
