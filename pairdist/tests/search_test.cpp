// The hyperparameter search in the real program: the iteration table it
// prints and where it ends on the bundled sphere curves, the layouts with a
// volume fraction and with the ellipsoid prior, and fixed hyperparameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "evidence.h"
#include "evidence_fixture.h"
#include "run_context.h"
#include "scratch_dir.h"
#include "search.h"

namespace {

const std::string kBlank42 = " " + std::string(42, ' ');
const std::string kHeaderEta =
    "  ite   diam  log(alpha)    chi    axratio    check      eta   -evidence";
// n_it I4, d F6.2, ln α F10.4, χ² F10.4, ratio F7.3, check F7.4, α·S E8.1, −ln evidence F10.1
const std::regex kRow(
    R"( [ 0-9]{4} [ 0-9.]{6} [ 0-9.-]{10} [ 0-9.*]{10} [ 0-9.]{7}  [ 0-9.-]{7} [ -]?[0-9]?\.[0-9]E[+-][0-9]{2} [ 0-9.*-]{10})");

struct Row {
  int n_it;
  double d, ln_alpha, axratio;
};

Row parse(const std::string& line) {
  return {std::stoi(line.substr(1, 4)), std::stod(line.substr(6, 6)), std::stod(line.substr(13, 10)),
          std::stod(line.substr(35, 7))};
}

// The search part of a run's output: the lines from the first table header to
// the closing one, checked for their frame, with the table rows parsed.
struct SearchOutput {
  std::vector<std::string> lines;  // between the two headers
  std::vector<Row> rows;
};

SearchOutput search_output(const std::string& out) {
  const std::vector<std::string> all = lines_of(out);
  std::vector<std::size_t> headers;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == kHeaderEta) headers.push_back(i);
  }
  SearchOutput s;
  EXPECT_EQ(headers.size(), 2u) << out;
  if (headers.size() != 2) return s;
  const std::size_t open = headers[0];
  const std::size_t close = headers[1];
  // two blank lines of 42 characters before the opening header, an empty line after
  EXPECT_GE(open, 2u);
  EXPECT_EQ(all[open - 2].substr(all[open - 2].size() - kBlank42.size()), kBlank42);
  EXPECT_EQ(all[open - 1], kBlank42);
  EXPECT_EQ(all[open + 1], "");
  // the closing header between two lines of 42 blanks
  EXPECT_EQ(all[close - 1], kBlank42);
  EXPECT_EQ(all[close + 1], kBlank42);
  for (std::size_t i = open + 1; i + 1 < close; ++i) {
    s.lines.push_back(all[i]);
    if (std::regex_match(all[i], kRow)) s.rows.push_back(parse(all[i]));
  }
  return s;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line ? 1 : 0;
  return n;
}

// Lines that are neither table rows nor one of the search's known messages.
std::vector<std::string> unexpected_lines(const SearchOutput& s) {
  static const std::regex kKnown(
      R"(| nfit = +[0-9]+|  maxent \*+| call linmin| eta > 0\.00001| -+| \*{30})"
      R"(| Using alpha_est = .* and d_max = .*| Ratio estimated from p\(r\) = .*)"
      R"(| Problem!! Diameter = .*| Hard-sphere start: diameter .* volume fraction .*)");
  std::vector<std::string> odd;
  for (const std::string& l : s.lines) {
    if (!std::regex_match(l, kRow) && !std::regex_match(l, kKnown)) odd.push_back(l);
  }
  return odd;
}

RunResult run_with(const ScratchDir& dir, const std::string& curve, std::vector<std::string> answers) {
  std::filesystem::copy_file(std::string(PAIRDIST_TEST_DATA) + "/" + curve, dir.path() / curve);
  // One search: no volume fraction (0) unless a case gives one, so that no second search with
  // the structure terms runs (a fixed stiff fit can open the model choice's gate).
  if (answers.size() < 4) answers.resize(4);
  if (answers[3].empty()) answers[3] = "0";
  answers.insert(answers.begin(), curve);
  dir.write("inputfile.d", answers_file(answers));
  return run_pairdist(dir);
}

TEST(Search, EndsNearTheTrueDiameterOfTheSphereCurvesWithDefaultAnswers) {
  struct Case {
    const char* curve;
    double true_dmax;
  };
  for (const Case& c : {Case{"dev_sphere_R30.dat", 60.0}, Case{"dev_sphere_R80_n1200.dat", 160.0}}) {
    SCOPED_TRACE(c.curve);
    ScratchDir dir;
    const RunResult run = run_with(dir, c.curve, {});
    EXPECT_EQ(run.status, 0) << run.err;
    const SearchOutput s = search_output(run.out);
    EXPECT_EQ(unexpected_lines(s), std::vector<std::string>{});
    EXPECT_EQ(count_of(s.lines, " nfit =            2"), 1);
    EXPECT_EQ(count_of(s.lines, "  maxent *************"), 0);
    // the weight estimate's 12 diameters × 18 weights, then the minimiser
    ASSERT_GT(s.rows.size(), 216u);
    // ln α −6 … 28 on the curve scaled to its largest intensity, shown in the data's units
    EXPECT_NEAR(s.rows[215].ln_alpha - s.rows[0].ln_alpha, 34.0, 1e-3);
    const Row& last = s.rows.back();
    EXPECT_NEAR(last.d, c.true_dmax, 0.1 * c.true_dmax);
    EXPECT_EQ(run.out.find("\n error"), std::string::npos);
  }
}

