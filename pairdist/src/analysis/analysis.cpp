// The analysis of one curve in memory (see analysis.h).
#include "analysis.h"

#include <chrono>
#include <sstream>

#include "answers_file_run.h"
#include "curve_capacity.h"
#include "meaningful_result.h"

namespace pairdist {

namespace {

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line ends in a newline, including the last; an empty list gives empty text.
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// What a run that printed no stop word says about its end: its last messages, else its
// exit status.
std::string unfinished_reason(const std::string& messages, int status) {
  std::string detail = messages;
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
  if (detail.empty()) {
    detail = "ended with status " + std::to_string(status) + " without a stop word";
  }
  return detail;
}

}  // namespace

AnalysisOutcome analyse(const Curve& given, const AnalysisRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  AnalysisOutcome outcome;
  CurveResult& r = outcome.result;
  r.data_name = request.data_name;
  // Notes and assumptions are copied before any early return, so even a result that never ran
  // carries them.
  r.notes = given.notes;
  r.notes.insert(r.notes.end(), given.assumptions.begin(), given.assumptions.end());
  outcome.answers = answers_file_lines(request.options, request.data_name);
  // Every return goes through finish, so wall_seconds is set on each path, including the
  // not-meaningful one. It returns a copy of outcome taken at that moment.
  auto finish = [&] {
    r.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
  };

  Curve curve = given;
  fit_to_capacity(curve);
  // The check runs on the averaged curve, so it judges the points the run would actually read.
  const std::string no_run = reason_not_to_run(curve, request.options);
  if (!no_run.empty()) {
    r.status = kNotMeaningful;
    r.message = no_run;
    return finish();
  }

  RunFiles& files = outcome.files;
  // The curve is stored under data_name, which is also the first answer line, so the run reads it
  // from memory.
  files.texts()[request.data_name] = plain_curve_text(curve);
  files.texts()["inputfile.d"] = joined_lines(outcome.answers);
  std::ostringstream screen;
  std::ostringstream messages;
  RunEnded end;
  {
    RunContext run(std::move(files), screen, messages);
    run.options().solver = request.classic ? SolverMode::classic : SolverMode::converged;
    // A threads value of 0 or below becomes 1.
    run.options().threads = request.threads > 0 ? request.threads : 1;
    const RunScope scope(run);
    end = run_answers_file();
    // The files are moved back out of the run before `run` is destroyed at the closing brace;
    // without this, the result files it wrote would be lost with it.
    files = std::move(run.files());
  }
  files.texts()["screen.txt"] = screen.str();
  files.texts()["messages.txt"] = messages.str();

  for (const std::string& text : {screen.str(), messages.str()}) {
    // Warnings come from the screen text first and then from the messages, in that order.
    for (const std::string& w : warning_lines(text)) r.warnings.push_back(w);
  }
  const std::string& word = end.stop_word;
  const char transform = with_dialogue_limits(request.options).transform;
  // Results and curves are read only after "end". Even then, the result can be turned into "not
  // meaningful" when it fails the checks against the curve and options.
  if (word == "end") {
    outcome.finished = true;
    r.status = "ok";
    read_run_results(files, request.data_name, r);
    outcome.curves = read_run_curves(files, request.data_name, transform);
    const std::string unusable = reason_result_not_meaningful(r, curve, request.options);
    if (!unusable.empty()) {
      r.status = kNotMeaningful;
      r.message = unusable;
    }
  } else if (!word.empty()) {
    // Any other stop word becomes the status itself, with its standard meaning as the message.
    r.status = word;
    r.message = stop_word_meaning(word);
  } else {
    // A run that ended without any stop word is reported as a read error.
    r.status = "read error";
    r.message = unfinished_reason(messages.str(), end.status);
  }
  return finish();
}

}  // namespace pairdist
