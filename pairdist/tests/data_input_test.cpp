// Data input: what a data file yields on the "ndata = " lines, in the data
// arrays and the working files (run in-process up to the final conditioning),
// and, through the real binary, how the run stops when the data are unusable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data_input.h"
#include "dialogue.h"
#include "result_files.h"
#include "run_log.h"
#include "run_options.h"
#include "scratch_dir.h"
#include "state.h"

namespace {

constexpr float kTolFloat = 1e-6f;

// n data lines q = first + step·k, I = 1/(1 + k), sd given.
std::string curve(int n, float first = 0.01f, float step = 0.001f, float sd = 0.01f) {
  std::string text;
  char line[128];
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%.6e %.6e %.6e\n", static_cast<double>(first + step * static_cast<float>(k)),
                  1.0 / (1.0 + k), static_cast<double>(sd));
    text += line;
  }
  return text;
}

// The line of standard output that starts with `head` (after blanks), or "".
std::string line_with(const std::string& out, const std::string& head) {
  for (const std::string& line : lines_of(out)) {
    const std::size_t at = line.find(head);
    if (at != std::string::npos) return line.substr(at);
  }
  return "";
}

// Items of a line after its label text.
std::vector<std::string> items_after(const std::string& line, const std::string& label) {
  std::vector<std::string> items;
  std::istringstream in(line.substr(line.find(label) + label.size()));
  for (std::string item; in >> item;) items.push_back(item);
  return items;
}

std::vector<std::vector<float>> points_of(const std::string& text) {
  std::vector<std::vector<float>> points;
  for (const std::string& line : lines_of(text)) {
    std::istringstream in(line);
    float q, i, sd;
    if (in >> q >> i >> sd) points.push_back({q, i, sd});
  }
  return points;
}

// Runs the dialogue, the data input and the final conditioning in-process on
// `answers` (to questions 1, 2, 3, 5 … 15) in the current directory; returns
// standard output.
std::string run_to_conditioning(const std::vector<std::string>& answers) {
  std::memset(&state(), 0, sizeof(AnalysisState));
  dialogue_answers() = DialogueAnswers{};
  data_summary() = DataSummary{};
  std::ofstream(std::string("inputfile.d")) << answers_file(answers);
  testing::internal::CaptureStdout();
  start_up();
  ask_questions_1_to_4();
  EXPECT_FALSE(read_data());
  EXPECT_FALSE(ask_questions_5_to_15());
  close_answers();
  condition_data();
  return testing::internal::GetCapturedStdout();
}

struct InputCase {
  const char* name;
  std::string data;
  std::vector<std::string> answers;  // answers to 2, 3, 5 … 15 after the file name
  int ndata;                         // first item of the "ndata = " line
  int n_read;                        // second item
  int after_rebin;                   // "Number of data points after rebin", -1 when the run stops
  const char* last_line;             // last line of standard output of a failing run
  float last_q;                      // fourth item: q of the last point read
};

