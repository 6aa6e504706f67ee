// The process-wide analysis state, in static storage so that it starts zero-filled.
#include "state.h"

#include <cstdlib>
#include <iostream>

namespace {
AnalysisState g_state{};
}

AnalysisState& state() { return g_state; }

void capacity_exceeded(const char* what, int index, int low, int high) {
  std::cout.flush();
  std::cerr << "pairdist: " << what << ": index " << index << " outside " << low << ".." << high
            << '\n';
  std::exit(3);
}
