// Failure figures: gnuplot scripts "plot1.pl" … "plot5.pl" that show a short
// message in place of the results when a run cannot finish. Each case is fixed
// data: which scripts are written, their label lines and the stop code.
#pragma once

#include <string>

#include "run_context.h"

enum class FailureCase {
  kInput,           // no usable points in the q-range, or a bad point inside it ("error")
  kData,            // a point outside the q-range with sd <= 0 ("error2")
  kIterationLimit,  // inner iteration or elapsed-time budget exhausted ("error4")
  kNoUsableWeight,  // no usable regularisation weight found ("error5")
};

// Writes the case's scripts, in ascending file number, among the run's files. A script that
// cannot be written ends the run with status 2 and a message line.
void failure_figures(FailureCase failure);

// The stop code of the case: "error", "error2", "error4" or "error5".
const char* stop_code(FailureCase failure);

// The reason stated for the case when the detecting step gives none.
const char* default_reason(FailureCase failure);

// Why a run cannot go on, as the step that found it says; the steps return it and the
// driver ends the run with end_run.
struct RunStop {
  bool figures = false;  // the failure figures of `failure` are written
  FailureCase failure = FailureCase::kInput;
  std::string stop_line;  // the run's last line
  std::string stop_word;  // "error" … "error5"
  std::string reason;     // stated in "parameters.d" and the run log
  std::string hint;       // a message line for the user, or empty
};

// A stop of a failure case with its figures. For the input and data cases the stop line is
// the stop code alone; the iteration-limit case passes its full line ("error4", iterations
// and seconds used, " > ", the limits). Without a reason the case's own is stated (with the
// rescaling hint for a curve of tiny intensities when no usable weight was found).
RunStop failure_stop(FailureCase failure);
RunStop failure_stop(FailureCase failure, const std::string& stop_line);
// The stop code alone as the stop line, with the detecting step's reason.
RunStop failure_stop_with_reason(FailureCase failure, const std::string& reason);
// A stop without figures (such as "error3").
RunStop plain_stop(const std::string& stop_line, const std::string& stop_word,
                   const std::string& reason);

// Ends the run for `stop`: writes the case's failure figures when it has them, says the hint,
// prints the stop line as the run's last line and leaves "parameters.d" with the stop word
// and the reason and no result file of an earlier run (run_stop.h). Returns how the run
// ended (status 1 and the stop word).
RunEnded end_run(const RunStop& stop);