TEST(DataInput, CountsChecksAndStopsAsTheFileDemands) {
  const InputCase cases[] = {
      {"header lines are skipped", "q I sd\nscattering curve, arbitrary units\n" + curve(10), {}, 10, 10, 10, "", 0.019f},
      {"text after the data ends it", curve(30) + "end of data\n" + curve(10, 0.5f), {}, 30, 30, 30, "", 0.039f},
      {"a line of fewer than three numbers is not a point", "0.01 1.0\n0.1\n0.02,2.0,0.1,99\n\n0.03 3 0.1\n", {}, 2, 2, 2, "", 0.03f},
      {"a line of two numbers after the data ends them", curve(30) + "0.5 1.0\n" + curve(10, 0.6f), {}, 30, 30, 30, "", 0.039f},
      {"D exponents are numbers", "1.0D-2 1.0d0 1.0D-1\n2.0E-2 1.0 0.1\n", {}, 2, 2, 2, "", 0.02f},
      {"q above 50 is re-read until ten reads", "120.0 1.0 0.1\n" + curve(5), {}, 6, 16, 6, "", 0.014f},
      {"79 points are not rebinned", curve(79), {}, 79, 79, 79, "", 0.088f},
      {"80 points are rebinned in groups of one", curve(80), {}, 80, 80, 80, "", 0.089f},
      {"1000 points become 84", curve(1000, 0.01f, 0.0001f), {}, 1000, 1000, 84, "", 0.1099f},
      {"reading stops after 99999 points", curve(100001, 0.01f, 0.00001f), {}, 99999, 100000, 81, "", 1.00999f},
      {"q-range limits the count", curve(100), {"0.02", "0.05"}, 31, 100, 31, "", 0.109f},
      {"a NaN counts as not a number", curve(5) + "0.2 nan 0.1\n" + curve(5, 0.3f), {}, 5, 5, 5, "", 0.014f},
      {"sd = 0 inside the range", curve(5) + "0.5 1.0 0.0\n" + curve(5, 0.6f), {}, -2, 6, -1, " error", 0.5f},
      {"intensity over 1e6 sd", curve(5) + "0.5 1.0e7 1.0\n", {}, -1, 6, -1, " error", 0.5f},
      {"sd = 0 below qmin", "0.001 1.0 0.0\n" + curve(10), {"0.005"}, 10, 11, -1, " error2", 0.019f},
      {"a single point in range", curve(1), {}, 1, 1, -1, " error", 0.01f},
      {"no numbers at all", "nothing here\n", {}, 0, 0, -1, " error", 0.0f},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("curve.dat", c.data);
    std::vector<std::string> answers{"curve.dat"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    // Usable data run in-process to the conditioning; a failure stops the binary.
    const bool fails = c.after_rebin < 0;
    std::string out;
    if (fails) {
      dir.write("inputfile.d", answers_file(answers));
      const RunResult run = run_pairdist(dir);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(lines_of(run.out).back(), c.last_line);
      // The input and data cases write plot2.pl and plot5.pl only.
      EXPECT_TRUE(dir.exists("plot2.pl"));
      EXPECT_TRUE(dir.exists("plot5.pl"));
      EXPECT_FALSE(dir.exists("plot1.pl"));
      out = run.out;
    } else {
      out = run_to_conditioning(answers);
      EXPECT_EQ(state().data4.n_data, c.after_rebin);
      const std::string rebin = line_with(out, "Number of data points after rebin  = ");
      EXPECT_EQ(std::stoi(items_after(rebin, "= ").at(0)), c.after_rebin);
    }
    const std::vector<std::string> ndata = items_after(line_with(out, "ndata = "), "ndata = ");
    ASSERT_EQ(ndata.size(), 4u) << out;
    EXPECT_EQ(std::stoi(ndata[0]), c.ndata);
    EXPECT_EQ(std::stoi(ndata[1]), c.n_read);
    EXPECT_NEAR(std::stof(ndata[3]), c.last_q, kTolFloat);
  }
}

// Lines that end the data early, or that are never points, are reported on
// standard error; the early end goes into the run log as well.
TEST(DataInput, SaysWhichLinesWereNotReadAndWhy) {
  struct Case {
    const char* name;
    std::string data;
    std::string warning;  // standard error after "pairdist: curve.dat: " ("" = nothing)
  };
  const Case cases[] = {
      {"a typo in the middle of the curve", curve(30) + "0.04 1.0 0.0l\n" + curve(50, 0.05f),
       "line 31 is not a point (\"0.04 1.0 0.0l\"): the data end there, and the 50 lines of three numbers "
       "after it were not read"},
      {"a line of two numbers after a header and 12 points", "q I sd\n" + curve(12) + "0.5,1.0\n\n" + curve(3, 0.6f),
       "line 14 is not a point (\"0.5,1.0\"): the data end there, and the 3 lines of three numbers after it "
       "were not read"},
      {"text with no numbers after it", curve(30) + "end of data\nsample: lysozyme\n", ""},
      {"header lines before the data", "q I sd\nmeasured 2026\n" + curve(10), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("curve.dat", c.data);
    testing::internal::CaptureStderr();
    run_to_conditioning({"curve.dat"});
    begin_run_log();
    run_log().close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = dir.read("out_mecurve.dat");
    if (c.warning.empty()) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    } else {
      EXPECT_EQ(err, "pairdist: curve.dat: " + c.warning + "\n");
      EXPECT_NE(log.find("\n Warning: curve.dat: " + c.warning + "\n"), std::string::npos) << log;
    }
  }
}

// A file of two columns (q and I) holds no point: the run stops with the
// input case and says what a data line needs.
TEST(DataInput, AFileOfTwoColumnsStopsAndSaysWhatALineNeeds) {
  ScratchDir dir;
  std::string two_columns;
  for (int k = 1; k <= 30; ++k) two_columns += std::to_string(0.01 * k) + " " + std::to_string(1.0 / k) + "\n";
  dir.write("curve.dat", two_columns);
  dir.write("inputfile.d", answers_file({"curve.dat"}));
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines_of(run.out).back(), " error");
  EXPECT_EQ(run.err, "pairdist: curve.dat: data lines need three numbers: q, I and its standard deviation\n");
  EXPECT_EQ(points_of(dir.read("datatot.d")).size(), 0u);
}

