// Checks of the averaged results: which reported quantities are not finite
// numbers, and a mean p(r) that is zero at every r.
#include "result_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "state.h"

namespace {

constexpr int kGrid = 6;  // points of the common grid in these cases

// Finite results: a mean p(r) of ones on the grid with small variances and a
// fit of ten points.
AveragedResults& finite_results() {
  std::memset(&state(), 0, sizeof(AnalysisState));
  static AveragedResults res;
  std::memset(&res, 0, sizeof res);
  res.i0 = {0.18f, 0.001f};
  res.rg = {23.2f, 0.1f};
  res.d = {57.0f, 0.5f};
  res.n_fit = 10;
  for (int i = 1; i <= res.n_fit; ++i) res.fit_s[i] = res.fit_d[i] = 0.1f;
  real* f = state().data7.f;
  for (int l = 1; l <= 2 * kGrid; ++l) {
    f[l] = 1.0f;
    f[1001 + l] = 0.01f;
  }
  return res;
}

TEST(ResultChecks, FiniteResultsPass) {
  const AveragedResults& res = finite_results();
  EXPECT_TRUE(non_finite_results(res, kGrid).empty());
  EXPECT_FALSE(mean_pr_is_zero(kGrid));
}

TEST(ResultChecks, NameEveryQuantityThatIsNotAFiniteNumber) {
  const real nan = std::numeric_limits<real>::quiet_NaN();
  const real inf = std::numeric_limits<real>::infinity();
  struct Case {
    const char* name;
    void (*spoil)(AveragedResults&, real bad);
    real bad;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"I(0) not a number", [](AveragedResults& r, real v) { r.i0.mean = v; }, nan, {"I(0)"}},
      {"an infinite spread of Rg", [](AveragedResults& r, real v) { r.rg.spread = v; }, inf, {"radius of gyration"}},
      {"diameter and evidence", [](AveragedResults& r, real v) { r.d.mean = r.neg_log_ev.mean = v; }, nan,
       {"maximum diameter", "evidence"}},
      {"the last p(r) point", [](AveragedResults&, real v) { state().data7.f[kGrid] = v; }, nan, {"p(r)"}},
      {"a variance of the structure half", [](AveragedResults&, real v) { state().data7.f[1001 + 2 * kGrid] = v; },
       -inf, {"p(r)"}},
      {"the background level", [](AveragedResults&, real v) { state().data7.f[0] = v; }, nan, {"p(r)"}},
      {"the last fitted point", [](AveragedResults& r, real v) { r.fit_s[r.n_fit] = v; }, nan, {"fit of the data"}},
      {"Shannon channels", [](AveragedResults& r, real v) { r.shannon = v; }, inf, {"Shannon channels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AveragedResults& res = finite_results();
    c.spoil(res, c.bad);
    EXPECT_EQ(non_finite_results(res, kGrid), c.named);
  }
}

TEST(ResultChecks, AMeanPrOfZerosEverywhereIsNoResult) {
  finite_results();
  real* f = state().data7.f;
  for (int l = 1; l <= kGrid; ++l) f[l] = 0.0f;
  EXPECT_TRUE(mean_pr_is_zero(kGrid));
  // one point above zero is a p(r), and points beyond the grid do not count
  f[kGrid] = 1e-30f;
  EXPECT_FALSE(mean_pr_is_zero(kGrid));
  f[kGrid] = 0.0f;
  f[kGrid + 1] = 1.0f;
  EXPECT_TRUE(mean_pr_is_zero(kGrid));
}

}  // namespace
