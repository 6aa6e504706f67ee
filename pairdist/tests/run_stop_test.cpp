// Runs that cannot give results: each ends with a stop word and exit status 1,
// says what failed, leaves "parameters.d" stating the stop and no result file
// of an earlier run; data-file names the run would overwrite are refused
// before anything is written; read errors end with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

std::string sphere() {
  std::ifstream in(std::string(PAIRDIST_TEST_DATA) + "/dev_sphere_R30.dat");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sphere curve with its intensities and standard deviations times `scale`.
std::string scaled_sphere(double scale) {
  std::string text;
  for (const std::string& line : lines_of(sphere())) {
    double q, i, sd;
    char out[128];
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &q, &i, &sd) != 3) continue;
    std::snprintf(out, sizeof out, "%.7e %.7e %.7e\n", q, i * scale, sd * scale);
    text += out;
  }
  return text;
}

// The files of the working directory.
std::set<std::string> files_in(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct UnusableCase {
  const char* name;
  std::string data;                  // the data file "data.d"
  std::vector<std::string> answers;  // answers to 1, 2, 3, 5 … 15
  const char* stop_word;             // last screen line
  std::string says;                  // on the screen and in parameters.d
};

TEST(UnusableResults, StopWithTheClosestStopWordInsteadOfReportingNonNumbers) {
  const UnusableCase cases[] = {
      {"log(alpha) 50 makes the solution unrepresentable", sphere(), {"", "", "", "", "", "50"}, " error5",
       "log(alpha) 50 lies outside -20 ... 32, beyond which the regularised solution is not representable"},
      {"log(alpha) -30 too", sphere(), {"", "", "", "F60", "", "F-30"}, " error5", "log(alpha) -30 lies outside"},
      {"a curve of two points in range", sphere(), {"", "", "0.0133"}, " error",
       "only 2 data points are in use"},
  };
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("data.d", c.data);
    dir.write("inputfile.d", answers_file(c.answers));
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.stop_word);
    EXPECT_TRUE(has(lines[lines.size() - 2], c.says)) << lines[lines.size() - 2];
    EXPECT_FALSE(has(run.out, "NaN")) << run.out;
    const std::string parameters = dir.read("parameters.d");
    EXPECT_EQ(parameters.rfind(" Run stopped:" + std::string(c.stop_word) + "\n Reason: ", 0), 0u) << parameters;
    EXPECT_TRUE(has(parameters, c.says)) << parameters;
    // no file with results is left, only the failure figures
    for (const char* result : {"medata.d", "trans_medata.d", "deconout.d", "fort.155", "p.bat", "plot4.pl"}) {
      EXPECT_FALSE(dir.exists(result)) << result;
    }
    EXPECT_TRUE(dir.exists("plot2.pl"));
  }
}

// The classic solver works in the data's units: with default answers a curve of tiny
// intensities finds no usable weight, and the stop says how to rescale it, on standard error
// and in parameters.d. (The default mode analyses every curve on its own scale.)
TEST(UnusableResults, NoUsableWeightForTinyIntensitiesSaysHowToRescale) {
  ScratchDir dir;
  dir.write("data.d", scaled_sphere(1e-9));
  dir.write("inputfile.d", answers_file({}));
  const RunResult run = run_pairdist(dir, "--classic");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(lines_of(run.out).back(), " error5");
  const std::string advice = "multiply I and its standard deviation by a constant";
  EXPECT_TRUE(has(run.err, "pairdist: intensities as small as these (the largest is 1.74")) << run.err;
  EXPECT_TRUE(has(run.err, advice)) << run.err;
  EXPECT_TRUE(has(dir.read("parameters.d"), advice));
}

TEST(UnusableResults, TheLimitsOfLogAlphaAndItsEstimateStillRun) {
  for (const char* log_alpha : {"F32", "F-20", "-100"}) {
    SCOPED_TRACE(log_alpha);
    ScratchDir dir;
    dir.write("data.d", sphere());
    dir.write("inputfile.d", answers_file({"", "", "", "F60", "", log_alpha}));
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out).back(), " end");
  }
}

// Files a finished run with data file "data.d" leaves behind.
const char* const kResultFiles[] = {"medata.d",    "trans_medata.d", "gs_medata.d", "gx_medata.d",
                                    "st_medata.d", "in_medata.d",    "fort.155",    "deconout.d",
                                    "p.bat",       "plot1.pl",       "plot3.pl",    "plot4.pl"};

