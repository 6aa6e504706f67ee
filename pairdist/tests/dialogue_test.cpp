// The dialogue: defaults and limits of every answer, read from a real
// "inputfile.d" in a temporary directory, and the run's stops and read errors
// through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data_input.h"
#include "dialogue.h"
#include "io.h"
#include "scratch_dir.h"
#include "state.h"

namespace {

constexpr float kTolFloat = 1e-6f;

// Ten points from q = 0.01 to 0.1.
std::string ten_points() {
  // The curve runs from q = 0.01 to 0.1, so its last q over its first is 10, the "x(mtot)/x(1)"
  // value the prompt test expects on screen.
  std::string text;
  // std::to_string prints six decimals, so the lines read "0.010000 1.0 0.1" through "0.100000 1.0
  // 0.1": a flat intensity of 1.0 with error 0.1.
  for (int k = 1; k <= 10; ++k) text += std::to_string(0.01 * k) + " 1.0 0.1\n";
  return text;
}

// Runs questions 1 … 15 and the data input in-process on `answers` (to
// questions 1, 2, 3, 5 … 15) against the curve "data.d".
void run_dialogue(const std::vector<std::string>& answers) {
  // Zeroing the whole state returned by state() before every case means each default a case checks
  // must be set by the dialogue itself, not left over from the case before it.
  std::memset(&state(), 0, sizeof(AnalysisState));
  dialogue_answers() = DialogueAnswers{};
  data_summary() = DataSummary{};
  // The scratch directory holds the curve and the answers only for this call; the checks read the
  // resulting values from the state and the answers, which outlive it.
  ScratchDir dir;
  dir.write("data.d", ten_points());
  // answers_file turns the list into the text of "inputfile.d"; the all-defaults case passes an
  // empty list and still expects both question steps to return false.
  dir.write("inputfile.d", answers_file(answers));
  // Capturing standard output keeps the prompts off the test log; the capture is ended and its
  // text discarded at the end of this function.
  testing::internal::CaptureStdout();
  // Order matters: questions 1 to 4 give the file name and q range read_data uses, and read_data
  // precedes questions 5 to 15 because the default diameter, checked as dest, comes from the data
  // read.
  start_up();
  ask_questions_1_to_4();
  EXPECT_FALSE(read_data());
  EXPECT_FALSE(ask_questions_5_to_15());
  close_answers();
  testing::internal::GetCapturedStdout();
}

using Check = std::function<void(const AnalysisState&, const DialogueAnswers&)>;

// One table row; answers skip question 4, so index 3 answers question 5, and {"", "", "", "F150"}
// fixes the diameter at 150.
struct DialogueCase {
  const char* name;
  std::vector<std::string> answers;  // to questions 1, 2, 3, 5, 6, … 15
  Check check;
};

// Each row reruns the whole in-process dialogue from a zeroed state and hands the resulting state
// and answers to its own check.
TEST(Dialogue, AnswersObeyTheirDefaultsAndLimits) {
  const DialogueCase cases[] = {
      {"all defaults", {},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(trim_name(d.file_name), "data.d");
         // The file name is kept as a fixed 48-character field padded with blanks, which trim_name
         // strips before comparing.
         EXPECT_EQ(d.file_name.size(), 48u);
         EXPECT_EQ(d.qmin, 0.0001f);
         EXPECT_EQ(d.qmax, 1000.0f);
         // With no answer to question 5 the diameter start value is the estimate from the
         // ten-point curve, about 157.08, and the same number is kept as d.dest.
         EXPECT_NEAR(s.data6.dmax_est, 157.0795f, 1e-3f);
         EXPECT_EQ(s.data6.dmax_est, d.dest);
         EXPECT_EQ(s.test.test, 0);
         EXPECT_EQ(s.data6.eta_est, 0.0f);
         EXPECT_EQ(s.data6.log_alpha_est, -100.0f);
         EXPECT_EQ(s.data25.c_smear, 0.0f);
         EXPECT_EQ(s.data25.smear_power, 0.0f);
         EXPECT_EQ(s.data5.axratio, 1.0f);
         EXPECT_EQ(s.data8.ratio_mode, 'M');
         EXPECT_EQ(s.data8.nfit, 3);
         EXPECT_EQ(s.data3.n_pr, 50);
         EXPECT_EQ(s.data8.n_err, 2);
         EXPECT_EQ(s.data8.error_calc, 'Y');
         EXPECT_EQ(s.data15.transform, 'D');
         EXPECT_EQ(s.cputime.prior_mode, 'O');
         EXPECT_EQ(s.screen.background, 'N');
         // Element 1001 of data7.f follows the background answer: 0 here, 10.0 once question 14 is
         // answered y.
         EXPECT_EQ(s.data7.f[1001], 0.0f);
         EXPECT_EQ(s.screen.plot_size, 'S');
         // 90000 s is the long time limit; a volume fraction with many p(r) points, or the m
         // prior, replaces it with 90 or 99 s.
         EXPECT_EQ(s.cputime.max_seconds, 90000.0f);
         EXPECT_EQ(s.data11.iter_limit, 8000000);
         // ftol is 0.1 by default and drops to 0.0001 when question 13 picks either ellipsoid
         // prior.
         EXPECT_EQ(d.ftol, 0.1f);
         EXPECT_EQ(d.dmax_step_factor, 1.0f);
         EXPECT_EQ(d.log_alpha_step_factor, 1.0f);
         EXPECT_FALSE(d.ratio_fixed);
         EXPECT_EQ(trim_name(d.names.fit), "trans_medata.d");
         // Output names are fixed-width fields: the fit name has 56 characters and the plot-data
         // name 50, "pldata.d" plus 42 blanks.
         EXPECT_EQ(d.names.fit.size(), 56u);
         EXPECT_EQ(d.names.batname, "pldata.d" + std::string(42, ' '));
       }},
      {"blank lines are empty answers", {"      ", "   ", "   ", "    ", "", "  ", "", "", "", "  "},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(trim_name(d.file_name), "data.d");
         EXPECT_EQ(d.qmax, 1000.0f);
         EXPECT_EQ(s.data3.n_pr, 50);
       }},
      {"qmin 0 becomes 0.0001, numbers in every form",
       {"data.d", "0", "1.5D2, ignored", "2.5e1", "0.05", "-7"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(d.qmin, 0.0001f);
         // "1.5D2" is read with a D exponent as 150 and the text after the comma is ignored.
         EXPECT_EQ(d.qmax, 150.0f);
         EXPECT_EQ(s.data6.dmax_est, 25.0f);
         // test.test turns 1 once a diameter is read from an answer and stays 0 when the estimate
         // is used.
         EXPECT_EQ(s.test.test, 1);
         EXPECT_EQ(s.data6.eta_est, 0.05f);
         EXPECT_EQ(s.data6.log_alpha_est, -7.0f);
       }},
      {"fix prefixes", {"", "", "", "F150", "", "f17", "", "F1.5"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(s.data6.dmax_est, 150.0f);
         // A fixed diameter keeps a step factor of 1e-7 rather than 0, while a fixed log(alpha)
         // gets 0 and a fixed ratio only the ratio_fixed flag.
         EXPECT_EQ(d.dmax_step_factor, 1e-7f);
         EXPECT_EQ(s.data6.log_alpha_est, 17.0f);
         EXPECT_EQ(d.log_alpha_step_factor, 0.0f);
         EXPECT_EQ(s.data5.axratio, 1.5f);
         EXPECT_TRUE(d.ratio_fixed);
       }},
      {"unfixed diameter", {"", "", "", "150"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(s.data6.dmax_est, 150.0f);
         EXPECT_EQ(d.dmax_step_factor, 1.0f);
       }},
      {"negative c_smear selects the other profile", {"", "", "", "", "", "", "-0.5"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // The sign only picks the profile: the magnitude 0.5 is stored, and a negative answer
         // sets smear_power 6 where a positive one sets 2.
         EXPECT_EQ(s.data25.c_smear, 0.5f);
         EXPECT_EQ(s.data25.smear_power, 6.0f);
       }},
      {"positive c_smear", {"", "", "", "", "", "", "0.5"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         EXPECT_EQ(s.data25.c_smear, 0.5f);
         EXPECT_EQ(s.data25.smear_power, 2.0f);
       }},
      {"E without volume fraction fits by moments", {"", "", "", "", "", "", "", "", "e"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // E needs a volume fraction; without one the mode falls back to M with nfit 3, with one
         // (next case) it stays E with nfit 4.
         EXPECT_EQ(s.data8.ratio_mode, 'M');
         EXPECT_EQ(s.data8.nfit, 3);
       }},
      {"E with volume fraction fits by evidence", {"", "", "", "", "0.02", "", "", "", "e"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         EXPECT_EQ(s.data8.ratio_mode, 'E');
         EXPECT_EQ(s.data8.nfit, 4);
       }},
      {"N and an unknown letter", {"", "", "", "", "", "", "", "", "n"},
       [](const AnalysisState& s, const DialogueAnswers&) { EXPECT_EQ(s.data8.ratio_mode, 'N'); }},
      {"an unknown ratio letter falls back to moments", {"", "", "", "", "", "", "", "", "x"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         EXPECT_EQ(s.data8.ratio_mode, 'M');
         EXPECT_EQ(s.data8.nfit, 3);
       }},
      {"n_pr 10 becomes 20, n_err 0 turns errors off", {"", "", "", "", "", "", "", "", "", "10", "0"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // Fewer than 20 p(r) points are raised to 20; n_err 0 leaves n_err at 2 but switches
         // error_calc to 'N'.
         EXPECT_EQ(s.data3.n_pr, 20);
         EXPECT_EQ(s.data8.n_err, 2);
         EXPECT_EQ(s.data8.error_calc, 'N');
       }},
      {"n_pr 20 stays, n_err 1 becomes 2", {"", "", "", "", "", "", "", "", "", "20", "1"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         EXPECT_EQ(s.data3.n_pr, 20);
         EXPECT_EQ(s.data8.n_err, 2);
         EXPECT_EQ(s.data8.error_calc, 'Y');
       }},
      {"n_pr 100 with a volume fraction lowers the time limit, n_err -3",
       {"", "", "", "", "0.05", "", "", "", "", "100", "-3"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         EXPECT_EQ(s.data3.n_pr, 100);
         // With a volume fraction, 100 points lower the time limit to 90 s; the binary test puts
         // the step between 80 and 81 points.
         EXPECT_EQ(s.cputime.max_seconds, 90.0f);
         EXPECT_EQ(s.data8.n_err, 2);
         EXPECT_EQ(s.data8.error_calc, 'Y');
       }},
      {"n_pr 600 is limited to what the solution table holds, n_err 5",
       {"", "", "", "", "", "", "", "", "", "600", "5"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // Too many points are cut to cap::kMaxPr, and without a volume fraction the long time
         // limit stays.
         EXPECT_EQ(s.data3.n_pr, cap::kMaxPr);
         EXPECT_EQ(s.cputime.max_seconds, 90000.0f);
         EXPECT_EQ(s.data8.n_err, 5);
       }},
      {"n_err 5000 becomes 1000", {"", "", "", "", "", "", "", "", "", "", "5000"},
       [](const AnalysisState& s, const DialogueAnswers&) { EXPECT_EQ(s.data8.n_err, 1000); }},
      {"ellipsoid prior without volume fraction", {"", "", "", "", "", "", "", "", "", "", "", "m"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(s.data15.transform, 'D');
         // The m prior leaves the transformation D but forces ratio mode E with nfit 4 even
         // without a volume fraction, with a 99 s limit and ftol 0.0001.
         EXPECT_EQ(s.cputime.prior_mode, 'M');
         EXPECT_EQ(s.data8.ratio_mode, 'E');
         EXPECT_EQ(s.data8.nfit, 4);
         EXPECT_EQ(s.cputime.max_seconds, 99.0f);
         EXPECT_EQ(d.ftol, 0.0001f);
       }},
      {"ellipsoid prior with entropy", {"", "", "", "", "", "", "", "", "", "", "", "Q"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         EXPECT_EQ(s.data15.transform, 'D');
         EXPECT_EQ(s.cputime.prior_mode, 'Q');
         EXPECT_EQ(d.ftol, 0.0001f);
       }},
      {"lower-case transformations, background and large plot",
       {"", "", "", "", "", "", "", "", "", "", "", "k", "y", "l"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // Lower-case answers to questions 13, 14 and 15 are stored in upper case.
         EXPECT_EQ(s.data15.transform, 'K');
         EXPECT_EQ(s.screen.background, 'Y');
         EXPECT_EQ(s.data7.f[1001], 10.0f);
         EXPECT_EQ(s.screen.plot_size, 'L');
       }},
      {"other letters are stored as typed, a leading blank counts",
       {"", "", "", "", "", "", "", "", "", "", "", "Zebra", " y", "x"},
       [](const AnalysisState& s, const DialogueAnswers&) {
         // An unknown transformation keeps its first letter 'Z' and leaves prior_mode at 'O'; an
         // unknown plot size 'x' is kept in lower case.
         EXPECT_EQ(s.data15.transform, 'Z');
         EXPECT_EQ(s.cputime.prior_mode, 'O');
         // The leading blank is read as the background letter, so " y" is not y and f[1001] stays
         // 0.
         EXPECT_EQ(s.screen.background, ' ');
         EXPECT_EQ(s.data7.f[1001], 0.0f);
         EXPECT_EQ(s.screen.plot_size, 'x');
       }},
      {"only the first 30 characters are seen", {"", "", "", std::string(30, ' ') + "150"},
       [](const AnalysisState& s, const DialogueAnswers& d) {
         // Only the first 30 characters of an answer are read, so "150" after 30 blanks is an
         // empty answer and the estimate is used.
         EXPECT_EQ(s.test.test, 0);
         EXPECT_EQ(s.data6.dmax_est, d.dest);
       }},
  };
  for (const DialogueCase& c : cases) {
    SCOPED_TRACE(c.name);
    run_dialogue(c.answers);
    c.check(state(), dialogue_answers());
  }
}