TEST(DataInput, RebinningAveragesNeighboursAndKeepsTheLeftoverFirst) {
  ScratchDir dir;
  // 1000 points: groups of 12, 83 groups, the 4 lowest-q points form the first.
  std::string data;
  for (int k = 0; k < 1000; ++k) {
    data += std::to_string(0.01 + 0.0001 * k) + " " + std::to_string(2.0 + k) + " 0.2\n";
  }
  dir.write("curve.dat", data);
  run_to_conditioning({"curve.dat"});
  const auto points = points_of(dir.read("dummy2.d"));
  ASSERT_EQ(points.size(), 84u);
  EXPECT_NEAR(points[0][0], 0.01015f, kTolFloat);  // mean of q 0.0100 … 0.0103
  EXPECT_NEAR(points[0][1], 3.5f, kTolFloat);
  EXPECT_NEAR(points[0][2], 0.1f, kTolFloat);  // sqrt(4 · 0.2²) / 4
  EXPECT_NEAR(points[1][0], 0.01095f, kTolFloat);  // mean of q 0.0104 … 0.0115
  EXPECT_NEAR(points[1][2], std::sqrt(12.0f * 0.04f) / 12.0f, kTolFloat);
  EXPECT_NEAR(points[83][1], 2.0f + 993.5f, 1e-3f);

  // With 80 … 159 points every point is rewritten unchanged.
  dir.write("curve.dat", curve(80));
  run_to_conditioning({"curve.dat"});
  EXPECT_EQ(points_of(dir.read("dummy2.d")), points_of(dir.read("dummy.d")));
}

TEST(DataInput, MissingFileIsCreatedEmptyAndStopsWithTheInputCase) {
  ScratchDir dir;
  dir.write("inputfile.d", answers_file({"absent.dat"}));
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines_of(run.out).back(), " error");
  EXPECT_TRUE(dir.exists("absent.dat"));
  EXPECT_TRUE(dir.exists("datatot.d"));
}

TEST(DataInput, AFileThatCanNeverEndIsRefused) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  dir.write("inputfile.d", answers_file({"folder"}));
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pairdist: folder: is not a regular file\n");
}

