// Averaging of recorded solutions on small hand-made solution tables: evidence
// weights, the common grid, re-gridding (with zeros beyond a short solution and
// the interparticle halves), mean and variance, and per-solution values.
#include "averaging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "evidence.h"
#include "format.h"
#include "run_options.h"

namespace {

constexpr real kTolFloat = 1e-5f;

class AveragingTest : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(&state(), 0, sizeof(AnalysisState)); }
  AnalysisState& st = state();
  real& T(int i, int k) { return st.data3.solutions[k][i]; }

  // A recorded solution of n_pr points with diameter d and log evidence e.
  void record(int k, real d, real log_ev, real chi2, std::initializer_list<real> values) {
    T(row::kDmax, k) = d;
    T(row::kChi2, k) = chi2;
    st.data3.log_ev[k] = log_ev;
    int i = 1;
    for (real v : values) T(i++, k) = v;
  }
};

TEST_F(AveragingTest, WeightsFollowTheEvidenceSharpenedByTheBestChiSquare) {
  // The first of two equal maxima stays the reference: its chi-square 0.5
  // squares every relative evidence.
  record(1, 10.0f, -10.0f, 0.5f, {});
  record(2, 10.0f, -11.0f, 3.0f, {});
  record(3, 10.0f, -10.0f, 7.0f, {});
  EXPECT_EQ(normalise_weights(3), -10.0f);
  const real e2 = std::exp(-2.0f);
  const real sum = 2.0f + e2;
  EXPECT_NEAR(st.data3.log_ev[1], 1.0f / sum, kTolFloat);
  EXPECT_NEAR(st.data3.log_ev[2], e2 / sum, kTolFloat);
  EXPECT_NEAR(st.data3.log_ev[3], 1.0f / sum, kTolFloat);
}

TEST_F(AveragingTest, ChiSquareOfTheReferenceIsLimitedToAHundredth) {
  record(1, 10.0f, -10.0f, 0.001f, {});  // limited to 0.01: exponent 100
  record(2, 10.0f, -10.01f, 1.0f, {});
  normalise_weights(2);
  const real w2 = std::pow(std::exp(-0.01f), 100.0f);
  EXPECT_NEAR(st.data3.log_ev[1], 1.0f / (1.0f + w2), 1e-4f);
  EXPECT_NEAR(st.data3.log_ev[2], w2 / (1.0f + w2), 1e-4f);
}

TEST_F(AveragingTest, CommonGridSizeAndReach) {
  struct Case {
    int n_pr, n;
  };
  for (const Case c : {Case{50, 60}, Case{20, 24}, Case{5, 6}}) {
    std::memset(&state(), 0, sizeof(AnalysisState));
    st.data3.n_pr = c.n_pr;
    record(1, 50.0f, 0.0f, 1.0f, {});
    record(2, 40.0f, 0.0f, 1.0f, {});
    st.data3.log_ev[1] = 0.7f;  // weights: the heaviest sets the reach
    st.data3.log_ev[2] = 0.3f;
    ASSERT_EQ(make_common_grid(2), c.n) << c.n_pr;
    EXPECT_FLOAT_EQ(st.data1.d_max, 60.0f);
    EXPECT_FLOAT_EQ(st.data3.r[c.n], 60.0f);
    EXPECT_FLOAT_EQ(st.data3.r[1], 60.0f / c.n);
    // Both extended halves at 6j·d/n.
    EXPECT_FLOAT_EQ(st.data3.r[c.n + 1], 6.0f * 60.0f / c.n);
    EXPECT_FLOAT_EQ(st.data3.r[c.n + c.n / 2 + 1], 6.0f * 60.0f / c.n);
  }
}

TEST_F(AveragingTest, EqualWeightsLetTheLaterSolutionSetTheReach) {
  st.data3.n_pr = 5;
  record(1, 10.0f, 0.5f, 1.0f, {});
  record(2, 20.0f, 0.5f, 1.0f, {});
  make_common_grid(2);
  EXPECT_FLOAT_EQ(st.data1.d_max, 24.0f);
}

// n_pr = 5: heaviest diameter 10 gives the common grid r = 2, 4, … 12 (n = 6)
// and the extended halves at 12, 24, 36.
class RegridTest : public AveragingTest {
 protected:
  void SetUp() override {
    AveragingTest::SetUp();
    st.data3.n_pr = 5;
    // p(r) rows 1 … 5, excluded-volume rows 6 … 7, structure rows 8 … 10.
    record(1, 10.0f, 0.0f, 1.0f, {1, 2, 3, 4, 5, 60, 70, 80, 90, 100});
    record(2, 5.0f, 0.0f, 1.0f, {10, 20, 30, 40, 50});
    record(3, 7.5f, 0.0f, 1.0f, {3, 6, 9, 12, 15});
    T(0, 1) = 4.0f;
    st.data3.log_ev[1] = 0.6f;
    st.data3.log_ev[2] = 0.2f;
    st.data3.log_ev[3] = 0.2f;
    n = make_common_grid(3);
    regrid_solutions(3, n);
  }
  int n = 0;
};

