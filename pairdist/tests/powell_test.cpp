// The direction-set minimiser on functions with known minima, its convergence
// test, the zero-sum guard, the line-search pieces and the stop request.
#include "powell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Absolute tolerance for comparing single-precision function values such as fret against the known
// minimum.
constexpr real kTolFloat = 1e-3f;

// Counts non-overlapping occurrences of `line` in `text`. Moving `pos` past each match keeps one
// match from being counted twice. Callers pass the trailing newline so that only whole printed
// lines match.
int count_lines(const std::string& text, const std::string& line) {
  int count = 0;
  std::size_t pos = 0;
  while ((pos = text.find(line, pos)) != std::string::npos) {
    ++count;
    pos += line.size();
  }
  return count;
}

// Axis directions scaled by `step`, leading dimension np.
std::vector<real> axis_directions(int n, int np, real step) {
  // Direction i is column i of an np-by-n block, so its nonzero entry sits at index i + i·np. For
  // n = 2 and np = 4, indices 0 and 5 hold `step`, and the unused rows of each column stay zero.
  std::vector<real> xi(static_cast<std::size_t>(np * n), 0.0f);
  for (int i = 0; i < n; ++i) xi[static_cast<std::size_t>(i + i * np)] = step;
  return xi;
}

// One test function together with its start point, exact minimiser and minimum value. `tolerance`
// is looser for the curved valleys, where single precision cannot locate the bottom as closely.
struct KnownMinimum {
  const char* name;
  int n;
  std::vector<real> start;
  std::vector<real> minimum;
  real min_value;
  real tolerance;  // on each coordinate of the minimum found
  Objective func;
};

// Returns a fresh list on each call; a later test takes entry 0, the bowl, by index. In the tilted
// valley, u = 0 and v = 0 give x0 + x1 = 3 and x0 − x1 = −1, hence the minimum at (1, 2) with
// value 0.
std::vector<KnownMinimum> known_minima() {
  return {
      {"quadratic bowl", 2, {0.0f, 0.0f}, {3.0f, -2.0f}, 1.0f, 1e-2f,
       [](real x[], bool&) {
         return 1.0f + (x[0] - 3.0f) * (x[0] - 3.0f) + 4.0f * (x[1] + 2.0f) * (x[1] + 2.0f);
       }},
      {"tilted valley", 2, {0.0f, 0.0f}, {1.0f, 2.0f}, 0.0f, 1e-2f,
       [](real x[], bool&) {
         const real u = x[0] + x[1] - 3.0f;
         const real v = x[0] - x[1] + 1.0f;
         return 10.0f * u * u + 0.1f * v * v;
       }},
      {"Rosenbrock", 2, {-1.2f, 1.0f}, {1.0f, 1.0f}, 0.0f, 3e-2f,
       [](real x[], bool&) {
         const real a = x[1] - x[0] * x[0];
         const real b = 1.0f - x[0];
         return 100.0f * a * a + b * b;
       }},
      {"Wood (4-D)", 4, {-3.0f, -1.0f, -3.0f, -1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 5e-2f,
       [](real x[], bool&) {
         const real a = x[1] - x[0] * x[0];
         const real b = 1.0f - x[0];
         const real c = x[3] - x[2] * x[2];
         const real d = 1.0f - x[2];
         const real e = x[1] + x[3] - 2.0f;
         const real g = x[1] - x[3];
         return 100.0f * a * a + b * b + 90.0f * c * c + d * d + 10.0f * e * e + 0.1f * g * g;
       }},
  };
}

TEST(Powell, FindsTheKnownMinimaOfTestFunctions) {
  for (const KnownMinimum& c : known_minima()) {
    SCOPED_TRACE(c.name);
    std::vector<real> p = c.start;
    // Passing np = 4 for two- and four-dimensional problems checks that the search indexes
    // directions by the leading dimension rather than by n.
    constexpr int np = 4;  // leading dimension larger than n, as the search passes it
    std::vector<real> xi = axis_directions(c.n, np, 1.0f);
    F1com line{};
    int iter = 0;
    int outer = 0;
    real fret = 0.0f;
    // Captured output is discarded; it only keeps the minimiser's progress lines out of the test
    // log.
    testing::internal::CaptureStdout();
    const MinimiserStatus status =
        powell(c.func, p.data(), xi.data(), c.n, np, 1e-6f, iter, fret, line, &outer);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, MinimiserStatus::kConverged);
    for (int j = 0; j < c.n; ++j) EXPECT_NEAR(p[static_cast<std::size_t>(j)], c.minimum[static_cast<std::size_t>(j)], c.tolerance) << "coordinate " << j;
    EXPECT_NEAR(fret, c.min_value, kTolFloat);
    EXPECT_GE(iter, 1);
    EXPECT_EQ(outer, iter);  // the published outer count is the last iteration's
    // fret is the value at the point returned
    bool stop = false;
    // Re-evaluates the objective at the returned point so that fret is known to belong to p and
    // not to some earlier trial point.
    EXPECT_FLOAT_EQ(fret, c.func(p.data(), stop));
  }
}

