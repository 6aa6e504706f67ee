// Regularisation-weight estimate `alpha_e` on the bundled sphere curve: the
// grid it evaluates, the point it chooses and what it reports.
#include "alpha_estimate.h"

#include <gtest/gtest.h>

#include <string>

#include "evidence_fixture.h"

namespace {

constexpr real kConverged = 0.999f;  // convergence threshold of the smoothness prior

TEST(AlphaEstimate, WithAGivenDiameterTriesEighteenWeightsAndReportsTheBestConvergedPlusHalf) {
  load_curve("dev_sphere_R30.dat");
  AnalysisState& s = state();
  s.data6.dmax_est = 60.0f;
  real x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int flag = 1;
  testing::internal::CaptureStdout();
  const AlphaEstimateStatus status = alpha_e(x, flag);
  const std::string out = testing::internal::GetCapturedStdout();

  ASSERT_EQ(status, AlphaEstimateStatus::kFound);
  EXPECT_EQ(flag, 2);
  ASSERT_EQ(s.data3.n_sol, 19);  // 18 evaluations recorded
  // The best converged grid point, read from the solution table (later ties win).
  int best = 0;
  int unconverged = 0;
  for (int k = 1; k <= 18; ++k) {
    const real* column = s.data3.solutions[k];
    EXPECT_EQ(column[row::kDmax], 60.0f);
    EXPECT_EQ(column[row::kLnAlpha], static_cast<real>(-6 + 2 * (k - 1)));
    if (column[row::kCheck] < kConverged) {
      ++unconverged;
      continue;
    }
    if (best == 0 || column[row::kNegLogEv] <= s.data3.solutions[best][row::kNegLogEv]) best = k;
  }
  ASSERT_GT(best, 0);
  EXPECT_GT(unconverged, 0);  // the grid holds points that must not be chosen
  const real chosen = s.data3.solutions[best][row::kLnAlpha];
  EXPECT_EQ(x[1], chosen + 0.5f);
  EXPECT_EQ(x[0], 60.0f);
  EXPECT_NE(out.find(" Using alpha_est = "), std::string::npos) << out;
  EXPECT_NE(out.find(" and d_max = "), std::string::npos) << out;
}

TEST(AlphaEstimate, PutsTheDiameterWhereTheEvidenceReadsIt) {
  struct Case {
    int nfit;
    real eta_est;
    int position;
  };
  for (const Case& c : {Case{4, 0.02f, 1}, Case{3, 0.02f, 1}, Case{3, 0.0f, 0}, Case{2, 0.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << "nfit " << c.nfit << ", eta " << c.eta_est);
    state().data8.nfit = c.nfit;
    state().data6.eta_est = c.eta_est;
    EXPECT_EQ(diameter_position(), c.position);
  }
}

TEST(AlphaEstimate, ReportsNoUsableAlphaWhenNoGridPointConverges) {
  // Without any scattering signal no weight gives a converged solution.
  load_curve("dev_sphere_R30.dat");
  AnalysisState& s = state();
  for (int i = 1; i <= s.data4.n_data; ++i) s.data3.iq[i] = 0.0f;
  s.data6.dmax_est = 60.0f;
  real x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int flag = 1;
  testing::internal::CaptureStdout();
  const AlphaEstimateStatus status = alpha_e(x, flag);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, AlphaEstimateStatus::kNoUsableAlpha);
  EXPECT_EQ(flag, 2);
  EXPECT_NE(out.find("\n Problem - no usable alpha found.                       "
                     "Try entering other parameter values\n\n"),
            std::string::npos)
      << out;
}

TEST(AlphaEstimate, NeverChoosesADiameterThatTheEvidenceRejects) {
  // Every grid diameter lies outside 1e-20 … 1e20: no solution is computed,
  // so no grid point may pass for converged on a check left from before.
  struct Case {
    real dmax_est;
    int flag;
  };
  for (const Case& c : {Case{0.0f, 1}, Case{-60.0f, 0}, Case{1e21f, 0}}) {
    SCOPED_TRACE(testing::Message() << "diameter estimate " << c.dmax_est << ", flag " << c.flag);
    load_curve("dev_sphere_R30.dat");
    AnalysisState& s = state();
    s.data6.dmax_est = c.dmax_est;
    real x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int flag = c.flag;
    testing::internal::CaptureStdout();
    const AlphaEstimateStatus status = alpha_e(x, flag);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, AlphaEstimateStatus::kNoUsableAlpha);
    EXPECT_EQ(out.find(" Using alpha_est = "), std::string::npos) << out;
    EXPECT_NE(out.find(" Problem - no usable alpha found."), std::string::npos) << out;
    EXPECT_EQ(s.data3.n_sol, 1);
  }
}

TEST(AlphaEstimate, StopsAtOnceWhenAnEvaluationExhaustsTheBudget) {
  load_curve("dev_sphere_R30.dat");
  AnalysisState& s = state();
  s.data6.dmax_est = 60.0f;
  s.data11.iter_limit = 1;
  real x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int flag = 0;
  testing::internal::CaptureStdout();
  const AlphaEstimateStatus status = alpha_e(x, flag);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, AlphaEstimateStatus::kBudgetExhausted);
  EXPECT_EQ(s.data3.n_sol, 1);
}

}  // namespace
