// The trial pool: worker threads fed from one queue, and the count of threads a run uses.
#include "trial_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "evaluation_workspace.h"
#include "run_context.h"
#include "run_options.h"

namespace {

// Worker threads fed from one queue, shared by every analysis of the process. Created on
// first use, grown to the most threads an analysis asks for, and kept for the process; never
// destroyed (the process ends with it), so no thread is joined during the exit of a run
// that stops early.
class TrialPool {
 public:
  // At least n worker threads.
  void ensure(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (; started_ < n; ++started_) std::thread([this] { work(); }).detach();
  }
  void submit(std::function<void(EvaluationWorkspace&)> task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    // Default-initialised, not value-initialised: its 20 MB of arrays are not cleared. A trial
    // writes every slot it reads, so only the pages of the run's own grid are ever touched.
    const std::unique_ptr<EvaluationWorkspace> ws(new EvaluationWorkspace);
    for (;;) {
      std::function<void(EvaluationWorkspace&)> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task(*ws);
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void(EvaluationWorkspace&)>> queue_;
  int started_ = 0;  // worker threads started
};

// At most this many evaluating threads (each holds a workspace of about 20 MB).
constexpr int kMaxThreads = 32;

}  // namespace

int evaluation_threads() {
  if (run_options().threads > 0) return std::min(run_options().threads, kMaxThreads);
  if (const char* env = std::getenv("PAIRDIST_THREADS")) {
    const int n = std::atoi(env);
    if (n > 0) return std::min(n, kMaxThreads);
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void submit_to_trial_pool(int threads, std::function<void(EvaluationWorkspace&)> task) {
  static TrialPool* const pool = new TrialPool;
  pool->ensure(threads);
  pool->submit(std::move(task));
}

std::unique_ptr<TrialOutcome> compute_on_worker(const TrialSetup& setup, EvaluationWorkspace& ws,
                                                RunContext& run) {
  const RunScope scope(run);
  auto outcome = std::make_unique<TrialOutcome>();
  try {
    compute_trial(setup, ws, *outcome);
  } catch (const RunEnded&) {
    outcome.reset();
  }
  return outcome;
}
