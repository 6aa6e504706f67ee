// Complete runs of pairdist: the result files against a golden copy, the
// result-file names, the run log across runs, the acceptance figures on the
// three developer curves, and gnuplot drawing every script that a finished run
// or a failure case leaves behind.
//
// Set PAIRDIST_UPDATE_GOLDEN=1 to rewrite the golden copy from the current run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "failure_figures.h"
#include "gnuplot_check.h"
#include "scratch_dir.h"

namespace {

const std::string kTestData = PAIRDIST_TEST_DATA;
const std::string kGoldenDir = kTestData + "/golden_sphere_R30";

std::string data_file(const std::string& name) { return read_file(kTestData + "/" + name); }

// A run with default answers on `curve`, stored in the scratch directory as `as`;
// `args` are the command-line arguments.
RunResult run_defaults(const ScratchDir& dir, const std::string& curve, const std::string& as,
                       const std::string& args = "") {
  dir.write(as, data_file(curve));
  dir.write("inputfile.d", answers_file({as == "data.d" ? "" : as}));
  return run_pairdist(dir, args);
}

// A line split into the numbers it holds and the text between them.
struct Pieces {
  std::vector<std::string> text;
  std::vector<std::string> numbers;
};

Pieces split_numbers(const std::string& line) {
  static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([EeDd][-+]?\d+)?)");
  Pieces p;
  std::size_t pos = 0;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), number);
       it != std::sregex_iterator(); ++it) {
    p.text.push_back(line.substr(pos, it->position() - pos));
    p.numbers.push_back(it->str());
    pos = it->position() + it->length();
  }
  p.text.push_back(line.substr(pos));
  return p;
}

// One unit of the last digit written in a number token ("0.289E-05" → 1e-8).
double last_digit_unit(const std::string& token) {
  const std::size_t e = token.find_first_of("EeDd");
  const std::string mantissa = token.substr(0, e);
  const int exponent = e == std::string::npos ? 0 : std::stoi(token.substr(e + 1));
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  return std::pow(10.0, exponent - decimals);
}

// Two numbers agree when they differ by at most two units of their last
// written digit or by 1e-4 relative.
bool numbers_agree(const std::string& a, const std::string& b) {
  const double x = std::strtod(a.c_str(), nullptr);
  const double y = std::strtod(b.c_str(), nullptr);
  const double allowed = std::max(2.0 * std::max(last_digit_unit(a), last_digit_unit(b)),
                                  1e-4 * std::max(std::fabs(x), std::fabs(y)));
  return std::fabs(x - y) <= allowed;
}

// Compares a result file line by line with its golden copy: the same lines,
// the same text between numbers, the numbers within their last digits. Lines
// starting with `skip` (elapsed times) are compared as text up to the number.
void expect_matches_golden(const std::string& name, const std::string& actual,
                           const std::string& golden, const std::string& skip = "\x01") {
  const auto got = lines_of(actual);
  const auto want = lines_of(golden);
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].rfind(skip, 0) == 0 && want[i].rfind(skip, 0) == 0) continue;
    const Pieces g = split_numbers(got[i]);
    const Pieces w = split_numbers(want[i]);
    ASSERT_EQ(g.numbers.size(), w.numbers.size()) << name << " line " << i + 1 << ":\n"
                                                  << got[i] << "\n" << want[i];
    bool same = g.text == w.text;
    for (std::size_t k = 0; same && k < g.numbers.size(); ++k) {
      same = numbers_agree(g.numbers[k], w.numbers[k]);
    }
    EXPECT_TRUE(same) << name << " line " << i + 1 << ":\n got: " << got[i]
                      << "\nwant: " << want[i];
  }
}

TEST(GoldenCompare, NumbersMayDifferInTheirLastDigitsOnly) {
  EXPECT_TRUE(numbers_agree("0.996", "0.997"));
  EXPECT_FALSE(numbers_agree("0.996", "0.999"));
  EXPECT_TRUE(numbers_agree("0.289E-05", "0.290E-05"));
  EXPECT_TRUE(numbers_agree("56.7351456", "56.7351532"));
  EXPECT_FALSE(numbers_agree("56.7351456", "56.7451456"));
  EXPECT_FALSE(numbers_agree("-.12E+03", "-.15E+03"));
}

