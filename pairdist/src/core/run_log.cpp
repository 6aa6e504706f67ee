// The run log of this run (see run_log.h).
#include "run_log.h"

std::ofstream& run_log() {
  static std::ofstream log;
  return log;
}