TEST_F(RegridTest, SolutionOnTheCommonSpacingKeepsItsValuesAndFallsToZeroAfterItsEnd) {
  ASSERT_EQ(n, 6);
  const real want[] = {1, 2, 3, 4, 5, 0};
  for (int l = 1; l <= 6; ++l) EXPECT_NEAR(T(l, 1), want[l - 1], kTolFloat) << l;
  // Row 0: background level 0.1·f(0)·dr with dr = 10/5.
  EXPECT_NEAR(T(0, 1), 0.8f, kTolFloat);
}

TEST_F(RegridTest, ShortSolutionContributesZerosBeyondItsDiameter) {
  // dr = 1: its points sit at 1 … 5; r = 6 is the end of the last interval.
  const real want[] = {20, 40, 0, 0, 0, 0};
  for (int l = 1; l <= 6; ++l) EXPECT_NEAR(T(l, 2), want[l - 1], kTolFloat) << l;
}

TEST_F(RegridTest, OffGridSolutionIsInterpolatedLinearly) {
  // dr = 1.5: points at 1.5, 3, 4.5, 6, 7.5 with values 3, 6, 9, 12, 15; then 0 at
  // 9, so r = 8 lies on the falling last interval and r = 10 beyond it.
  const real want[] = {4, 8, 12, 10, 0, 0};
  for (int l = 1; l <= 6; ++l) EXPECT_NEAR(T(l, 3), want[l - 1], 1e-4f) << l;
}

TEST_F(RegridTest, InterparticleHalvesMoveToTheExtendedGrid) {
  // Unknowns at 6·dr = 12, 24 (excluded volume) and 12, 24, 36 (structure).
  const real want[] = {60, 70, 0, 80, 90, 100};
  for (int l = 7; l <= 12; ++l) EXPECT_NEAR(T(l, 1), want[l - 7], 1e-4f) << l;
  // Solutions without interparticle part stay zero there.
  for (int l = 7; l <= 12; ++l) EXPECT_EQ(T(l, 2), 0.0f) << l;
}

TEST_F(RegridTest, MeanAndVarianceAreWeightedOverTheColumns) {
  mean_and_variance(3, n);
  const real* f = st.data7.f;
  // l = 2: values 2, 40, 8 with weights 0.6, 0.2, 0.2.
  const real mean = 0.6f * 2.0f + 0.2f * 40.0f + 0.2f * 8.0f;
  const real var = 0.6f * (2.0f - mean) * (2.0f - mean) + 0.2f * (40.0f - mean) * (40.0f - mean) +
                   0.2f * (8.0f - mean) * (8.0f - mean);
  EXPECT_NEAR(f[2], mean, 1e-4f);
  EXPECT_NEAR(f[1001 + 2], var, 1e-2f);
  EXPECT_NEAR(f[7], 0.6f * 60.0f, 1e-4f);
}

TEST_F(AveragingTest, PerSolutionValuesOnTheCommonGrid) {
  // Common grid n = 4 over d_max = 8: r = 2, 4, 6, 8; halves at 12.
  st.data3.n_pr = 4;
  st.data1.d_max = 8.0f;
  for (int l = 1; l <= 4; ++l) st.data3.r[l] = 2.0f * l;
  st.data3.r[5] = st.data3.r[7] = 12.0f;
  st.data3.r[6] = st.data3.r[8] = 24.0f;
  // One p(r) point at r = 4: Rg² = 0.5·r², moment ratio 1 (a sphere-like value).
  T(0, 1) = 0.5f;  // background level
  T(2, 1) = 3.0f;
  T(5, 1) = -0.4f;
  real i0[2] = {0.0f, 0.0f};
  // I(0) is the area under p(r); the classic sum also holds the background level times the
  // grid spacing.
  struct ClassicSolver {
    ClassicSolver() { run_options().solver = SolverMode::classic; }
    ~ClassicSolver() { run_options().solver = SolverMode::converged; }
  };
  {
    ClassicSolver classic;
    per_solution_values(1, i0);
    EXPECT_NEAR(i0[1], 2.0f * (0.5f + 3.0f), kTolFloat);
  }
  per_solution_values(1, i0);
  EXPECT_NEAR(i0[1], 2.0f * 3.0f, kTolFloat);
  EXPECT_NEAR(T(row::kRg, 1), std::sqrt(8.0f), kTolFloat);
  EXPECT_EQ(T(row::kOne, 1), 1.0f);
  EXPECT_EQ(T(row::kProlateRatio, 1), pro(1.0f));
  EXPECT_EQ(T(row::kOblateRatio, 1), obl(1.0f));
  // −b_n/b_m = −0.125·12·(−0.4)/(2·3)
  EXPECT_NEAR(T(row::kExclRatio, 1), 0.1f, kTolFloat);
}