TEST(CompleteRun, ResultFilesMatchTheGoldenCopy) {
  // The golden copy holds a run of the classic solver.
  ScratchDir dir;
  const RunResult run = run_defaults(dir, "dev_sphere_R30.dat", "dev_sphere_R30.dat", "--classic");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> files = {
      "medev_sphere_R30.dat", "trans_medev_sphere_R30.dat", "st_medev_sphere_R30.dat",
      "gs_medev_sphere_R30.dat", "gx_medev_sphere_R30.dat", "in_medev_sphere_R30.dat",
      "out_medev_sphere_R30.dat", "parameters.d", "deconout.d", "fort.155", "p.bat",
      "plot1.pl", "plot2.pl", "plot3.pl", "plot4.pl", "plot5.pl"};
  if (std::getenv("PAIRDIST_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(kGoldenDir);
    for (const std::string& f : files) {
      std::filesystem::copy_file(dir.path() / f, kGoldenDir + "/" + f,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    GTEST_SKIP() << "golden copy rewritten in " << kGoldenDir;
  }
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(dir.exists(f));
    expect_matches_golden(f, dir.read(f), read_file(kGoldenDir + "/" + f), " Cpu time used");
  }
}

TEST(CompleteRun, DefaultDataFileNamesEveryResultAfterMedata) {
  ScratchDir dir;
  const RunResult run = run_defaults(dir, "dev_sphere_R30.dat", "data.d");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* f : {"medata.d", "trans_medata.d", "out_medata.d", "gs_medata.d",
                        "gx_medata.d", "in_medata.d", "st_medata.d"}) {
    EXPECT_TRUE(dir.exists(f)) << f;
  }
  // The closing list prints each name in its full width.
  EXPECT_NE(run.out.find(" p_1(r) in             :       medata.d" + std::string(42, ' ') + "\n"),
            std::string::npos);
  // The scripts draw from those files.
  EXPECT_NE(dir.read("plot5.pl").find("plot 'medata.d' w e lt 1,'medata.d' w l lt 1"),
            std::string::npos);
  EXPECT_NE(dir.read("plot4.pl").find("'gs_medata.d'"), std::string::npos);
  EXPECT_NE(dir.read("plot1.pl").find("'st_medata.d'"), std::string::npos);
  // Running the batch file's lines draws the five figures.
  EXPECT_EQ(dir.read("p.bat"),
            " wgnuplot plot1.pl\n wgnuplot plot2.pl\n wgnuplot plot3.pl\n wgnuplot plot4.pl\n"
            " wgnuplot plot5.pl\n");
}

TEST(CompleteRun, FortyEightCharacterNameFitsEveryResultName) {
  const std::string name = std::string(44, 'x') + ".dat";
  ASSERT_EQ(name.size(), 48u);
  ScratchDir dir;
  const RunResult run = run_defaults(dir, "dev_sphere_R30.dat", name);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string prefix : {"me", "trans_me", "out_me", "gs_me", "gx_me", "in_me", "st_me"}) {
    EXPECT_TRUE(dir.exists(prefix + name)) << prefix;
  }
  EXPECT_NE(run.out.find(" Fit of data in        : trans_me" + name + "\n"), std::string::npos);
  EXPECT_NE(dir.read("parameters.d").find(" Input file name  =  " + name + "\n"), std::string::npos);
}

TEST(CompleteRun, RunLogKeepsEveryRun) {
  ScratchDir dir;
  ASSERT_EQ(run_defaults(dir, "dev_sphere_R30.dat", "data.d").status, 0);
  const std::string first_fit = dir.read("trans_medata.d");
  ASSERT_EQ(run_defaults(dir, "dev_sphere_R30.dat", "data.d").status, 0);
  const auto log = lines_of(dir.read("out_medata.d"));
  int separators = 0, inputs = 0, headers = 0, solvers = 0;
  for (const std::string& l : log) {
    separators += l == std::string(41, '-') + std::string(10, ' ') + std::string(35, '-');
    inputs += l.rfind("Input values:   0.0001 ****** ", 0) == 0;
    headers += l == "  Rg  ax ratio  -K     chi^2  log(alpha)  eta   dmax    I(0)  evidence";
    solvers += l == " Solver: converged fixed point in double precision (default)";
  }
  EXPECT_EQ(separators, 2);
  EXPECT_EQ(inputs, 2);
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(solvers, 2);
  // each run: 7 lines, and the 6 lines of the Guinier analysis and data range
  EXPECT_EQ(log.size(), 2u * (7u + 6u));
  // Every other file holds the second run only.
  EXPECT_EQ(dir.read("trans_medata.d"), first_fit);
}

// Reads the mean of a value line of "parameters.d".
double summary_value(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(summary.c_str() + at + label.size(), nullptr);
}

TEST(CompleteRun, DeveloperCurvesGiveTheirTrueSizeAndForwardScattering) {
  struct Curve {
    const char* file;
    double rg_true, i0_true;
  };
  const Curve curves[] = {{"dev_sphere_R30.dat", 23.2379, 0.177337},
                          {"dev_prolate_15_15_45.dat", 22.2486, 0.0665012},
                          {"dev_sphere_R80_n1200.dat", 61.9677, 3.36283}};
  for (const Curve& c : curves) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    const RunResult run = run_defaults(dir, c.file, c.file);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto out = lines_of(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), " end");
    const std::string summary = dir.read("parameters.d");
    const double rg = summary_value(summary, "Radius of gyration         : ");
    const double i0 = summary_value(summary, "I(0) estimated             : ");
    const double chi2 = summary_value(summary, "Chi-square for solution    : ");
    EXPECT_NEAR(rg, c.rg_true, 0.02 * c.rg_true);
    EXPECT_NEAR(i0, c.i0_true, 0.02 * c.i0_true);
    EXPECT_GE(chi2, 0.5);
    EXPECT_LE(chi2, 2.0);
    const bool converged = summary.find(" Convergence of algorithm OK\n") != std::string::npos ||
                           summary.find(" Convergence of algorithm almost OK...\n") != std::string::npos;
    EXPECT_TRUE(converged) << summary;
    // None of the checks of a finished run fires on these clean curves.
    EXPECT_EQ(summary.find("Warning"), std::string::npos) << summary;
    EXPECT_EQ(run.out.find("Warning"), std::string::npos);
  }
}

