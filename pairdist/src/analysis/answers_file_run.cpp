// The run of the answers-file program (see answers_file_run.h).
#include "answers_file_run.h"

#include <memory>
#include <optional>

#include "averaging.h"
#include "data_input.h"
#include "dialogue.h"
#include "failure_figures.h"
#include "format.h"
#include "model_choice.h"
#include "report.h"
#include "result_checks.h"
#include "result_files.h"
#include "run_context.h"
#include "run_log.h"
#include "run_options.h"
#include "search.h"
#include "state.h"

namespace {

// The run in the order of the method. Each step that finds the run cannot go on returns
// its stop; only this driver ends the run with it.
RunEnded run_to_end() {
  start_up();
  ask_questions_1_to_4();
  if (std::optional<RunStop> stop = read_data()) return end_run(*stop);
  if (std::optional<RunStop> stop = ask_questions_5_to_15()) return end_run(*stop);
  close_answers();
  condition_data();

  begin_run_log();
  announce_solver(run_options().solver);
  SearchResult search{};
  if (std::optional<RunStop> stop = search_stop(search_with_model_choice(search))) {
    return end_run(*stop);
  }

  // Extra solutions around the optimum, then the evidence-weighted averages.
  const ExtraSolutions extra = extra_solutions(error_phase_setup(search));
  if (extra.stop) return end_run(*search_stop(SearchStatus::kBudgetExhausted));
  // The results of the averaging (about 12 kB), owned here and handed down.
  const std::unique_ptr<AveragedResults> averaged = std::make_unique<AveragedResults>();
  AveragedResults& results = *averaged;
  average_solutions(extra, results);
  if (std::optional<RunStop> stop = unusable_results_stop(results, state().data3.n_pr)) {
    return end_run(*stop);
  }
  const real dr_common = state().data3.r[2] - state().data3.r[1];
  write_prior_profile(results);
  const real elapsed = results_report(results, dr_common);
  write_key_results(results);
  close_run(results, elapsed);

  print_line(FreeLine().text("end"));
  return RunEnded{0, "end"};
}

}  // namespace

RunEnded run_answers_file() {
  RunEnded end;
  try {
    end = run_to_end();
  } catch (const RunEnded& ended) {
    // A file that cannot be read or written, or an index beyond a capacity.
    end = ended;
  }
  // Files a stop left open (the answers, the run log) are closed with the run.
  close_answers();
  if (run_log().is_open()) run_log().close();
  current_run().screen().flush();
  return end;
}
