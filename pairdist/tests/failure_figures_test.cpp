// Failure figures: each case rewrites exactly its own scripts with the fixed
// text, and leaves the other scripts alone.
#include <gtest/gtest.h>

#include <string>

#include "failure_figures.h"
#include "scratch_dir.h"

namespace {

// Builds the expected text of plot k: two preamble lines (term and nokey swapped when
// terminal_first is true, which only plot1 of the iteration-limit case expects), the output line
// naming fig<k>.gif, the case's labels, then a fixed y range, a dummy plot and exit.
std::string script(int k, const std::string& labels, bool terminal_first = false) {
  const std::string head = terminal_first ? " set term gif\n set nokey\n" : " set nokey\n set term gif\n";
  return head + " set output \"fig" + std::to_string(k) + ".gif\"\n" + labels +
         " set yrange [0:1]\n plot 0\n exit gnuplot\n";
}

// Each case's label lines appear unchanged in every script that case rewrites.
const std::string kInputLabels =
    " set label \" Wrong input format or q-limitation \" at -4.8,0.55\n"
    " set label \"    No points read from data file   \" at -4.5,0.45\n";
const std::string kDataLabels =
    " set label \"  Wrong input format in data file   \" at -4.8,0.6\n"
    " set label \"   Zero standard deviation read     \" at -4.8,0.5\n"
    " set label \"      Pls. check the data file      \" at -4.5,0.4\n";
const std::string kLimitLabels =
    " set label \"Too many iterations or max cpu time.\" at -6,0.55\n"
    " set label \"Try reducing the number of points.\" at -4.5,0.45\n";
const std::string kWeightLabels =
    " set label \"NO USABLE ALPHA/DIAMETER\" at -3.5,0.55\n"
    " set label \"Try entering estimates\" at -3.2,0.45\n";

TEST(FailureFigures, EachCaseRewritesOnlyItsOwnScripts) {
  struct Case {
    FailureCase failure;
    const char* stop_code;
    // Element 0 is an empty placeholder; the checks read indices 1 to 5 only.
    std::string expected[6];  // expected[k]: text of "plotk.pl", "old" when untouched
  };
  // Every script starts as this text, so a script still equal to it afterwards was not rewritten.
  const std::string old = "old\n";
  const Case cases[] = {
      {FailureCase::kInput, "error",
       {"", old, script(2, kInputLabels), old, old, script(5, kInputLabels)}},
      {FailureCase::kData, "error2",
       {"", old, script(2, kDataLabels), old, old, script(5, kDataLabels)}},
      {FailureCase::kIterationLimit, "error4",
       {"", script(1, kLimitLabels, true), script(2, kLimitLabels), script(3, kLimitLabels),
        script(4, kLimitLabels), script(5, kLimitLabels)}},
      {FailureCase::kNoUsableWeight, "error5",
       {"", old, script(2, kWeightLabels), script(3, kWeightLabels), old, script(5, kWeightLabels)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop_code);
    // A fresh directory per case, so one case's rewrites cannot satisfy or spoil the next case's
    // checks.
    ScratchDir dir;
    for (int k = 1; k <= 5; ++k) dir.write("plot" + std::to_string(k) + ".pl", old);
    failure_figures(c.failure);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_EQ(dir.read("plot" + std::to_string(k) + ".pl"), c.expected[k]) << "plot" << k << ".pl";
    }
    // The stop code is checked for each failure kind, alongside the files it rewrote.
    EXPECT_STREQ(stop_code(c.failure), c.stop_code);
  }
}

}  // namespace