TEST(CompleteRun, EverySpreadOfTheDefaultSolverIsRealAndTheDiameterRangeHoldsTheMean) {
  // Without a volume fraction every trial has its posterior covariance; with one the trials
  // run the sweeps, and their spreads come from the evidence over the hyperparameters.
  for (const char* volume_fraction : {"", "0.01"}) {
    SCOPED_TRACE(std::string("volume fraction ") + volume_fraction);
    ScratchDir dir;
    dir.write("dev_sphere_R30.dat", data_file("dev_sphere_R30.dat"));
    dir.write("inputfile.d",
              answers_file({"dev_sphere_R30.dat", "", "", "", volume_fraction}));
    const RunResult run = run_pairdist(dir, "");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string summary = dir.read("parameters.d");
    for (const std::string& line : lines_of(summary)) {
      const std::size_t pm = line.find("+-");
      if (pm == std::string::npos) continue;
      const std::string spread = line.substr(pm + 2);
      const double value = std::strtod(spread.c_str(), nullptr);
      EXPECT_TRUE(value > 0.0 || spread.find("n/a") != std::string::npos) << line;
    }
    EXPECT_EQ(summary.find("n/a"), std::string::npos) << summary;
    const std::string label = " Maximum diameter interval  : ";
    const std::size_t at = summary.find(label);
    ASSERT_NE(at, std::string::npos) << summary;
    char* end = nullptr;
    const double low = std::strtod(summary.c_str() + at + label.size(), &end);
    const double high = std::strtod(end + std::string("  to ").size(), nullptr);
    const double d = summary_value(summary, "Maximum diameter           : ");
    // the range reaches at least the data's resolution π/q_max above the mean, and below it
    // no further than the mean
    EXPECT_LE(low, d + 0.01);
    EXPECT_GE(high, d + 3.14159 / 0.4 - 0.01);
  }
}

TEST(Gnuplot, DrawsEveryScriptOfAFinishedRun) {
  if (!gnuplot_available()) GTEST_SKIP() << "gnuplot is not installed";
  ScratchDir dir;
  ASSERT_EQ(run_defaults(dir, "dev_sphere_R30.dat", "dev_sphere_R30.dat").status, 0);
  expect_gnuplot_draws(dir.path().string(), {1, 2, 3, 4, 5}, 500);
}

TEST(Gnuplot, DrawsEveryScriptOfAFinishedRunWithAnEllipsoidPriorAndBackground) {
  if (!gnuplot_available()) GTEST_SKIP() << "gnuplot is not installed";
  ScratchDir dir;
  dir.write("curve.dat", data_file("dev_prolate_15_15_45.dat"));
  // Transformation M (ellipsoid prior), background fitted, large figures.
  dir.write("inputfile.d", answers_file({"curve.dat", "", "", "", "", "", "", "", "", "", "", "M",
                                         "Y", "L"}));
  const RunResult run = run_pairdist(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(dir.exists("prior.d"));
  EXPECT_NE(dir.read("plot5.pl").find("'prior.d' w l lt 2"), std::string::npos);
  expect_gnuplot_draws(dir.path().string(), {1, 2, 3, 4, 5}, 1000);
}

TEST(Gnuplot, DrawsTheFailureFiguresOfEveryCase) {
  if (!gnuplot_available()) GTEST_SKIP() << "gnuplot is not installed";
  {
    // Input case: no points in the q-range.
    ScratchDir dir;
    dir.write("empty.dat", "");
    dir.write("inputfile.d", answers_file({"empty.dat"}));
    const RunResult run = run_pairdist(dir);
    ASSERT_EQ(run.status, 1);
    EXPECT_EQ(lines_of(run.out).back(), " error");
    expect_gnuplot_draws(dir.path().string(), {2, 5}, 0);
  }
  {
    // Data case: a zero standard deviation below qmin.
    ScratchDir dir;
    dir.write("curve.dat", "0.001 1.0 0.0\n" + data_file("dev_sphere_R30.dat"));
    dir.write("inputfile.d", answers_file({"curve.dat", "0.005"}));
    const RunResult run = run_pairdist(dir);
    ASSERT_EQ(run.status, 1);
    EXPECT_EQ(lines_of(run.out).back(), " error2");
    expect_gnuplot_draws(dir.path().string(), {2, 5}, 0);
  }
  // The budget and weight cases stop deep inside a search; their scripts are
  // written here directly.
  {
    ScratchDir dir;
    failure_figures(FailureCase::kIterationLimit);
    expect_gnuplot_draws(dir.path().string(), {1, 2, 3, 4, 5}, 0);
  }
  {
    ScratchDir dir;
    failure_figures(FailureCase::kNoUsableWeight);
    expect_gnuplot_draws(dir.path().string(), {2, 3, 5}, 0);
  }
}

}  // namespace
