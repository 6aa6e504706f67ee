// Millisecond clock for the elapsed-time budget.
#include "run_clock.h"

#include <chrono>

std::int32_t clock_ms() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Kept in 32 bits as the state stores it; the wrap every 24.8 days cancels in
  // differences taken with unsigned arithmetic.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
