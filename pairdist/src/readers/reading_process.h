// A separate reading process for readers built on outside libraries that may
// crash or hang on a damaged file (the HDF5 library): the file is read in a
// forked child with a limit on wall time and memory, and its curves come back
// through a pipe. A crash, hang or exhausted memory fails this file alone, with
// a CurveReadError saying the library failed while reading it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "curve.h"

struct ReadingLimits {
  double seconds = 60.0;                    // wall time of one file
  std::size_t memory_bytes = 2048u << 20;   // memory the reading may add to the process
};

// The limits in use: ReadingLimits{}, with PAIRDIST_READ_SECONDS and
// PAIRDIST_READ_MEMORY_MB from the environment when set to positive numbers.
ReadingLimits reading_limits();

// Runs `read` (which reads `path`) in a child process within `limits`. The
// curves or the CurveReadError of `read` are passed back unchanged; any other
// end of the child throws CurveReadError("PATH: LIBRARY failed while reading
// the file (why); …").
std::vector<Curve> read_in_reading_process(const std::string& path, const std::string& library,
                                           const std::function<std::vector<Curve>()>& read,
                                           const ReadingLimits& limits = reading_limits());
