// Speculative trials on the trial pool: offering, taking over and dropping.
#include "speculative_trials.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "run_context.h"
#include "trial_pool.h"

namespace {

enum SlotState : int { kQueued, kRunning, kDone, kDropped };

}  // namespace

struct SpeculativeTrials::Slot {
  TrialSetup setup{};
  std::atomic<int> state{kQueued};
  std::unique_ptr<TrialOutcome> outcome;
  std::mutex mutex;
  std::condition_variable done;
  void wait_until_not_running() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return state != kRunning; });
  }
};

SpeculativeTrials::SpeculativeTrials() : threads_(evaluation_threads()) {}

SpeculativeTrials::~SpeculativeTrials() {
  for (const std::shared_ptr<Slot>& slot : slots_) drop(slot);
  for (const std::shared_ptr<Slot>& slot : dropped_) slot->wait_until_not_running();
}

void SpeculativeTrials::drop(const std::shared_ptr<Slot>& slot) {
  int expected = kQueued;
  if (slot->state.compare_exchange_strong(expected, kDropped)) return;
  std::lock_guard<std::mutex> lock(slot->mutex);
  if (slot->state == kDone) {
    slot->outcome.reset();
  } else {
    dropped_.push_back(slot);  // running: the run must outlive it
  }
}

void SpeculativeTrials::offer(const std::vector<std::array<real, 4>>& xs) {
  if (threads_ <= 1) return;
  // Dropped trials that have finished since: their outcomes are freed.
  dropped_.erase(std::remove_if(dropped_.begin(), dropped_.end(),
                                [](const std::shared_ptr<Slot>& slot) {
                                  std::lock_guard<std::mutex> lock(slot->mutex);
                                  if (slot->state == kRunning) return false;
                                  slot->outcome.reset();
                                  return true;
                                }),
                 dropped_.end());
  // One trial per idle worker: the driver computes the current trial itself.
  const std::size_t kept = static_cast<std::size_t>(threads_ - 1);
  TrialScalars sc = trial_scalars();
  RunContext* run = &current_run();
  std::size_t offered = 0;  // trials of this offer, at the back of slots_
  for (const std::array<real, 4>& candidate : xs) {
    real x[4] = {candidate[0], candidate[1], candidate[2], candidate[3]};
    TrialScalars trial_sc = sc;
    real ln_alpha = 0.0f;
    if (start_trial(x, trial_sc, ln_alpha) != TrialStart::ready) continue;
    const TrialSetup setup = trial_setup(trial_sc, ln_alpha);
    // Offered before: it moves to the back, with this offer.
    const auto known = std::find_if(slots_.begin(), slots_.end(), [&setup](const auto& s) {
      return same_setup(s->setup, setup);
    });
    if (known != slots_.end()) {
      std::rotate(known, known + 1, slots_.end());
      ++offered;
      continue;
    }
    // Room is made by dropping the trials of earlier offers, oldest first.
    if (slots_.size() >= kept && slots_.size() <= offered) break;
    if (slots_.size() >= kept) {
      drop(slots_.front());
      slots_.erase(slots_.begin());
    }
    ++offered;
    auto slot = std::make_shared<Slot>();
    slot->setup = setup;
    slots_.push_back(slot);
    submit_to_trial_pool(threads_, [slot, run](EvaluationWorkspace& ws) {
      int expected = kQueued;
      if (!slot->state.compare_exchange_strong(expected, kRunning)) return;
      auto outcome = compute_on_worker(slot->setup, ws, *run);
      {
        std::lock_guard<std::mutex> lock(slot->mutex);
        slot->outcome = std::move(outcome);
        slot->state = kDone;
      }
      slot->done.notify_all();
    });
  }
}

bool SpeculativeTrials::take(const TrialSetup& setup, std::unique_ptr<TrialOutcome>& out) {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&setup](const auto& s) {
    return same_setup(s->setup, setup);
  });
  if (it == slots_.end()) return false;
  const std::shared_ptr<Slot> slot = *it;
  slots_.erase(it);
  // Not started yet: the driver computes it at once rather than wait for a worker.
  int expected = kQueued;
  if (slot->state.compare_exchange_strong(expected, kDropped)) return false;
  slot->wait_until_not_running();
  if (!slot->outcome) return false;
  out = std::move(slot->outcome);
  return true;
}
