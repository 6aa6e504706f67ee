// Run options chosen on the command line, in one place: which solver computes the
// regularised solution of each trial. Read by the evidence evaluation; set once by main.
#pragma once

#include <string>

// How each trial of the hyperparameters is solved.
enum class SolverMode {
  classic,    // the relaxed Gauss–Seidel sweeps, stopped at the sweep limit
  converged,  // the fixed point of those sweeps solved directly in double precision
};

struct RunOptions {
  SolverMode solver = SolverMode::converged;  // `--classic` selects the sweeps
  int threads = 0;  // threads computing trials ahead (-j N); 0: PAIRDIST_THREADS or cores
};

// The options of the running analysis (set before the dialogue starts).
RunOptions& run_options();

// Applies the arguments main receives: "--classic" selects the classic solver; other
// arguments are left to the caller.
void apply_solver_argument(int argc, const char* const argv[], RunOptions& options);

// Answers-file mode: "-j N", "-jN", "--jobs N" or "--jobs=N" sets the threads that compute
// trials ahead (N ≥ 1). Returns the number of arguments it used.
int apply_thread_argument(int argc, const char* const argv[], RunOptions& options);

// True when the arguments hold nothing but "--classic" and one thread count as above: the
// run reads its answers file.
bool answers_file_arguments(int argc, const char* const argv[]);

// The line that names the solver on the screen and in the run log.
std::string solver_line(SolverMode mode);