// The screen lines of the data input for the three bundled test curves.
TEST(DataInput, ReferenceCurvesGiveTheReferenceCountLines) {
  struct Case {
    const char* file;
    const char* ndata;
    const char* ndata2;
    const char* after_rebin;
  };
  const Case cases[] = {
      {"dev_sphere_R30.dat", "ndata =          120         120   1000.00000      0.400000006    ",
       "ndata2 =          120  0.390000015      0.400000006       9.99999978E-03",
       "Number of data points after rebin  =          120"},
      {"dev_prolate_15_15_45.dat", "ndata =          200         200   1000.00000      0.500000000    ",
       "ndata2 =          200  0.489527613      0.498763800       9.23619978E-03",
       "Number of data points after rebin  =          100"},
      {"dev_sphere_R80_n1200.dat", "ndata =         1200        1200   1000.00000      0.250000000    ",
       "ndata2 =         1200  0.244115949      0.248557985       4.44203382E-03",
       "Number of data points after rebin  =           80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    std::ifstream in(std::string(PAIRDIST_TEST_DATA) + "/" + c.file);
    ASSERT_TRUE(in) << "test curve missing";
    std::ostringstream text;
    text << in.rdbuf();
    dir.write(c.file, text.str());
    const std::string out = run_to_conditioning({c.file});
    EXPECT_EQ(line_with(out, "ndata = "), c.ndata);
    EXPECT_EQ(line_with(out, "ndata2 = "), c.ndata2);
    EXPECT_EQ(line_with(out, "Number of data points after rebin"), c.after_rebin);
  }
}

TEST(DataInput, ReferenceQOfTheHighQCountFollowsQmax) {
  // Data from q = 0.5 to 12 in steps of 0.5, volume fraction 0.05 so the count is used; the
  // classic solver, whose empirical structure unknowns the appended points pull to S(q) -> 1
  // (the default solver's hard-sphere structure factor appends none).
  struct ClassicSolver {
    ClassicSolver() { run_options().solver = SolverMode::classic; }
    ~ClassicSolver() { run_options().solver = SolverMode::converged; }
  } classic;
  std::string data;
  for (int k = 1; k <= 24; ++k) data += std::to_string(0.5 * k) + " 1.0 0.1\n";
  struct Case {
    const char* qmax;
    int added;
  };
  // qmax 10 exactly: reference is the last q read (12), count q >= 7.5 → 7.5 … 10.
  // qmax 11: reference 11, count q >= 6.875 → 7 … 11. qmax 20: reference 12.
  const Case cases[] = {{"10.0", 6}, {"11", 9}, {"20", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qmax);
    ScratchDir dir;
    dir.write("curve.dat", data);
    const std::string out = run_to_conditioning({"curve.dat", "", c.qmax, "", "0.05"});
    const std::string added = line_with(out, "Number of points added (S(q)->1)   = ");
    ASSERT_FALSE(added.empty()) << out;
    EXPECT_EQ(std::stoi(items_after(added, "= ").at(0)), c.added);
  }
}

TEST(DataInput, TheHardSphereStructureFactorAppendsNoHighQPoints) {
  std::string data;
  for (int k = 1; k <= 24; ++k) data += std::to_string(0.5 * k) + " 1.0 0.1\n";
  ScratchDir dir;
  dir.write("curve.dat", data);
  const std::string out = run_to_conditioning({"curve.dat", "", "20", "", "0.05"});
  const std::string added = line_with(out, "Number of points added (S(q)->1)   = ");
  ASSERT_FALSE(added.empty()) << out;
  EXPECT_EQ(std::stoi(items_after(added, "= ").at(0)), 0);
  EXPECT_EQ(state().data4.n_data, 24);
}

// The final conditioning on a prepared state: counts, appended points, the
// data-used file and the variances.
TEST(FinalConditioning, AppendsTheHighQPointsWithZeroIntensityAndSquaresSd) {
  struct Case {
    float eta_est;
    int n_added_in;
    int n_data_out;
  };
  const Case cases[] = {{0.05f, 2, 6}, {0.0f, 2, 4}};
  for (const Case& c : cases) {
    ScratchDir dir;
    AnalysisState& s = state();
    std::memset(&s, 0, sizeof s);
    dialogue_answers() = DialogueAnswers{};
    dialogue_answers().names.used = "in_medata.d" + std::string(42, ' ');
    for (int i = 1; i <= 4; ++i) {
      s.data3.q[i] = 0.1f * static_cast<float>(i);
      s.data3.iq[i] = static_cast<float>(10 * i);
      s.data3.sd[i] = 0.5f * static_cast<float>(i);
    }
    s.data4.n_data = 4;
    s.data1.n_added = c.n_added_in;
    s.data6.eta_est = c.eta_est;
    testing::internal::CaptureStdout();
    condition_data();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(s.data4.n_data, c.n_data_out);
    if (c.n_data_out == 6) {
      EXPECT_EQ(s.data3.q[5], s.data3.q[3]);
      EXPECT_EQ(s.data3.q[6], s.data3.q[4]);
      EXPECT_EQ(s.data3.iq[5], 0.0f);
      EXPECT_EQ(s.data3.sd[6], 4.0f);  // sd 2.0 of point 4, squared
    }
    EXPECT_EQ(s.data3.sd[1], 0.25f);
    EXPECT_EQ(s.data1.n_added, c.n_data_out - 4);
    EXPECT_EQ(points_of(dir.read("in_medata.d")).size(), 4u);  // appended points not written
    EXPECT_EQ(points_of(dir.read("in_medata.d"))[3], (std::vector<float>{0.4f, 40.0f, 2.0f}));
  }
}

}  // namespace