TEST_F(AveragingTest, WeightedMeansAndSpreadsOfTheParameterRows) {
  st.data3.log_ev[1] = 0.25f;
  st.data3.log_ev[2] = 0.75f;
  T(row::kDmax, 1) = 50.0f;
  T(row::kDmax, 2) = 54.0f;
  T(row::kRg, 1) = 20.0f;
  T(row::kRg, 2) = 20.0f;
  const real i0[3] = {0.0f, 1.0f, 3.0f};
  AveragedResults res{};
  weighted_means(2, i0, res, nullptr);
  EXPECT_NEAR(res.d.mean, 53.0f, kTolFloat);
  EXPECT_NEAR(res.d.spread, std::sqrt(0.25f * 9.0f + 0.75f * 1.0f), kTolFloat);
  EXPECT_FLOAT_EQ(st.data1.d_max, 53.0f);
  EXPECT_NEAR(res.rg.spread, 0.0f, kTolFloat);
  EXPECT_NEAR(res.i0.mean, 2.5f, kTolFloat);
}

TEST_F(AveragingTest, ASolutionWithoutWeightLeavesTheMeansDefinedThoughItsPrVanishes) {
  // The second solution is far too short for the common grid (d = 0.5 against
  // r = 2 … 12): its p(r) is 0 there, so its Rg and shape ratios are 0/0.
  st.data3.n_pr = 5;
  record(1, 10.0f, 0.0f, 1.0f, {1, 2, 3, 4, 5});
  record(2, 0.5f, -1000.0f, 1.0f, {1, 1, 1, 1, 1});
  normalise_weights(2);
  ASSERT_EQ(st.data3.log_ev[2], 0.0f);
  const int n = make_common_grid(2);
  regrid_solutions(2, n);
  st.data3.n_pr = n;
  st.data1.n_extra = n;
  real i0[3] = {0.0f, 0.0f, 0.0f};
  per_solution_values(2, i0);
  ASSERT_TRUE(std::isnan(T(row::kRg, 2)));
  AveragedResults res{};
  weighted_means(2, i0, res, nullptr);
  struct Case {
    const char* name;
    MeanSpread value;
    int row;
  };
  for (const Case& c : {Case{"Rg", res.rg, row::kRg}, Case{"pro", res.pro, row::kProlateRatio},
                        Case{"obl", res.obl, row::kOblateRatio},
                        Case{"volume-fraction integral", res.excl, row::kExclRatio}}) {
    EXPECT_NEAR(c.value.mean, T(c.row, 1), kTolFloat) << c.name;
    EXPECT_EQ(c.value.spread, 0.0f) << c.name;
  }
}

TEST_F(AveragingTest, WithoutErrorCalculationTheSearchSolutionsAreAveraged) {
  st.data8.error_calc = 'N';
  st.data3.n_sol = 31;
  for (int k = 1; k <= 30; ++k) T(row::kDmax, k) = 50.0f;
  ErrorPhaseSetup setup{};
  setup.n_search = 30;
  const ExtraSolutions extra = extra_solutions(setup);
  EXPECT_EQ(extra.total, 30);
  EXPECT_EQ(extra.n_calc, 30);
  EXPECT_FALSE(extra.stop);
}

TEST_F(AveragingTest, AWrappedRecordingAveragesFullColumnsNotTheWrappedCount) {
  // 1003 evaluations: columns 1 … 3 were overwritten, n_sol is 4 again and
  // column 4 still holds an earlier solution.
  st.data8.error_calc = 'N';
  st.data3.n_sol = 4;
  for (int k = 1; k <= cap::kMaxSolutions; ++k) T(row::kDmax, k) = 50.0f;
  ErrorPhaseSetup setup{};
  setup.n_search = 3;
  const ExtraSolutions extra = extra_solutions(setup);
  EXPECT_EQ(extra.total, 990);
  EXPECT_EQ(extra.n_calc, cap::kMaxSolutions);
}

