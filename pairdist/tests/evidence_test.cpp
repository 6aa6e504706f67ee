// Evidence evaluation `func` on the bundled sphere curve (R = 30 Å, 120 points):
// known rows of an independent model, the decoding of the trial vector, the
// soft limits, the penalty, recording and its wrap, the budget stop, the
// axial-ratio step and the parameter rows at the largest solution size.
#include "evidence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "evidence_fixture.h"
#include "run_options.h"

namespace {

constexpr real kTolFloat = 1e-5f;

// One row of the iteration table, read back from its fixed columns.
struct TableRow {
  int n_it;
  real d;
  real ln_alpha;
  real chi2;
  real axratio;
  real check;
  real neg_log_ev;
};

TableRow parse_row(const std::string& line) {
  EXPECT_EQ(line.size(), 71u) << line;
  return {std::stoi(line.substr(1, 4)),   std::stof(line.substr(6, 6)),
          std::stof(line.substr(13, 10)), std::stof(line.substr(24, 10)),
          std::stof(line.substr(35, 7)),  std::stof(line.substr(44, 7)),
          std::stof(line.substr(61, 10))};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

int count_of(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines) n += l == line ? 1 : 0;
  return n;
}

// Evaluates x and returns the printed lines.
std::vector<std::string> evaluate(real x[4], real& value, bool& stop) {
  testing::internal::CaptureStdout();
  value = func(x, stop);
  return lines_of(testing::internal::GetCapturedStdout());
}

// The rows of the independent model come from the relaxed sweeps: these cases
// run the classic solver.
class Func : public testing::Test {
 protected:
  void SetUp() override {
    load_curve("dev_sphere_R30.dat");
    run_options().solver = SolverMode::classic;
  }
  void TearDown() override { run_options().solver = SolverMode::converged; }
};

TEST_F(Func, MatchesAnIndependentModelAtFixedHyperparameters) {
  // Rows of an independent implementation (d, ln α; iterations, χ²/N, check,
  // minus log evidence). The converged row agrees closely; the row that runs to
  // the iteration limit only to a few per cent.
  struct Case {
    real d, ln_alpha;
    int n_it;
    real chi2, check, neg_log_ev, rel_tol;
  };
  for (const Case& c : {Case{60.0f, 17.0f, 489, 5.0302f, 0.9990f, 547.4f, 1e-3f},
                        Case{60.0f, 14.0f, 1000, 1.1287f, 0.9554f, 3950.0f, 3e-2f}}) {
    SCOPED_TRACE(c.ln_alpha);
    load_curve("dev_sphere_R30.dat");
    real x[4] = {c.d, c.ln_alpha, 0.0f, 0.0f};
    real value = 0.0f;
    bool stop = false;
    const std::vector<std::string> lines = evaluate(x, value, stop);
    ASSERT_EQ(lines.size(), 1u);
    const TableRow row = parse_row(lines[0]);
    EXPECT_NEAR(row.n_it, c.n_it, 2);
    EXPECT_NEAR(row.d, c.d, 0.005f);
    EXPECT_NEAR(row.ln_alpha, c.ln_alpha, 5e-5f);
    EXPECT_NEAR(row.chi2, c.chi2, c.rel_tol * c.chi2);
    EXPECT_NEAR(row.check, c.check, c.rel_tol);
    EXPECT_NEAR(value, c.neg_log_ev, c.rel_tol * c.neg_log_ev);
    EXPECT_NEAR(row.neg_log_ev, value, 0.05f);
    EXPECT_FALSE(stop);
  }
}

TEST_F(Func, DecodesTheTrialVectorByTheNumberOfFittedHyperparameters) {
  struct Case {
    const char* layout;
    int nfit;
    real eta_est;
    real x[4];
    real d, ln_alpha, eta, axratio;  // as used; axratio 1.3 is the state's own
    real x1_after;                   // x[1] after the call
  };
  const Case cases[] = {
      {"eta, d, ratio, ln alpha", 4, 0.02f, {0.03f, 60.0f, 1.5f, 17.0f}, 60.0f, 17.0f, 0.03f, 1.5f, 60.0f},
      {"eta, d, ln alpha", 3, 0.02f, {0.03f, 60.0f, 17.0f, 0.0f}, 60.0f, 17.0f, 0.03f, 1.3f, 60.0f},
      // a tiny estimate is still a fitted volume fraction
      {"tiny eta, d, ln alpha", 3, 5e-7f, {5e-7f, 60.0f, 17.0f, 0.0f}, 60.0f, 17.0f, 5e-7f, 1.3f, 60.0f},
      {"d, ratio, ln alpha", 3, 0.0f, {60.0f, 1.5f, 17.0f, 0.0f}, 60.0f, 17.0f, 1e-8f, 1.5f, 1.5f},
      // the ratio is clamped to 20 in the caller's vector, then folded below 20
      {"d, ratio above 20, ln alpha", 3, 0.0f, {60.0f, 25.0f, 17.0f, 0.0f}, 60.0f, 17.0f, 1e-8f, 19.98f, 20.0f},
      {"d, ratio below 0.05, ln alpha", 3, 0.0f, {60.0f, 0.01f, 17.0f, 0.0f}, 60.0f, 17.0f, 1e-8f, 0.05005f, 0.05f},
      {"d, ln alpha", 2, 0.0f, {60.0f, 17.0f, 0.0f, 0.0f}, 60.0f, 17.0f, 1e-8f, 1.3f, 17.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    load_curve("dev_sphere_R30.dat");
    state().data5.axratio = 1.3f;
    if (c.eta_est != 0.0f) {
      with_volume_fraction(c.eta_est, c.nfit);
    } else {
      state().data8.nfit = c.nfit;
    }
    real x[4] = {c.x[0], c.x[1], c.x[2], c.x[3]};
    real value = 0.0f;
    bool stop = false;
    const std::vector<std::string> lines = evaluate(x, value, stop);
    const AnalysisState& s = state();
    const real* column = s.data3.solutions[1];
    EXPECT_FLOAT_EQ(column[row::kDmax], c.d);
    EXPECT_FLOAT_EQ(column[row::kLnAlpha], c.ln_alpha);
    EXPECT_NEAR(column[row::kAxratio], c.axratio, kTolFloat);
    EXPECT_FLOAT_EQ(s.data1.eta, c.eta);
    EXPECT_FLOAT_EQ(x[1], c.x1_after);
    EXPECT_FLOAT_EQ(column[row::kNegLogEv], value);
    EXPECT_EQ(s.data3.n_sol, 2);
    // "eta > 0.00001" once per call, only with a volume fraction above 1e-5
    EXPECT_EQ(count_of(lines, " eta > 0.00001"), c.eta > 1e-5f ? 1 : 0);
  }
}

TEST_F(Func, FoldsVolumeFractionAndAxialRatioBackIntoRange) {
  struct Case {
    real eta_in, ratio_in;
    real eta_used, ratio_used;
  };
  for (const Case& c : {Case{0.7f, 1.5f, 0.4507f, 1.5f}, Case{-0.01f, 1.5f, 0.01f, 1.5f},
                        Case{0.02f, 30.0f, 0.02f, 19.97f}, Case{0.02f, 0.01f, 0.02f, 0.05001f}}) {
    SCOPED_TRACE(testing::Message() << c.eta_in << ", " << c.ratio_in);
    load_curve("dev_sphere_R30.dat");
    with_volume_fraction(0.02f, 4);
    real x[4] = {c.eta_in, 60.0f, c.ratio_in, 17.0f};
    real value = 0.0f;
    bool stop = false;
    evaluate(x, value, stop);
    EXPECT_NEAR(state().data1.eta, c.eta_used, kTolFloat);
    EXPECT_NEAR(state().data5.axratio, c.ratio_used, kTolFloat);
  }
}

TEST(UnconvergedLogEvidence, MakesEitherSignLessProbable) {
  struct Case {
    real e, penalised;
  };
  for (const Case& c : {Case{-200.0f, -6000.0f}, Case{50.0f, 50.0f / 30.0f}, Case{0.0f, 0.0f}}) {
    EXPECT_FLOAT_EQ(unconverged_log_evidence(c.e), c.penalised) << c.e;
  }
}

TEST_F(Func, RecordsTheUnconvergedSolutionWithItsPenalisedLogEvidence) {
  real x[4] = {60.0f, 14.0f, 0.0f, 0.0f};  // runs to the iteration limit
  real value = 0.0f;
  bool stop = false;
  evaluate(x, value, stop);
  const Data3& d3 = state().data3;
  EXPECT_LT(d3.solutions[1][row::kCheck], state().data10.conv_threshold);
  EXPECT_FLOAT_EQ(d3.log_ev[1], -value);
  EXPECT_GT(value, 1000.0f);  // the penalty: about 30 times a log evidence near -130
}

TEST_F(Func, RecordsTheSolutionAndWrapsAfterOneThousand) {
  AnalysisState& s = state();
  s.data3.n_sol = 1000;
  real x[4] = {60.0f, 17.0f, 0.0f, 0.0f};
  real value = 0.0f;
  bool stop = false;
  const std::vector<std::string> lines = evaluate(x, value, stop);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], " Error - too slow convergence => too many files");
  EXPECT_EQ(lines[2], " Erasing first estimates  => max 1000 solutions");
  EXPECT_EQ(s.data3.n_sol, 1);
  const real* column = s.data3.solutions[1000];
  EXPECT_FLOAT_EQ(column[row::kDmax], 60.0f);
  EXPECT_FLOAT_EQ(column[row::kChi2], s.data2.chi2_red);
  EXPECT_FLOAT_EQ(column[row::kCheck], s.data10.check);
  EXPECT_FLOAT_EQ(s.data3.log_ev[1000], -value);
  for (int j = 1; j <= s.data3.n_pr; ++j) EXPECT_EQ(column[j], s.data7.f[j]) << j;
  EXPECT_GT(column[row::kGoodParams], 1.0f);  // a smooth sphere: a handful of good parameters
  EXPECT_LT(column[row::kGoodParams], 50.0f);
}

