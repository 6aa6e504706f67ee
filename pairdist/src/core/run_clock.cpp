// Millisecond clock for the elapsed-time budget.
#include "run_clock.h"

#include <chrono>

std::int32_t clock_ms() {
  using namespace std::chrono;
  // Counted from the first call, so the 32-bit count (as the state keeps it)
  // lasts 24 days of run time rather than wrapping with the machine's uptime.
  static const steady_clock::time_point origin = steady_clock::now();
  return static_cast<std::int32_t>(duration_cast<milliseconds>(steady_clock::now() - origin).count());
}