TEST_F(AveragingTest, AFailedLastEvaluationAfterTheWrapLeavesItsOldColumnWithoutWeight) {
  // 1003 evaluations, the last of which failed: its slot 4 had its log
  // evidence cleared to 0, but column 4 still holds an earlier solution with
  // a log evidence of -204. Column 1 (-201) is the most probable.
  for (int k = 1; k <= cap::kMaxSolutions; ++k) {
    record(k, k == 1 ? 60.0f : 50.0f, -200.0f - static_cast<real>(k), 1.0f, {});
    T(row::kNegLogEv, k) = -st.data3.log_ev[k];
  }
  T(row::kDmax, 4) = 40.0f;
  st.data8.error_calc = 'N';
  st.data8.nfit = 2;
  st.data3.n_pr = 5;
  st.data3.n_sol = 4;
  real x[4] = {-5.0f, 17.0f, 0.0f, 0.0f};
  bool stop = false;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(func(x, stop), kImpossibleDiameter);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(st.data3.log_ev[4], 0.0f);
  ASSERT_EQ(st.data3.n_sol, 4);

  ErrorPhaseSetup setup{};
  setup.n_search = 3;
  const ExtraSolutions extra = extra_solutions(setup);
  ASSERT_EQ(extra.total, 990);
  EXPECT_EQ(normalise_weights(extra.total), -201.0f);
  const real* w = st.data3.log_ev;
  EXPECT_EQ(w[4], 0.0f);
  // w(k) ∝ exp(1 − k) over the other columns.
  const real e = std::exp(-1.0f);
  const real sum = 1.0f / (1.0f - e) - e * e * e;  // all k ≠ 4
  EXPECT_NEAR(w[1], 1.0f / sum, kTolFloat);
  EXPECT_NEAR(w[5], e * e * e * e / sum, kTolFloat);
  make_common_grid(extra.total);
  EXPECT_FLOAT_EQ(st.data1.d_max, 72.0f);  // 1.2 times the diameter of column 1
}

TEST_F(AveragingTest, OnlyALogEvidenceClearedUnderAnOlderSolutionLosesItsWeight) {
  struct Case {
    const char* name;
    real neg_log_ev_row;  // minus log evidence kept in the column
    real want_weight;     // weight of the column whose log_ev is 0
  };
  for (const Case& c : {Case{"cleared under a solution of -150", 150.0f, 0.0f},
                        Case{"a solution whose log evidence is exactly 0", -0.0f, 1.0f}}) {
    SCOPED_TRACE(c.name);
    std::memset(&st, 0, sizeof(AnalysisState));
    record(1, 50.0f, -150.0f, 1.0f, {});
    T(row::kNegLogEv, 1) = 150.0f;
    record(2, 50.0f, 0.0f, 1.0f, {});
    T(row::kNegLogEv, 2) = c.neg_log_ev_row;
    normalise_weights(2);
    EXPECT_EQ(st.data3.log_ev[2], c.want_weight);
    EXPECT_EQ(st.data3.log_ev[1], 1.0f - c.want_weight);
  }
}

TEST_F(AveragingTest, FailedRandomDrawsHalveTheSpreadFactorAndStillCount) {
  // A zero diameter makes every evaluation impossible (1e9) and records nothing.
  st.data8.error_calc = 'Y';
  st.data8.nfit = 2;
  st.data8.n_err = 12;
  st.data3.n_sol = 1;
  ErrorPhaseSetup setup{};
  setup.hyper[0] = 0.0f;
  setup.hyper[1] = 10.0f;
  setup.d_position = 1;
  setup.alpha_position = 2;
  setup.d_step_factor = 1.0f;
  setup.alpha_step_factor = 1.0f;
  ::testing::internal::CaptureStdout();
  const ExtraSolutions extra = extra_solutions(setup);
  std::istringstream out(::testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string l; std::getline(out, l);) {
    if (l.rfind(" Problem!!", 0) != 0) lines.push_back(l);
  }
  // 3·0.5^k for the twelve draws; only the last falls to 0.001 or below.
  std::vector<std::string> want = {"  Calculating errors in          12  points",
                                   "  using          12  points"};
  real xmult = 3.0f;
  for (int k = 1; k <= 12; ++k) {
    xmult *= 0.5f;
    want.push_back(FreeLine().text("xmult reduced to ").real(xmult).str());
  }
  want.insert(want.end(), {"", " Error in calculation of errors!", FreeLine().real(xmult).str()});
  EXPECT_EQ(lines, want);
  EXPECT_EQ(extra.total, 0);  // nothing was recorded
  EXPECT_EQ(extra.n_calc, 22);
  EXPECT_FALSE(extra.stop);
}

TEST(FifthDraw, UsesTheSpreadOfLnAlphaSoThatAFixedValueStaysFixed) {
  const real free_alpha[4] = {0.1f, 0.1f, 0.0f, 0.0f};
  const real fixed_alpha[4] = {0.1f, 0.0f, 0.0f, 0.0f};
  EXPECT_EQ(fifth_draw_spread(free_alpha, 2), 0.1f);
  EXPECT_EQ(fifth_draw_spread(fixed_alpha, 2), 0.0f);
}

}  // namespace
