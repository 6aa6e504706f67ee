// The end of a run that cannot finish (see run_stop.h). The stop line stays the
// last line of standard output; what the stop leaves in the working directory
// says that the run failed, so that no file of an earlier run passes for its
// results.
#include "run_stop.h"

#include <vector>

#include "dialogue_answers.h"
#include "format.h"
#include "io.h"
#include "run_context.h"
#include "run_log.h"

namespace {

// Whether the data-used file of the running analysis has been written.
struct DataUsedWritten {
  bool written = false;
};

// Removes `name` (trailing blanks ignored) when it exists as a regular file; a file that
// cannot be removed is named in the messages, since it may still claim success.
void remove_stale(const std::string& name) {
  const std::string path = trim_name(name);
  if (path.empty()) return;
  if (!current_run().files().remove(path)) {
    current_run().messages() << "pairdist: " << path << ": an earlier result could not be removed\n";
  }
}

std::vector<std::string> stale_results(const bool scripts_kept[6]) {
  const DialogueAnswers& d = dialogue_answers();
  std::vector<std::string> files;
  // Names are formed right after question 1; every stop comes after it.
  if (!trim_name(d.file_name).empty()) {
    const ResultNames& n = d.names;
    files = {n.pr, n.fit, n.structure, n.excl, n.sq};
    if (!current_run().part<DataUsedWritten>().written) files.push_back(n.used);
  }
  files.insert(files.end(), {"fort.155", "deconout.d", "p.bat"});
  const char prior_mode = state().cputime.prior_mode;
  if (prior_mode == 'M' || prior_mode == 'Q') files.push_back("prior.d");
  for (int k = 1; k <= 5; ++k) {
    if (!scripts_kept[k]) files.push_back("plot" + std::to_string(k) + ".pl");
  }
  return files;
}

}  // namespace

void note_data_used_written() { current_run().part<DataUsedWritten>().written = true; }

RunEnded end_stopped_run(const std::string& stop_line, const std::string& stop_word,
                         const std::string& reason, const bool scripts_kept[6]) {
  for (const std::string& file : stale_results(scripts_kept)) remove_stale(file);

  OutputFile parameters = open_output("parameters.d");
  write_line(parameters, FreeLine().text("Run stopped: ").text(stop_word));
  write_line(parameters, FreeLine().text("Reason: ").text(reason));
  write_line(parameters, FreeLine().text("No results: the result files of earlier runs were removed."));
  close_output(parameters, "parameters.d");

  OutputFile& log = run_log();
  if (log.is_open()) {
    write_line(log, FreeLine().text("Run stopped: ").text(stop_word).text(": ").text(reason));
    close_output(log, dialogue_answers().names.log);
  }

  print_line(stop_line);
  current_run().screen().flush();
  return RunEnded{kStopStatus, stop_word};
}
