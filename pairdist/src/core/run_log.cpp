// The run log of the running analysis (see run_log.h).
#include "run_log.h"

#include "format.h"
#include "run_context.h"

namespace {

// The run log of one analysis, open from begin_run_log to the end of the run.
struct RunLog {
  OutputFile file;
};

}  // namespace

OutputFile& run_log() { return current_run().part<RunLog>().file; }

void announce_solver(SolverMode mode) {
  const FreeLine line = FreeLine().text(solver_line(mode));
  print_line(line);
  if (mode == SolverMode::converged) {
    write_line(run_log(), line);
    run_log().flush();
  }
}
