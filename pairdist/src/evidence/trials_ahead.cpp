// Trials of the evidence computed ahead on the trial pool, and the in-order hand-over of their
// outcomes.
#include "trials_ahead.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "run_context.h"
#include "trial_pool.h"

namespace {

enum SlotState : int { kQueued, kRunning, kDone, kDropped };

}  // namespace

struct TrialsAhead::Batch {
  struct Slot {
    bool predicted = false;  // a setup could be predicted (the trial computes a solution)
    TrialSetup setup{};
    std::atomic<int> state{kQueued};
    std::unique_ptr<TrialOutcome> outcome;
  };
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable done;
  explicit Batch(std::size_t n) : slots(n) {}
};

TrialsAhead::TrialsAhead(const std::vector<std::array<real, 4>>& xs) {
  const int threads = evaluation_threads();
  if (threads <= 1 || xs.empty()) return;
  batch_ = std::make_shared<Batch>(xs.size());
  // The state each trial starts from, as it would be if no trial changed it but through
  // its own start (decoding, soft limits).
  TrialScalars sc = trial_scalars();
  for (std::size_t i = 0; i < xs.size(); ++i) {
    real x[4] = {xs[i][0], xs[i][1], xs[i][2], xs[i][3]};
    real ln_alpha = 0.0f;
    Batch::Slot& slot = batch_->slots[i];
    if (start_trial(x, sc, ln_alpha) == TrialStart::ready) {
      slot.predicted = true;
      slot.setup = trial_setup(sc, ln_alpha);
    }
  }
  window_ = 3 * threads;
  threads_ = threads;
  submit_up_to(window_);
}

void TrialsAhead::submit_up_to(int end) {
  const int n = static_cast<int>(batch_->slots.size());
  for (; submitted_ < end && submitted_ < n; ++submitted_) {
    const int i = submitted_;
    if (!batch_->slots[i].predicted) continue;
    std::shared_ptr<Batch> batch = batch_;
    // The worker computes as part of this analysis (the driver waits for it before the
    // analysis ends).
    RunContext* run = &current_run();
    submit_to_trial_pool(threads_, [batch, i, run](EvaluationWorkspace& ws) {
      Batch::Slot& slot = batch->slots[i];
      int expected = kQueued;
      if (!slot.state.compare_exchange_strong(expected, kRunning)) return;
      auto outcome = compute_on_worker(slot.setup, ws, *run);
      {
        std::lock_guard<std::mutex> lock(batch->mutex);
        slot.outcome = std::move(outcome);
        slot.state = kDone;
      }
      batch->done.notify_all();
    });
  }
}

const TrialOutcome* TrialsAhead::take(const TrialSetup& actual) {
  if (!batch_) return nullptr;
  const int n = static_cast<int>(batch_->slots.size());
  if (next_ >= n) return nullptr;
  const int i = next_++;
  // The driver has finished with the outcome it took before this one: free it now rather
  // than when the whole batch ends (on a large grid each holds about a megabyte).
  if (i > 0) {
    Batch::Slot& taken = batch_->slots[i - 1];
    std::lock_guard<std::mutex> lock(batch_->mutex);
    if (taken.state == kDone) taken.outcome.reset();
  }
  submit_up_to(next_ + window_);
  Batch::Slot& slot = batch_->slots[i];
  if (!slot.predicted) return nullptr;
  // Not started yet, or not the trial that is due: the driver computes it itself.
  int expected = kQueued;
  if (slot.state.compare_exchange_strong(expected, kDropped)) return nullptr;
  std::unique_lock<std::mutex> lock(batch_->mutex);
  batch_->done.wait(lock, [&slot] { return slot.state == kDone; });
  if (!slot.outcome || !same_setup(slot.setup, actual)) return nullptr;
  return slot.outcome.get();
}

TrialsAhead::~TrialsAhead() {
  if (!batch_) return;
  for (Batch::Slot& slot : batch_->slots) {
    int expected = kQueued;
    slot.state.compare_exchange_strong(expected, kDropped);
  }
  std::unique_lock<std::mutex> lock(batch_->mutex);
  for (Batch::Slot& slot : batch_->slots) {
    batch_->done.wait(lock, [&slot] { return slot.state != kRunning; });
  }
}
