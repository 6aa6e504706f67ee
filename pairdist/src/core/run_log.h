// The run log out_meF of the running analysis: appended to across runs, opened by
// begin_run_log (result_files.h) and closed by the closing sequence; the solver
// line, the stop path and the results report write to it while it is open.
#pragma once

#include "io.h"
#include "run_options.h"

// The run log (not open before begin_run_log).
OutputFile& run_log();

// Prints the solver line on the screen; in the converged mode also writes it to the open
// run log (the classic run log stays exactly as the sweeps have always written it).
void announce_solver(SolverMode mode);
