// The analysis state starts zero-filled.
#include <gtest/gtest.h>

#include "state.h"

TEST(AnalysisState, StartsZeroFilled) {
  const AnalysisState& s = state();
  EXPECT_EQ(s.data3.n_sol, 0);
  EXPECT_EQ(s.data25.smear_power, 0.0f);
  EXPECT_EQ(s.data7.f[1001], 0.0f);
  for (real v : s.data16.best_hyper) EXPECT_EQ(v, 0.0f);
}

TEST(AnalysisStateDeathTest, AnIndexOutsideItsCapacityEndsTheRun) {
  EXPECT_EQ(checked_index(1000, 1, cap::kMaxData, "data points"), 1000);
  EXPECT_EXIT(checked_index(1001, 1, cap::kMaxData, "data points"), testing::ExitedWithCode(3),
              "data points: index 1001 outside 1..1000");
  EXPECT_EXIT(checked_index(0, 1, cap::kMaxData, "data points"), testing::ExitedWithCode(3), "outside");
}
