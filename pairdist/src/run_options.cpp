// Run options: the solver mode chosen on the command line.
#include "run_options.h"

#include "format.h"
#include "result_files.h"

// One options object, built on the first call, is shared by every caller for the rest of the run.
RunOptions& run_options() {
  static RunOptions options;
  return options;
}

// Any "--classic" argument selects classic mode; every other argument is ignored, and without it
// the mode stays as it was.
void apply_solver_argument(int argc, const char* const argv[], RunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--classic") options.solver = SolverMode::classic;
  }
}

std::string solver_line(SolverMode mode) {
  return mode == SolverMode::classic
             ? "Solver: classic relaxed sweeps (--classic)"
             : "Solver: converged fixed point in double precision (default)";
}

void announce_solver(SolverMode mode) {
  const FreeLine line = FreeLine().text(solver_line(mode));
  print_line(line);
  // Only the converged solver's line goes into the run log, flushed at once.
  if (mode == SolverMode::converged) {
    write_line(run_log(), line);
    run_log().flush();
  }
}
