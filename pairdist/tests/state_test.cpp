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
