// The run log out_meF of this run: appended to across runs, opened by
// begin_run_log (result_files.h) and closed by the closing sequence; the solver
// line, the stop path and the results report write to it while it is open.
#pragma once

#include <fstream>

// The run log (not open before begin_run_log).
std::ofstream& run_log();
