// The run's clock: a millisecond count for the elapsed-time budget and the
// reported time.
#pragma once

#include <cstdint>

// Milliseconds of a steady clock since its first use; differences of two
// counts are elapsed time.
std::int32_t clock_ms();