TEST(Powell, EndsAfterTheFirstOuterIterationWhoseDecreaseIsWithinFtol) {
  // From x = 0 the first iteration lowers 109 to 100: 2·9 = 18 is within
  // 0.1·(109 + 100) = 20.9 but not within 0.01·209.
  const Objective offset_parabola = [](real x[], bool&) {
    return 100.0f + (x[0] - 3.0f) * (x[0] - 3.0f);
  };
  struct Case {
    real ftol;
    int expected_iter;
  };
  // With ftol 0.01 the first decrease of 18 fails the test, so a second iteration runs; from the
  // minimum it gains nothing and ends the search at iter 2.
  for (const Case& c : {Case{0.1f, 1}, Case{0.01f, 2}}) {
    SCOPED_TRACE(c.ftol);
    real p[1] = {0.0f};
    real xi[1] = {1.0f};
    F1com line{};
    int iter = 0;
    real fret = 0.0f;
    testing::internal::CaptureStdout();
    powell(offset_parabola, p, xi, 1, 1, c.ftol, iter, fret, line, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(iter, c.expected_iter);
    EXPECT_NEAR(p[0], 3.0f, 1e-2f);
  }
}

// When powell replaces a direction it rewrites xi and prints a " call linmin" line. This test
// checks that the two happen together and do not happen for a separable bowl.
TEST(Powell, PrintsCallLinminOnlyWhenItReplacesADirection) {
  struct Case {
    const char* name;
    Objective func;
    bool replaces;
  };
  const std::vector<Case> cases = {
      // Axis directions already are the principal axes: no extrapolation helps.
      {"separable bowl",
       [](real x[], bool&) { return (x[0] - 1.0f) * (x[0] - 1.0f) + 3.0f * x[1] * x[1]; }, false},
      {"tilted valley",
       [](real x[], bool&) {
         const real u = x[0] + x[1] - 3.0f;
         const real v = x[0] - x[1] + 1.0f;
         return 10.0f * u * u + 0.1f * v * v;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    real p[2] = {0.0f, 0.0f};
    real xi[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    F1com line{};
    int iter = 0;
    real fret = 0.0f;
    testing::internal::CaptureStdout();
    powell(c.func, p, xi, 2, 2, 1e-6f, iter, fret, line, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // Exact float comparison is intended: a direction that was never replaced keeps its literal 1
    // and 0 entries bit for bit.
    const bool changed = xi[0] != 1.0f || xi[1] != 0.0f || xi[2] != 0.0f || xi[3] != 1.0f;
    EXPECT_EQ(changed, c.replaces);
    EXPECT_EQ(count_lines(out, " call linmin\n") > 0, c.replaces);
  }
}

// The objective raises `stop` on its tenth call. The minimiser must then return kStopped without
// evaluating again, which is why the call count is exactly 10.
TEST(Powell, StopsAtOnceWhenTheObjectiveAsksTo) {
  int calls = 0;
  const Objective stops_at_ten = [&](real x[], bool& stop) {
    ++calls;
    if (calls == 10) stop = true;
    return x[0] * x[0] + x[1] * x[1];
  };
  real p[2] = {5.0f, 5.0f};
  real xi[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  F1com line{};
  int iter = 0;
  real fret = 0.0f;
  EXPECT_EQ(powell(stops_at_ten, p, xi, 2, 2, 1e-6f, iter, fret, line, nullptr),
            MinimiserStatus::kStopped);
  EXPECT_EQ(calls, 10);
}

// The caller's direction (1, −1) sums to zero. The evaluated points all lie on x1 = −2·x0, which
// shows that the search runs along (0.5, −1). After the line minimum at t = 2, xi becomes t·(1,
// −1) = (2, −2) and p moves to (2, −2). line.line_dir keeps the halved first component.
TEST(Linmin, EvaluatesAZeroSumDirectionWithFirstComponentHalfButMovesAlongTheCallersOne) {
  // Along (0.5, -1) from the origin the minimum of the function is at t = 2,
  // the point (1, -2); p then moves by t·(1, -1).
  std::vector<std::pair<real, real>> evaluated;
  const Objective bowl = [&](real x[], bool&) {
    evaluated.emplace_back(x[0], x[1]);
    return (x[0] - 1.0f) * (x[0] - 1.0f) + (x[1] + 2.0f) * (x[1] + 2.0f);
  };
  real p[2] = {0.0f, 0.0f};
  real xi[2] = {1.0f, -1.0f};
  F1com line{};
  real fret = 0.0f;
  ASSERT_EQ(linmin(bowl, p, xi, 2, fret, line), MinimiserStatus::kConverged);
  ASSERT_FALSE(evaluated.empty());
  for (const auto& [x0, x1] : evaluated) EXPECT_NEAR(x1, -2.0f * x0, 1e-5f);
  EXPECT_NEAR(xi[0], 2.0f, kTolFloat);
  EXPECT_NEAR(xi[1], -2.0f, kTolFloat);
  EXPECT_NEAR(p[0], 2.0f, kTolFloat);
  EXPECT_NEAR(p[1], -2.0f, kTolFloat);
  EXPECT_NEAR(fret, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(line.line_dir[0], 0.5f);
}

// An all-zero direction means the coordinate is frozen. linmin must return without calling the
// objective, leaving p and the caller-supplied fret untouched.
TEST(Linmin, SearchesNothingAlongTheAllZeroDirectionOfAFrozenHyperparameter) {
  int calls = 0;
  const Objective bowl = [&](real x[], bool&) {
    ++calls;
    return (x[0] - 1.0f) * (x[0] - 1.0f) + x[1] * x[1];
  };
  real p[2] = {3.0f, 0.0f};
  real xi[2] = {0.0f, 0.0f};
  F1com line{};
  real fret = 4.0f;  // the value at p
  ASSERT_EQ(linmin(bowl, p, xi, 2, fret, line), MinimiserStatus::kConverged);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(p[0], 3.0f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_EQ(fret, 4.0f);
}

// The first direction's length 1e-7 lets x0 move only negligibly even though the minimum is at 1.
// The zero second direction must keep x1 exactly at 5. fret must still match the objective at the
// point returned.
TEST(Powell, KeepsAFrozenCoordinateWhenAnotherDirectionIsAlmostFrozen) {
  // The second coordinate is frozen (zero direction), the first nearly so:
  // neither may move, however much lower the function is elsewhere.
  const Objective bowl = [](real x[], bool&) {
    return (x[0] - 1.0f) * (x[0] - 1.0f) + (x[1] - 2.0f) * (x[1] - 2.0f);
  };
  real p[2] = {5.0f, 5.0f};
  real xi[4] = {1e-7f, 0.0f, 0.0f, 0.0f};
  F1com line{};
  int iter = 0;
  real fret = 0.0f;
  testing::internal::CaptureStdout();
  powell(bowl, p, xi, 2, 2, 0.1f, iter, fret, line, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(p[0], 5.0f, 1e-3f);
  EXPECT_EQ(p[1], 5.0f);
  bool stop = false;
  EXPECT_FLOAT_EQ(fret, bowl(p, stop));
}

// The points a line search evaluates, and those it named ahead before each evaluation.
struct LineRecord {
  std::vector<real> evaluated;
  std::vector<real> named;
  // How many evaluated points (after the first `skip`) had been named before their turn.
  int named_before(std::size_t skip, const std::vector<std::size_t>& named_count_at) const {
    int hits = 0;
    for (std::size_t i = skip; i < evaluated.size(); ++i) {
      const auto end = named.begin() + static_cast<long>(named_count_at[i]);
      hits += std::find(named.begin(), end, evaluated[i]) != end ? 1 : 0;
    }
    return hits;
  }
};

// Runs brent twice, with and without the look-ahead callback, and requires identical evaluations,
// minimiser and value. On the flat function every step after the first is a golden-section step,
// so every evaluation but the first must have been named in advance.
TEST(Brent, NamesAheadTheGoldenSectionStepsItTakesAndEvaluatesTheSamePoints) {
  struct Case {
    const char* name;
    LineFunction f;
    bool all_golden;  // a flat function: every parabola is refused
  };
  for (const Case& c : {Case{"flat", [](real, bool&) { return 1.0f; }, true},
                        Case{"V", [](real x, bool&) { return std::fabs(x - 0.3f); }, false},
                        Case{"parabola", [](real x, bool&) { return (x - 1.7f) * (x - 1.7f); },
                             false}}) {
    SCOPED_TRACE(c.name);
    LineRecord plain;
    LineRecord ahead;
    std::vector<std::size_t> named_count_at;  // names made before each evaluation
    // Both recorders forward to the same case function, so any difference between the two runs
    // comes from the look-ahead path alone.
    const LineFunction record_plain = [&](real x, bool& s) {
      plain.evaluated.push_back(x);
      return c.f(x, s);
    };
    const LineFunction record_ahead = [&](real x, bool& s) {
      ahead.evaluated.push_back(x);
      named_count_at.push_back(ahead.named.size());
      return c.f(x, s);
    };
    const LineAhead name = [&](const std::vector<real>& xs) {
      ahead.named.insert(ahead.named.end(), xs.begin(), xs.end());
    };
    real xmin_plain = 0.0f;
    real xmin_ahead = 0.0f;
    bool stop = false;
    // The bracket (−1, 0.5, 4) contains each case's minimum at 0.3, at 1.7, or anywhere for the
    // flat case.
    const real v_plain = brent(-1.0f, 0.5f, 4.0f, record_plain, 0.001f, xmin_plain, stop);
    const real v_ahead = brent(-1.0f, 0.5f, 4.0f, record_ahead, 0.001f, xmin_ahead, stop, &name);
    EXPECT_EQ(ahead.evaluated, plain.evaluated);
    EXPECT_EQ(xmin_ahead, xmin_plain);
    EXPECT_EQ(v_ahead, v_plain);
    ASSERT_GT(ahead.evaluated.size(), 3u);
    const int hits = ahead.named_before(1, named_count_at);
    if (c.all_golden) {
      EXPECT_EQ(hits, static_cast<int>(ahead.evaluated.size()) - 1);
    } else {
      EXPECT_GE(hits, 1);
    }
  }
}

// Names are recorded only while nothing has been evaluated yet. Evaluations 2 and 3 must be among
// them for a minimum on either side of the start. mnbrak therefore announces the points of both
// possible downhill directions at the start.
TEST(Mnbrak, NamesTheSecondAndThirdPointOfEitherDirectionBeforeTheFirstEvaluation) {
  for (const real centre : {5.0f, -5.0f}) {
    SCOPED_TRACE(centre);
    std::vector<real> evaluated;
    std::vector<real> named;
    const LineFunction f = [&](real x, bool&) {
      evaluated.push_back(x);
      return (x - centre) * (x - centre);
    };
    const LineAhead name = [&](const std::vector<real>& xs) {
      if (evaluated.empty()) named.insert(named.end(), xs.begin(), xs.end());
    };
    real ax = 0.0f, bx = 1.0f, cx = 0.0f, fa = 0.0f, fb = 0.0f, fc = 0.0f;
    bool stop = false;
    mnbrak(ax, bx, cx, fa, fb, fc, f, stop, &name);
    ASSERT_GE(evaluated.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_NE(std::find(named.begin(), named.end(), evaluated[i]), named.end()) << i;
    }
  }
}

// Runs the bowl twice through powell, with and without a PointsAhead callback, and requires the
// same final point and the same sequence of evaluated points. Each named point must be a full
// n-dimensional point.
TEST(Powell, NamingPointsAheadChangesNoEvaluationAndNamesPointsOfTheSpace) {
  const KnownMinimum bowl = known_minima()[0];
  auto run = [&](const PointsAhead* ahead, std::vector<std::vector<real>>& evaluated) {
    std::vector<real> p = bowl.start;
    std::vector<real> xi = axis_directions(bowl.n, bowl.n, 1.0f);
    const Objective f = [&](real x[], bool& s) {
      // Copies the n coordinates, since x points into the minimiser's own storage.
      evaluated.emplace_back(x, x + bowl.n);
      return bowl.func(x, s);
    };
    int iter = 0;
    real fret = 0.0f;
    F1com line{};
    testing::internal::CaptureStdout();
    powell(f, p.data(), xi.data(), bowl.n, bowl.n, 1e-4f, iter, fret, line, nullptr, ahead);
    testing::internal::GetCapturedStdout();
    return p;
  };
  std::vector<std::vector<real>> plain_points;
  std::vector<std::vector<real>> ahead_points;
  std::vector<std::vector<real>> named;
  const PointsAhead name = [&](const std::vector<std::vector<real>>& points) {
    for (const auto& point : points) {
      EXPECT_EQ(point.size(), static_cast<std::size_t>(bowl.n));
      named.push_back(point);
    }
  };
  const std::vector<real> p_plain = run(nullptr, plain_points);
  const std::vector<real> p_ahead = run(&name, ahead_points);
  EXPECT_EQ(p_ahead, p_plain);
  EXPECT_EQ(ahead_points, plain_points);
  int hits = 0;
  for (const auto& point : ahead_points) {
    hits += std::find(named.begin(), named.end(), point) != named.end() ? 1 : 0;
  }
  // Counts evaluated points that had appeared among the named ones at any time.
  EXPECT_GE(hits, 2);  // at least the third point of each first bracket
}

// The initial pair (0, 1) is tested with the minimum far beyond 1 (5), far behind 0 (−5), and
// between them (0.4).
TEST(Mnbrak, BracketsAMinimumInEitherDirection) {
  for (const real centre : {5.0f, -5.0f, 0.4f}) {
    SCOPED_TRACE(centre);
    const LineFunction f = [&](real x, bool&) { return (x - centre) * (x - centre); };
    real ax = 0.0f;
    real bx = 1.0f;
    real cx = 0.0f;
    real fa = 0.0f;
    real fb = 0.0f;
    real fc = 0.0f;
    bool stop = false;
    mnbrak(ax, bx, cx, fa, fb, fc, f, stop);
    EXPECT_TRUE((ax < bx && bx < cx) || (ax > bx && bx > cx));
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    // A product ≤ 0 means the centre lies between ax and cx, whichever way the bracket is ordered.
    EXPECT_TRUE((ax - centre) * (cx - centre) <= 0.0f);  // the minimum lies inside
    bool s = false;
    EXPECT_FLOAT_EQ(fb, f(bx, s));
  }
}

// Brent's parabolic steps should land on 1.7 within the bracket (0, 1, 4). The returned value is
// the function at xmin, here 2.
TEST(Brent, FindsTheMinimumOfABracketedParabola) {
  const LineFunction f = [](real x, bool&) { return 2.0f + (x - 1.7f) * (x - 1.7f); };
  real xmin = 0.0f;
  bool stop = false;
  const real value = brent(0.0f, 1.0f, 4.0f, f, 0.001f, xmin, stop);
  EXPECT_NEAR(xmin, 1.7f, 5e-3f);
  EXPECT_NEAR(value, 2.0f, 1e-5f);
}

TEST(Brent, ReturnsItsBestPointAfterOneHundredIterationsWhenTheToleranceIsOutOfReach) {
  // Near 1e4 neighbouring floats are 1e-3 apart, more than the absolute
  // tolerance of 1e-4 allows, so the bracket can never become narrow enough.
  int calls = 0;
  real lowest = 1e30f;
  const LineFunction far_parabola = [&](real x, bool&) {
    ++calls;
    const real v = (x - 10001.0f) * (x - 10001.0f);
    lowest = std::fmin(lowest, v);
    return v;
  };
  real xmin = 0.0f;
  bool stop = false;
  // A tolerance of 0 leaves only the float spacing near 1e4 to limit the bracket. The count of 1 +
  // kBrentMaxIter is one evaluation at the middle point plus one per iteration. The returned value
  // must be the lowest value ever seen.
  const real value = brent(9900.0f, 10000.0f, 10100.0f, far_parabola, 0.0f, xmin, stop);
  EXPECT_EQ(calls, 1 + minimiser::kBrentMaxIter);
  EXPECT_EQ(value, lowest);
  EXPECT_NEAR(xmin, 10001.0f, 0.01f);
}

}  // namespace
