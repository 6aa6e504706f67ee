// pairdist: the pair-distance distribution p(r) of particles from a small-angle
// scattering curve by Bayesian indirect Fourier transformation. The run in the
// order it happens: dialogue, data, search, averaging, results, figure scripts.
// Answers come from "inputfile.d"; every file is written in the working directory.
#include "data_input.h"
#include "dialogue.h"
#include "format.h"
#include "state.h"

int main() {
  start_up();
  ask_questions_1_to_4();
  read_data();
  ask_questions_5_to_15();
  close_answers();
  condition_data();

  print_line(FreeLine().text("end"));
  return 0;
}
