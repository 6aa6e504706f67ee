// pairdist: the pair-distance distribution p(r) of particles from a small-angle
// scattering curve by Bayesian indirect Fourier transformation. The run in the
// order it happens: dialogue, data, search, averaging, results, figure scripts.
// Answers come from "inputfile.d"; every file is written in the working directory.
// With options or curve files on the command line, the command line takes over.
#include <memory>

#include "averaging.h"
#include "command_line.h"
#include "data_input.h"
#include "dialogue.h"
#include "format.h"
#include "model_choice.h"
#include "report.h"
#include "result_checks.h"
#include "result_files.h"
#include "run_options.h"
#include "search.h"
#include "state.h"

int main(int argc, char* argv[]) {
  // Options or curve files select the command line (command_line/); no argument
  // keeps the answers-file run below.
  if (wants_command_line(argc, argv)) return run_command_line(argc, argv);

  apply_solver_argument(argc, argv, run_options());
  apply_thread_argument(argc, argv, run_options());
  start_up();
  ask_questions_1_to_4();
  read_data();
  ask_questions_5_to_15();
  close_answers();
  condition_data();

  begin_run_log();
  announce_solver(run_options().solver);
  SearchResult search{};
  stop_on_failure(search_with_model_choice(search));

  // Extra solutions around the optimum, then the evidence-weighted averages.
  const ExtraSolutions extra = extra_solutions(error_phase_setup(search));
  if (extra.stop) stop_on_failure(SearchStatus::kBudgetExhausted);
  // The results of the averaging (about 12 kB), owned here and handed down.
  const std::unique_ptr<AveragedResults> averaged = std::make_unique<AveragedResults>();
  AveragedResults& results = *averaged;
  average_solutions(extra, results);
  stop_unless_results_are_usable(results, state().data3.n_pr);
  const real dr_common = state().data3.r[2] - state().data3.r[1];
  write_prior_profile(results);
  const real elapsed = results_report(results, dr_common);
  write_key_results(results);
  close_run(results, elapsed);

  print_line(FreeLine().text("end"));
  return 0;
}
