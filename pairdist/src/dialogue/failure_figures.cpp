// Failure figures: the scripts written when a run stops without results, each
// case fixed data (files, label lines, stop code).
#include "failure_figures.h"

#include <iostream>
#include <string>

#include "data_summary.h"
#include "format.h"
#include "io.h"
#include "run_context.h"
#include "run_stop.h"

namespace {

// Per-case script data: index 0 of files is never read, because the loop in failure_figures counts
// k from 1, so files[k] stands for "plotk.pl" directly; labels are written in order and null
// entries are skipped.
struct CaseData {
  bool files[6];           // files[k]: "plotk.pl" is written, k = 1 … 5
  const char* labels[3];   // gnuplot label lines, unused entries null
  const char* stop_code;
};

// One static record per failure case; kNoUsableWeight's files {false,false,true,true,false,true}
// give plot2.pl, plot3.pl and plot5.pl, and kInput's give plot2.pl and plot5.pl.
const CaseData& case_data(FailureCase failure) {
  static const CaseData kInput{
      {false, false, true, false, false, true},
      {"set label \" Wrong input format or q-limitation \" at -4.8,0.55",
       "set label \"    No points read from data file   \" at -4.5,0.45", nullptr},
      "error"};
  static const CaseData kData{
      {false, false, true, false, false, true},
      {"set label \"  Wrong input format in data file   \" at -4.8,0.6",
       "set label \"   Zero standard deviation read     \" at -4.8,0.5",
       "set label \"      Pls. check the data file      \" at -4.5,0.4"},
      "error2"};
  static const CaseData kIterationLimit{
      {false, true, true, true, true, true},
      {"set label \"Too many iterations or max cpu time.\" at -6,0.55",
       "set label \"Try reducing the number of points.\" at -4.5,0.45", nullptr},
      "error4"};
  static const CaseData kNoUsableWeight{
      {false, false, true, true, false, true},
      {"set label \"NO USABLE ALPHA/DIAMETER\" at -3.5,0.55",
       "set label \"Try entering estimates\" at -3.2,0.45", nullptr},
      "error5"};
  switch (failure) {
    case FailureCase::kInput: return kInput;
    case FailureCase::kData: return kData;
    case FailureCase::kIterationLimit: return kIterationLimit;
    case FailureCase::kNoUsableWeight: return kNoUsableWeight;
  }
  // Reached only for a FailureCase value outside the four cases; it then behaves as the input
  // case.
  return kInput;
}

}  // namespace

const char* stop_code(FailureCase failure) { return case_data(failure).stop_code; }

// Each chosen script draws an empty plot with the case's labels into "figk.gif" and then exits
// gnuplot; scripts not chosen are not touched.
void failure_figures(FailureCase failure) {
  const CaseData& data = case_data(failure);
  for (int k = 1; k <= 5; ++k) {
    if (!data.files[k]) continue;
    const std::string name = "plot" + std::to_string(k) + ".pl";
    OutputFile out = open_output(name);
    // The iteration-limit case opens its first script with the terminal line.
    if (failure == FailureCase::kIterationLimit && k == 1) {
      write_line(out, " set term gif");
      write_line(out, " set nokey");
    } else {
      write_line(out, " set nokey");
      write_line(out, " set term gif");
    }
    // The gif name uses the same k as the script, so plot3.pl writes fig3.gif.
    write_line(out, " set output \"fig" + std::to_string(k) + ".gif\"");
    for (const char* label : data.labels) {
      if (label) write_line(out, std::string(" ") + label);
    }
    write_line(out, " set yrange [0:1]");
    write_line(out, " plot 0");
    write_line(out, " exit gnuplot");
    close_output(out, name);
  }
}

const char* default_reason(FailureCase failure) {
  switch (failure) {
    case FailureCase::kInput:
      return "the data file yields no usable points in the q-range";
    case FailureCase::kData:
      return "a point outside the q-range has a zero or negative standard deviation";
    case FailureCase::kIterationLimit:
      return "the inner iteration or time budget ran out (try fewer p(r) points)";
    case FailureCase::kNoUsableWeight:
      return "no usable regularisation weight or diameter was found (try entering estimates)";
  }
  return "";
}

// Fills only the three texts; the figures flag, failure case and hint keep the values a default
// RunStop has.
RunStop plain_stop(const std::string& stop_line, const std::string& stop_word,
                   const std::string& reason) {
  RunStop stop;
  stop.stop_line = stop_line;
  stop.stop_word = stop_word;
  stop.reason = reason;
  return stop;
}

// The stop line and stop word both come from the case's stop code, e.g. "error5" for
// kNoUsableWeight, and figures is set so end_run writes the case's scripts.
RunStop failure_stop_with_reason(FailureCase failure, const std::string& reason) {
  RunStop stop = plain_stop(FreeLine().text(stop_code(failure)).str(), stop_code(failure), reason);
  stop.figures = true;
  stop.failure = failure;
  return stop;
}

RunStop failure_stop(FailureCase failure, const std::string& stop_line) {
  // The reason starts as the case's default text and is then extended with the hint, so the run
  // log carries both.
  RunStop stop = failure_stop_with_reason(failure, default_reason(failure));
  stop.stop_line = stop_line;
  // No usable weight for a curve of tiny intensities: say how to rescale it.
  if (failure == FailureCase::kNoUsableWeight) stop.hint = small_intensity_hint();
  if (!stop.hint.empty()) stop.reason += "; " + stop.hint;
  return stop;
}

RunStop failure_stop(FailureCase failure) {
  return failure_stop(failure, FreeLine().text(stop_code(failure)).str());
}

RunEnded end_run(const RunStop& stop) {
  if (!stop.hint.empty()) {
    // The screen is flushed first so the hint is not printed in the middle of pending screen
    // output.
    current_run().screen().flush();
    current_run().messages() << "pairdist: " << stop.hint << '\n';
  }
  if (stop.figures) failure_figures(stop.failure);
  // All false: a stop without figures hands end_stopped_run no scripts to name.
  const bool no_scripts[6] = {};
  return end_stopped_run(stop.stop_line, stop.stop_word, stop.reason,
                         stop.figures ? case_data(stop.failure).files : no_scripts);
}