TEST(StoppedRun, LeavesNoEarlierResultThatClaimsSuccess) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // of the second, failing run
    const char* stop_word;
    bool data_used_kept;  // the data-used file was written by the failing run
    bool logged;          // the stop is in the run log (it was open)
  };
  const Case cases[] = {
      {"a stop at an answer", {"", "", "", "F60", "", "F50"}, "error5", false, false},
      {"a stop in the search", {"", "", "", "F0", "", "F15"}, "error5", true, true},
      {"error3 in the dialogue", {"", "", "", "", "0.02", "", "", "", "", "", "", "M"}, "error3", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("data.d", sphere());
    dir.write("inputfile.d", answers_file({"", "", "", "F60", "", "F16"}));
    ASSERT_EQ(run_pairdist(dir).status, 0);
    for (const char* file : kResultFiles) ASSERT_TRUE(dir.exists(file)) << file;

    dir.write("inputfile.d", answers_file(c.answers));
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, 1) << run.err;
    // (a stop in the dialogue follows the prompts on their screen line)
    const std::string last = lines_of(run.out).back();
    const std::string word = std::string(" ") + c.stop_word;
    EXPECT_EQ(last.substr(last.size() - std::min(last.size(), word.size())), word);
    for (const char* file : kResultFiles) {
      const std::string name = file;
      const bool failure_figure = std::string(c.stop_word) == "error5" && name == "plot3.pl";
      EXPECT_EQ(dir.exists(file), failure_figure || (name == "in_medata.d" && c.data_used_kept)) << file;
    }
    const std::string parameters = dir.read("parameters.d");
    EXPECT_EQ(parameters.rfind(std::string(" Run stopped: ") + c.stop_word + "\n Reason: ", 0), 0u) << parameters;
    // the run log keeps the finished run and, when it was open, records the stop
    const std::string log = dir.read("out_medata.d");
    EXPECT_TRUE(has(log, "Input values:"));
    EXPECT_EQ(has(log, std::string(" Run stopped: ") + c.stop_word + ": "), c.logged) << log;
    // the data file itself is never touched
    EXPECT_EQ(dir.read("data.d"), sphere());
  }
}

TEST(StoppedRun, ExitStatusIsOneAfterAStopWordAndTwoAfterAReadError) {
  struct Case {
    const char* name;
    std::string data;
    std::vector<std::string> answers;
    int status;
    const char* last_line;  // "" = not checked
  };
  const Case cases[] = {
      {"error: no point in range", sphere(), {"", "5", "6"}, 1, " error"},
      {"error2: a zero sd below qmin", "0.001 1.0 0.0\n" + sphere(), {"", "0.005"}, 1, " error2"},
      {"error5: no usable diameter", sphere(), {"", "", "", "F0", "", "F15"}, 1, " error5"},
      {"a read error: letters for a number", sphere(), {"", "", "", "abc"}, 2, ""},
      {"a finished run", sphere(), {"", "", "", "F60", "", "F16"}, 0, " end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("data.d", c.data);
    dir.write("inputfile.d", answers_file(c.answers));
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.last_line) {
      EXPECT_EQ(lines_of(run.out).back(), c.last_line);
    }
  }
}

TEST(DataFileName, ANameOfTheProgramsOwnFilesIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* answer;
    const char* says;
  };
  const Case cases[] = {
      {"dummy.d", "\"dummy.d\" is the program's working file of the data input and scratch file of the answers"},
      {"./datatot.d", "\"./datatot.d\" is the program's working file of every point read \"datatot.d\""},
      {"parameters.d", "\"parameters.d\" is the program's summary of the results \"parameters.d\""},
      {"plot3.pl", "\"plot3.pl\" is the program's figure script \"plot3.pl\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScratchDir dir;
    const std::string file = std::filesystem::path(c.answer).filename().string();
    dir.write(file, sphere());
    dir.write("inputfile.d", answers_file({c.answer}));
    const std::set<std::string> before = files_in(dir);
    const RunResult run = run_pairdist(dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(has(run.err, std::string("question 1 (data file name): ") + c.says)) << run.err;
    EXPECT_TRUE(has(run.err, "give the data file another name")) << run.err;
    // only the captured screen output is new; the curve is unchanged
    std::set<std::string> after = files_in(dir);
    after.erase("stdout.txt");
    after.erase("stderr.txt");
    EXPECT_EQ(after, before);
    EXPECT_EQ(dir.read(file), sphere());
  }
}

}  // namespace