TEST(Search, FitsTheVolumeFractionAsAThirdHyperparameter) {
  ScratchDir dir;
  // volume fraction 0.02, axial ratio fitted by no method
  const RunResult run = run_with(dir, "dev_sphere_R30.dat", {"", "", "", "0.02", "", "", "", "N"});
  EXPECT_EQ(run.status, 0) << run.err;
  const SearchOutput s = search_output(run.out);
  EXPECT_EQ(unexpected_lines(s), std::vector<std::string>{});
  EXPECT_EQ(count_of(s.lines, " nfit =            3"), 1);
  EXPECT_EQ(count_of(s.lines, "  maxent *************"), 1);
  // An evaluation with a volume fraction above 1e-5 announces it once, just
  // before its row: all of the weight estimate's, which keep the start value.
  int announced = 0;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (s.lines[i] != " eta > 0.00001") continue;
    ++announced;
    ASSERT_LT(i + 1, s.lines.size());
    EXPECT_TRUE(std::regex_match(s.lines[i + 1], kRow)) << s.lines[i + 1];
  }
  EXPECT_GE(announced, 216);
  ASSERT_GT(s.rows.size(), 216u);
  EXPECT_NEAR(s.rows.back().d, 60.0, 6.0);
}

TEST(Search, StartsTheEllipsoidPriorFromTheRatioOfTheFirstSolutionsMoments) {
  ScratchDir dir;
  // transformation "m": Debye kernel with the ellipsoid prior
  const RunResult run =
      run_with(dir, "dev_sphere_R30.dat", {"", "", "", "", "", "", "", "", "", "", "m"});
  EXPECT_EQ(run.status, 0) << run.err;
  const SearchOutput s = search_output(run.out);
  EXPECT_EQ(unexpected_lines(s), std::vector<std::string>{});
  EXPECT_EQ(count_of(s.lines, " nfit =            3"), 1);
  std::size_t dashes = 0;
  while (dashes < s.lines.size() && s.lines[dashes] != " --------") ++dashes;
  ASSERT_LT(dashes + 3, s.lines.size());
  EXPECT_TRUE(std::regex_match(s.lines[dashes + 1], kRow));
  EXPECT_EQ(s.lines[dashes + 2].rfind(" Ratio estimated from p(r) = ", 0), 0u);
  const Row first_of_minimiser = parse(s.lines[dashes + 3]);
  EXPECT_GE(first_of_minimiser.axratio, 0.9);
  EXPECT_LE(first_of_minimiser.axratio, 1.1);
}

