// The level of a curve's last points: a negative flat offset far beyond the noise is found; a
// tail of noise about zero, an offset within the noise, and a curve too short to tell are not.
#include "background_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Tail {
  std::vector<double> i, sd;
};

// n points with sd 1: the last fifth (at least 10) at `offset`, those before at 100, plus
// noise from a fixed seed.
Tail curve(int n, double offset) {
  Tail t;
  std::mt19937 generator(5);
  std::normal_distribution<double> normal(0.0, 1.0);
  const int tail = std::max(10, n / 5);
  for (int k = 0; k < n; ++k) {
    t.i.push_back((k < n - tail ? 100.0 : offset) + normal(generator));
    t.sd.push_back(1.0);
  }
  return t;
}

TEST(HighQLevel, FindsAMeanBelowZeroOnlyBeyondTheNoise) {
  struct Case {
    const char* name;
    int n;
    double offset;
    bool below;
    int points;
  };
  const Case cases[] = {
      {"noise about zero", 100, 0.0, false, 20},
      {"an offset within the noise of the mean", 100, -0.3, false, 20},
      {"an offset far below zero", 100, -3.0, true, 20},
      {"a short curve averages its last ten points", 30, -3.0, true, 10},
      {"too short to tell", 19, -3.0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tail t = curve(c.n, c.offset);
    const HighQLevel level = high_q_level(t.i, t.sd);
    EXPECT_EQ(level.below_zero, c.below) << "z " << level.z;
    EXPECT_EQ(level.points, c.points);
  }
}

}  // namespace