TEST_F(Func, KeepsTheBestVectorFromTheSecondRecordedSolutionOn) {
  real x[4] = {60.0f, 17.0f, 0.0f, 0.0f};
  real value = 0.0f;
  bool stop = false;
  evaluate(x, value, stop);
  EXPECT_EQ(state().data16.best_hyper[0], 0.0f);
  x[0] = 58.0f;
  evaluate(x, value, stop);
  EXPECT_EQ(state().data16.best_hyper[0], 58.0f);
  EXPECT_EQ(state().data16.best_neg_ev, value);
}

TEST_F(Func, RejectsAnImpossibleDiameterWithoutRecording) {
  AnalysisState& s = state();
  s.data3.log_ev[1] = 7.0f;
  real x[4] = {-5.0f, 17.0f, 0.0f, 0.0f};
  real value = 0.0f;
  bool stop = false;
  const std::vector<std::string> lines = evaluate(x, value, stop);
  EXPECT_EQ(value, kImpossibleDiameter);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(" Problem!! Diameter = ", 0), 0u) << lines[0];
  EXPECT_EQ(s.data1.d_trial, 5.0f);
  EXPECT_EQ(s.data3.log_ev[1], 0.0f);
  EXPECT_EQ(s.data3.n_sol, 1);
}

TEST_F(Func, AsksToStopWhenTheBudgetIsExhaustedAndRecordsNothing) {
  struct Case {
    const char* budget;
    int iter_limit;
    real max_seconds;
  };
  for (const Case& c : {Case{"inner iterations", 1, 90000.0f}, Case{"seconds", 8000000, 0.0f}}) {
    SCOPED_TRACE(c.budget);
    load_curve("dev_sphere_R30.dat");
    AnalysisState& s = state();
    s.data11.iter_limit = c.iter_limit;
    s.cputime.max_seconds = c.max_seconds;
    real x[4] = {60.0f, 17.0f, 0.0f, 0.0f};
    real value = 0.0f;
    bool stop = false;
    evaluate(x, value, stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(s.data3.n_sol, 1);
    EXPECT_EQ(s.data3.solutions[1][row::kDmax], 0.0f);
    const std::string line = budget_stop_line();
    EXPECT_EQ(line.rfind(" error4", 0), 0u) << line;
    EXPECT_NE(line.find(" > "), std::string::npos) << line;
    EXPECT_NE(line.find(std::to_string(s.data11.iter_total)), std::string::npos) << line;
  }
}

TEST_F(Func, UpdatesTheAxialRatioFromTheMomentsOnlyWhenTheSearchAllowsIt) {
  // A sphere's p(r) suggests a ratio near 1 (0.8 … 1.4 with the noise): a
  // quarter of the way from 2 lies between 1.70 and 1.85.
  struct Case {
    const char* when;
    int skip;
    int n_sol;
    char ratio_mode;
    int nfit;
    bool updates;
  };
  const Case cases[] = {
      {"search under way", 0, 10, 'M', 2, true},
      {"ratio step skipped", 1, 10, 'M', 2, false},
      {"beyond solution 250", 0, 300, 'M', 2, false},
      {"ratio fitted by no moments", 0, 10, 'N', 2, false},
      {"four hyperparameters", 0, 10, 'M', 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    load_curve("dev_sphere_R30.dat");
    AnalysisState& s = state();
    s.data16.skip_ratio_update = c.skip;
    s.data3.n_sol = c.n_sol;
    s.data8.ratio_mode = c.ratio_mode;
    s.data5.axratio = 2.0f;
    real x2[4] = {60.0f, 17.0f, 0.0f, 0.0f};
    real x4[4] = {1e-8f, 60.0f, 2.0f, 17.0f};
    if (c.nfit == 4) with_volume_fraction(0.0f, 4);
    real value = 0.0f;
    bool stop = false;
    evaluate(c.nfit == 4 ? x4 : x2, value, stop);
    if (c.updates) {
      EXPECT_GT(s.data5.axratio, 1.70f);
      EXPECT_LT(s.data5.axratio, 1.85f);
      EXPECT_EQ(s.data5.axratio_old, 2.0f);
    } else {
      EXPECT_EQ(s.data5.axratio, 2.0f);
    }
  }
}

TEST_F(Func, TheLargestSolutionWithAVolumeFractionLeavesTheParameterRowsIntact) {
  // The dialogue's largest p(r) size, doubled by the classic solver's interparticle
  // unknowns, must end below the parameter rows of the solution column.
  AnalysisState& s = state();
  s.data3.n_pr = cap::kMaxPr;
  with_volume_fraction(0.02f, 3);
  real* column = s.data3.solutions[1];
  const int untouched[] = {row::kOblateRatio, row::kGoodParams, row::kOne, row::kRg,
                           row::kExclRatio, row::kProlateRatio, 1000};
  for (int r : untouched) column[r] = -123.0f;
  real x[4] = {0.02f, 60.0f, 17.0f, 0.0f};
  real value = 0.0f;
  bool stop = false;
  evaluate(x, value, stop);
  ASSERT_FALSE(stop);
  ASSERT_EQ(s.data3.n_sol, 2);
  EXPECT_LT(cap::kMaxPr + s.data1.n_extra, cap::kFirstParamRow);
  for (int r : untouched) EXPECT_EQ(column[r], -123.0f) << "row " << r;
  EXPECT_EQ(column[row::kDmax], 60.0f);
  EXPECT_EQ(column[row::kLnAlpha], 17.0f);
  EXPECT_EQ(column[row::kNegLogEv], value);
  EXPECT_EQ(column[cap::kMaxPr + s.data1.n_extra], s.data7.f[cap::kMaxPr + s.data1.n_extra]);
}

TEST(MomentRatio, ProlateAndOblateEstimatesAtTheirBranchLimits) {
  struct Case {
    real x, pro, obl;
  };
  for (const Case& c : {Case{1.3f, 0.9997057f, 1.0049299f}, Case{1.4003198f, 0.9997057f, 1.0049299f},
                        Case{1.8f, 1.0f + 1.603f * std::pow(0.4f, 4.594f) + 3.1702f * (1.8f - 1.30244f), 0.1f}}) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(pro(c.x), c.pro);
    EXPECT_FLOAT_EQ(obl(c.x), c.obl);
  }
  // both estimates are continuous where their middle branch begins
  EXPECT_NEAR(pro(1.4004f), 0.9997057f, 0.02f);
  EXPECT_NEAR(obl(1.4004f), 1.0049299f, 0.2f);
}

}  // namespace