TEST(Search, KeepsAFixedDiameterOrAFixedLogAlpha) {
  // The F prefix: the diameter's direction is shrunk by 1e-7, so it stays at
  // its start value to the printed digits; log(alpha) gets no direction at
  // all; the axial ratio, not in the vector here, is not re-estimated.
  struct Case {
    const char* fixed;
    std::vector<std::string> answers;  // questions 2, 3, 5, 6, 7, 8, 9
    bool diameter_fixed;  // else only log(alpha) is fixed
  };
  const Case cases[] = {
      {"diameter and axial ratio", {"", "", "F60", "", "", "", "F1.5"}, true},
      {"log(alpha)", {"", "", "", "", "F17"}, false},
      {"diameter and log(alpha)", {"", "", "F60", "", "F17"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    ScratchDir dir;
    const RunResult run = run_with(dir, "dev_sphere_R30.dat", c.answers);
    EXPECT_EQ(run.status, 0) << run.err;
    const SearchOutput s = search_output(run.out);
    EXPECT_EQ(unexpected_lines(s), std::vector<std::string>{});
    const bool alpha_fixed = c.answers.size() > 4 && c.answers[4] == "F17";
    const bool ratio_fixed = c.answers.size() > 6 && c.answers[6] == "F1.5";
    EXPECT_EQ(count_of(s.lines, " ******************************"), ratio_fixed ? 1 : 0);
    // a given log(alpha) needs no estimate
    EXPECT_EQ(run.out.find("Using alpha_est") == std::string::npos, alpha_fixed);
    ASSERT_FALSE(s.rows.empty());
    for (const Row& r : s.rows) {
      if (c.diameter_fixed) {
        EXPECT_EQ(r.d, 60.0);
      }
      if (ratio_fixed) {
        EXPECT_EQ(r.axratio, 1.5);  // not moved by the moments either
      }
      if (alpha_fixed) {
        EXPECT_EQ(r.ln_alpha, 17.0);
      }
    }
  }
}

TEST(InitialTrial, BuildsTheVectorAndScaledAxesOfEachLayout) {
  // d 100, η 0.02, ratio 1.5, ln α 10; the diameter fixed (step factor 1e-7)
  // and ln α fixed (0) in the last case.
  struct Case {
    const char* layout;
    int nfit;
    real eta_est, s_d, s_a;
    real hyper[4];
    real steps[4];  // the diagonal of the directions
    int ratio_position;
  };
  const Case cases[] = {
      {"eta, d, ratio, ln alpha", 4, 0.02f, 1.0f, 1.0f, {0.02f, 100.0f, 1.5f, 10.0f}, {0.002f, 5.0f, 0.15f, 0.5f}, 2},
      {"d, ratio, ln alpha", 3, 0.0f, 1.0f, 1.0f, {100.0f, 1.5f, 10.0f, 0.0f}, {5.0f, 0.15f, 0.1f, 0.0f}, 1},
      {"eta, d, ln alpha", 3, 0.02f, 1.0f, 1.0f, {0.02f, 100.0f, 10.0f, 0.0f}, {0.002f, 5.0f, 0.1f, 0.0f}, -1},
      {"d, ln alpha", 2, 0.0f, 1.0f, 1.0f, {100.0f, 10.0f, 0.0f, 0.0f}, {5.0f, 0.1f, 0.0f, 0.0f}, -1},
      {"d, ln alpha, both fixed", 2, 0.0f, 1e-7f, 0.0f, {100.0f, 10.0f, 0.0f, 0.0f}, {5e-7f, 0.0f, 0.0f, 0.0f}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const TrialLayout layout{c.nfit, 100.0f, c.eta_est, 1.5f, 10.0f, c.s_d, c.s_a};
    real hyper[4];
    real directions[16];
    EXPECT_EQ(initial_trial(layout, hyper, directions), c.ratio_position);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(hyper[i], c.hyper[i]) << i;
      for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(directions[i + 4 * j], i == j ? c.steps[i] : 0.0f) << i << ", " << j;
      }
    }
  }
}

TEST(Search, StopsWithError5WhenNoWeightGivesAConvergedSolution) {
  ScratchDir dir;
  // a curve without any scattering signal
  std::string curve;
  for (int i = 1; i <= 60; ++i) curve += std::to_string(0.005 * i) + " 0.0 0.01\n";
  dir.write("flat.dat", curve);
  dir.write("inputfile.d", answers_file({"flat.dat"}));
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3],
            " Problem - no usable alpha found.                       Try entering other parameter values");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), " error5");
  for (const char* script : {"plot2.pl", "plot3.pl", "plot5.pl"}) {
    EXPECT_NE(dir.read(script).find("NO USABLE ALPHA/DIAMETER"), std::string::npos) << script;
  }
  EXPECT_FALSE(dir.exists("plot1.pl"));
}

TEST(Search, StopsWithError5WhenTheGivenDiameterCannotBeEvaluated) {
  // With ln alpha given, no weight estimate screens the diameter first: the search
  // itself must refuse to report results of a diameter it could never evaluate.
  for (const char* diameter : {"F0", "-60"}) {
    ScratchDir dir;
    const RunResult run = run_with(dir, "dev_sphere_R30.dat", {"", "", diameter, "", "F15"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 3u) << diameter;
    EXPECT_EQ(lines[lines.size() - 3],
              " Problem - no usable diameter found.                    Try entering other parameter values")
        << diameter;
    EXPECT_EQ(lines[lines.size() - 2], "") << diameter;
    EXPECT_EQ(lines.back(), " error5") << diameter;
    EXPECT_NE(dir.read("plot2.pl").find("NO USABLE ALPHA/DIAMETER"), std::string::npos) << diameter;
    // the summary states the stop instead of results
    EXPECT_EQ(dir.read("parameters.d").rfind(" Run stopped: error5\n", 0), 0u) << diameter;
  }
}

TEST(Search, StopsWithError4WhenAnEvaluationExhaustsTheBudget) {
  ScratchDir dir;
  load_curve("dev_sphere_R30.dat");
  state().data11.iter_limit = 1;
  real x[4] = {60.0f, 17.0f, 0.0f, 0.0f};
  bool stop = false;
  testing::internal::CaptureStdout();
  func(x, stop);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(stop);
  EXPECT_FALSE(search_stop(SearchStatus::kDone));
  const std::optional<RunStop> budget = search_stop(SearchStatus::kBudgetExhausted);
  ASSERT_TRUE(budget);
  testing::internal::CaptureStdout();
  const RunEnded ended = end_run(*budget);
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.stop_word, "error4");
  const std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"( error4 +[0-9]+ +[0-9.E+-]+ +> +1 +90000\.0+ *)")))
      << lines[0];
  for (int k = 1; k <= 5; ++k) {
    const std::string script = "plot" + std::to_string(k) + ".pl";
    EXPECT_NE(dir.read(script).find("Too many iterations or max cpu time."), std::string::npos)
        << script;
  }
}

}  // namespace
