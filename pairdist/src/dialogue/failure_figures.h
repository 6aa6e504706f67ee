// Failure figures: gnuplot scripts "plot1.pl" … "plot5.pl" that show a short
// message in place of the results when a run cannot finish. Each case is fixed
// data: which scripts are written, their label lines and the stop code.
#pragma once

#include <string>

enum class FailureCase {
  kInput,           // no usable points in the q-range, or a bad point inside it ("error")
  kData,            // a point outside the q-range with sd <= 0 ("error2")
  kIterationLimit,  // inner iteration or elapsed-time budget exhausted ("error4")
  kNoUsableWeight,  // no usable regularisation weight found ("error5")
};

// Writes the case's scripts, in ascending file number, into the working
// directory. A script that cannot be written ends the process with a non-zero
// status and a line on standard error.
void failure_figures(FailureCase failure);

// The stop code of the case: "error", "error2", "error4" or "error5".
const char* stop_code(FailureCase failure);

// The reason stated for the case when the detecting step gives none.
const char* default_reason(FailureCase failure);

// Writes the case's failure figures, prints `stop_line` as the last line of the
// run and ends the process with status 1, leaving "parameters.d" with the stop
// word and `reason` and no result file of an earlier run (run_stop.h). For the
// input and data cases the stop line is the stop code alone; the iteration-limit
// case passes its full line ("error4", iterations and seconds used, " > ", the
// limits).
[[noreturn]] void fail_and_stop(FailureCase failure, const std::string& stop_line,
                                const std::string& reason);
[[noreturn]] void fail_and_stop(FailureCase failure, const std::string& stop_line);
[[noreturn]] void fail_and_stop(FailureCase failure);
// The stop code alone as the stop line, with the detecting step's reason.
[[noreturn]] void fail_with_reason(FailureCase failure, const std::string& reason);

// Prints `stop_line` as the last line of the run and ends the process with
// status 1 (stops without figures, such as "error3"), as fail_and_stop does.
[[noreturn]] void stop_run(const std::string& stop_line, const std::string& stop_word,
                           const std::string& reason);
