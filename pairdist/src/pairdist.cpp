// pairdist: the pair-distance distribution p(r) of particles from a small-angle
// scattering curve by Bayesian indirect Fourier transformation. Without arguments
// (or with --classic and a thread count alone) the answers come from "inputfile.d" and
// every file is written in the working directory; with options or curve files on the
// command line, the command line takes over.
#include "answers_file_run.h"
#include "command_line.h"
#include "run_options.h"

int main(int argc, char* argv[]) {
  if (wants_command_line(argc, argv)) return run_command_line(argc, argv);

  apply_solver_argument(argc, argv, run_options());
  apply_thread_argument(argc, argv, run_options());
  return run_answers_file().status;
}
