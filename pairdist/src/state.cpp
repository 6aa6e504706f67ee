// The analysis state of the running analysis, and the end of a run whose index leaves a
// capacity.
#include "state.h"

#include <ostream>

#include "run_context.h"

AnalysisState& state() { return current_run().state(); }

void capacity_exceeded(const char* what, int index, int low, int high) {
  RunContext& run = current_run();
  run.screen().flush();
  run.messages() << "pairdist: " << what << ": index " << index << " outside " << low << ".."
                 << high << '\n';
  throw RunEnded{3, ""};
}
