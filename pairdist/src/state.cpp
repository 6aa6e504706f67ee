// The process-wide analysis state, in static storage so that it starts zero-filled.
#include "state.h"

namespace {
AnalysisState g_state{};
}

AnalysisState& state() { return g_state; }
