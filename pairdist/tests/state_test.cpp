// The analysis state starts zero-filled, belongs to its run context, and a capacity that
// an index leaves ends the run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_context.h"
#include "state.h"

// Each field is checked for exact zero: a count, a smear power, entry 1001 of f and every entry of
// best_hyper, so a non-zero start in any of these fails here.
TEST(AnalysisState, StartsZeroFilled) {
  const AnalysisState& s = state();
  EXPECT_EQ(s.data3.n_sol, 0);
  EXPECT_EQ(s.data25.smear_power, 0.0f);
  EXPECT_EQ(s.data7.f[1001], 0.0f);
  for (real v : s.data16.best_hyper) EXPECT_EQ(v, 0.0f);
}

// With a memory-backed context bound by RunScope, checked_index writes its message to `messages`.
// Index 1000, the top of 1..cap::kMaxData, comes back unchanged. Both 1001 and 0 throw RunEnded
// with status 3.
TEST(AnalysisState, AnIndexOutsideItsCapacityEndsTheRunWithStatus3) {
  std::ostringstream screen;
  std::ostringstream messages;
  RunContext run(RunFiles::memory(), screen, messages);
  const RunScope scope(run);
  EXPECT_EQ(checked_index(1000, 1, cap::kMaxData, "data points"), 1000);
  for (const int index : {1001, 0}) {
    // Cleared on each pass so the expected text matches only this index's message.
    messages.str("");
    try {
      checked_index(index, 1, cap::kMaxData, "data points");
      ADD_FAILURE() << "index " << index << " passed";
    } catch (const RunEnded& ended) {
      EXPECT_EQ(ended.status, 3);
    }
    EXPECT_EQ(messages.str(),
              "pairdist: data points: index " + std::to_string(index) + " outside 1..1000\n");
  }
}

// Binding two inside one's scope shows that each context has its own state and parts. Leaving the
// inner scope binds one again, and after both scopes current_run() no longer gives one's state.
TEST(AnalysisState, EachContextHasItsOwnStateAndParts) {
  std::ostringstream out;
  RunContext one(RunFiles::memory(), out, out);
  RunContext two(RunFiles::memory(), out, out);
  {
    const RunScope scope(one);
    state().data3.n_pr = 7;
    current_run().part<std::vector<int>>().push_back(1);
    {
      const RunScope inner(two);
      EXPECT_EQ(state().data3.n_pr, 0);  // a new context starts zero-filled
      EXPECT_TRUE(current_run().part<std::vector<int>>().empty());
    }
    EXPECT_EQ(state().data3.n_pr, 7);  // the outer scope is bound again
  }
  EXPECT_NE(&current_run().state(), &one.state());
}