TEST(Dialogue, QuestionFourReadsNoLine) {
  // A file that answers question 4 shifts every later answer by one question:
  // the "50" meant for question 4 becomes the diameter.
  run_dialogue({"", "", "", "50", "60"});
  EXPECT_EQ(state().data6.dmax_est, 50.0f);
  // The next answer, 60, lands on question 6, the volume fraction.
  EXPECT_NEAR(state().data6.eta_est, 60.0f, kTolFloat);
}

// One run of the real binary and how it must end: exit status, tail of the last screen line and
// text on standard error.
struct StopCase {
  const char* name;
  std::string answers_file;  // whole text of "inputfile.d"
  bool create_answers;       // false: no answers file at all
  int status;
  const char* last_line;   // end of the last line of standard output ("" = not checked)
  const char* stderr_has;  // text expected on standard error ("" = empty)
};

// Each row runs the binary in a fresh scratch directory with the ten-point curve; status 2 rows
// are read errors on standard error, the status 1 row stops with " error3" on screen.
TEST(Dialogue, RunsEndWithTheirStopWordOrAClearReadError) {
  const StopCase cases[] = {
      {"ellipsoid prior with a volume fraction", answers_file({"", "", "", "", "0.02", "", "", "", "", "", "", "M"}),
       true, 1, " error3", ""},
      {"too few answer lines", "data.d\n\n\n\n", true, 2, "",
       "inputfile.d: question 6 (volume fraction): no answer line; the file ends after 4 lines"},
      {"no answers file at all", "", false, 2, "", "inputfile.d: question 1"},
      {"letters for a number", answers_file({"", "", "", "abc"}), true, 2, "",
       "inputfile.d: question 5 (maximum diameter): \"abc\" is not a number"},
      {"a fix prefix without number", answers_file({"", "", "", "", "", "F"}), true, 2, "",
       "inputfile.d: question 7 (log(alpha)): no number"},
      {"a real for an integer", answers_file({"", "", "", "", "", "", "", "", "", "50.5"}), true, 2, "",
       "inputfile.d: question 11 (p(r) points): \"50.5\" is not an integer"},
      {"an infinite value is not a number", answers_file({"", "", "1e39"}), true, 2, "",
       "question 3 (qmax): \"1e39\" is not a number"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("data.d", ten_points());
    if (c.create_answers) dir.write("inputfile.d", c.answers_file);
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, c.status);
    if (*c.last_line) {
      // Stops follow the prompts on the same screen line.
      const std::string last = lines_of(run.out).back();
      const std::string word = c.last_line;
      // Compares the tail of the last screen line with the stop word; " error3" has 7 characters,
      // so the last 7 are compared, and min keeps the start inside a shorter line.
      EXPECT_EQ(last.substr(last.size() - std::min(last.size(), word.size())), word) << last;
    }
    if (*c.stderr_has) {
      EXPECT_NE(run.err.find(c.stderr_has), std::string::npos) << run.err;
      // A read error is reported as exactly one line on standard error.
      EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    // This holds for the row without an answers file too, so that run leaves a file of that name
    // behind.
    EXPECT_TRUE(dir.exists("inputfile.d"));
  }
}

// Prompts are written without line ends, so several questions share one screen line until a
// free-format output line closes it.
TEST(Dialogue, PromptsRunTogetherUntilAFreeFormatLineEndsThem) {
  ScratchDir dir;
  dir.write("data.d", ten_points());
  // Answers up to question 14: the run stops at question 15, after every prompt but the last.
  std::string answers = answers_file({"data.d", "", "", "150"});
  // With its line end gone the answer to question 15 counts as missing, so the run stops with
  // status 2 after every earlier prompt.
  answers.pop_back();  // drop the line end of the answer to question 15
  dir.write("inputfile.d", answers);
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("question 15 (plot size): no answer line"), std::string::npos) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind(" Write name of the inputfile - format (x,y,sd)   =>  qmin (min 0.0001) or <enter>", 0), 0u);
  // Question 5's prompt shares its line with the free-format dest value, which closes the line.
  EXPECT_EQ(lines[2], " Estimate of maximum diameter d or <enter>       =>  dest =    157.079514    ");
  EXPECT_EQ(lines[3], " x(mtot)/x(1) =    10.0000000    ");
  EXPECT_EQ(lines[4], " destnew =    157.079514    ");
  // Transformation prompt: the word, 41 blanks, the choices.
  EXPECT_NE(run.out.find(" Transformation" + std::string(41, ' ') +
                         "[D]ebye (def), [B]essel, [C]osine, [S]ize Neg.Debye[N] =>  Fitting flat"),
            std::string::npos);
  // The last converted answer stays in the scratch file.
  EXPECT_EQ(dir.read("dummy.d"), "150" + std::string(27, ' ') + "\n");
}

}  // namespace
