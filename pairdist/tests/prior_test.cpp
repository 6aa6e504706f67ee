// Prior and interparticle models: the sphere prior and grid, the ellipsoid p(r) against a
// Monte Carlo p(r) of the same body, the near-sphere case and its floor, the hard-sphere
// calibration of the structure prior, the excluded-volume cut-off, and the root finder xx.
#include "prior.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTolFloat = 1e-5;  // relative

std::vector<real> g_m(cap::kMaxUnknown + 1);
std::vector<real> g_r(cap::kMaxUnknown + 1);

PriorShape shape(char mode, real axratio = 1.0f, int n_extra = 0, real eta = 1e-8f,
                 real d = 60.0f) {
  return PriorShape{d, eta, axratio, n_extra, mode};
}

// p(r) of a homogeneous ellipsoid with semi-axes (a, a, c) by Monte Carlo in double:
// histogram of distances between independent uniform points, bins centred on r_i = i·d/n.
std::vector<double> monte_carlo_pr(double a, double c, double d, int n) {
  std::mt19937_64 gen(20261216);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  auto point = [&](double p[3]) {
    for (;;) {
      const double x = u(gen), y = u(gen), z = u(gen);
      if (x * x + y * y + z * z <= 1.0) {
        p[0] = a * x;
        p[1] = a * y;
        p[2] = c * z;
        return;
      }
    }
  };
  std::vector<double> hist(n + 1, 0.0);
  const double dr = d / n;
  for (int k = 0; k < 1000000; ++k) {
    double p[3], q[3];
    point(p);
    point(q);
    const double dist = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                  (p[2] - q[2]) * (p[2] - q[2]));
    const int bin = static_cast<int>(std::floor(dist / dr + 0.5));
    if (bin >= 1 && bin <= n) hist[bin] += 1.0;
  }
  return hist;
}

// Largest difference between two profiles over i = 1 … n, each scaled to unit sum,
// relative to the largest value.
double shape_difference(const std::vector<real>& m, const std::vector<double>& ref, int n) {
  double sum_m = 0.0, sum_ref = 0.0, peak = 0.0;
  for (int i = 1; i <= n; ++i) {
    sum_m += m[i];
    sum_ref += ref[i];
  }
  double worst = 0.0;
  for (int i = 1; i <= n; ++i) {
    peak = std::max(peak, ref[i] / sum_ref);
    worst = std::max(worst, std::fabs(m[i] / sum_m - ref[i] / sum_ref));
  }
  return worst / peak;
}

}  // namespace

TEST(Prior, SphereShapeOnTheTrialGrid) {
  const int n = 40;
  real step = 1.5f;  // Δ_in = d/n
  real d_trial = 0.0f;
  ASSERT_TRUE(prior(g_m.data(), n, g_r.data(), step, shape('O'), d_trial));
  EXPECT_FLOAT_EQ(step, 1.5f);
  EXPECT_FLOAT_EQ(d_trial, 60.0f);
  EXPECT_EQ(g_r[0], 0.0f);
  EXPECT_EQ(g_m[0], 0.0f);
  EXPECT_NEAR(g_m[n], 0.0f, 1e-3f);
  for (int j = 1; j <= n; ++j) {
    const double x = static_cast<double>(j) / n;
    const double r = 1.5 * j;
    EXPECT_FLOAT_EQ(g_r[j], static_cast<real>(r));
    const double expected = 4.0 * kPi * r * r * (1.0 - 1.5 * x + 0.5 * x * x * x);
    EXPECT_NEAR(g_m[j], expected, kTolFloat * 4.0 * kPi * 3600.0) << j;
  }
}

TEST(Prior, StateFormWritesTrialDiameterAndExtraStep) {
  AnalysisState& st = state();
  st.data1.d_max = 80.0f;
  st.data1.eta = 1e-8f;
  st.data1.n_extra = 0;
  st.data5.axratio = 1.0f;
  st.cputime.prior_mode = 'O';
  real step = 2.0f;
  ASSERT_TRUE(prior(g_m.data(), 40, g_r.data(), step));
  EXPECT_FLOAT_EQ(st.data1.d_trial, 80.0f);
  EXPECT_EQ(st.data1.extra_step, 3);
  EXPECT_FLOAT_EQ(step, 2.0f);
}

TEST(Prior, RefusesGridsBeyondItsCapacity) {
  real step = 1.0f, d_trial = 0.0f;
  EXPECT_FALSE(prior(g_m.data(), cap::kMaxPr + 1, g_r.data(), step, shape('O'), d_trial));
  EXPECT_FALSE(prior(g_m.data(), 40, g_r.data(), step, shape('O', 1.0f, 13), d_trial));
}

TEST(Ellips, NearSphereUsesTheSphereFormulaAndTheFloor) {
  const int n = 30;
  const real d = 60.0f;
  for (real b : {0.9995f, 1.0f, 1.001f}) {
    SCOPED_TRACE(b);
    std::vector<real> m(n + 1, -7.0f);
    ellips(m.data(), n, d, b);
    EXPECT_EQ(m[0], -7.0f);  // m(0) is not written
    double sum = 0.0;
    std::vector<double> raw(n + 1);
    for (int i = 1; i <= n; ++i) {
      const double r = i * 2.0, x = r / d;
      raw[i] = r * r * 12.56636 * (1.0 - 1.5 * x + 0.5 * x * x * x);
      sum += raw[i];
    }
    const double floor = 0.002 * sum / n;
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(m[i], std::max(raw[i], floor), kTolFloat * 12.56636 * 3600.0) << i;
    }
    EXPECT_NEAR(m[n], floor, 1e-6 * sum);  // the end point sits on the floor
  }
}

TEST(Ellips, ProlateAndOblateMatchAMonteCarloPairDistribution) {
  const int n = 40;
  const double d = 90.0;
  struct Case {
    real b;
    double a;  // equatorial semi-axis
    double c;  // polar semi-axis
  };
  // Prolate: long axis d, short d/b. Oblate: long axis d, short d·b.
  const Case cases[] = {{3.0f, 15.0, 45.0}, {1.5f, 30.0, 45.0}, {0.5f, 45.0, 22.5}, {0.2f, 45.0, 9.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.b);
    std::vector<real> m(n + 1, 0.0f);
    ellips(m.data(), n, static_cast<real>(d), k.b);
    const std::vector<double> ref = monte_carlo_pr(k.a, k.c, d, n);
    EXPECT_LT(shape_difference(m, ref, n), 0.025);
    for (int i = 1; i <= n; ++i) EXPECT_GT(m[i], 0.0f) << i;
  }
}

TEST(Prior, EllipsoidModesReplaceTheSphereShape) {
  const int n = 40;
  real step = 2.25f, d_trial = 0.0f;
  ASSERT_TRUE(prior(g_m.data(), n, g_r.data(), step, shape('M', 3.0f, 0, 1e-8f, 90.0f), d_trial));
  std::vector<real> expected(n + 1, 0.0f);
  ellips(expected.data(), n, 90.0f, 3.0f);
  for (int j = 0; j <= n; ++j) EXPECT_EQ(g_m[j], expected[j]) << j;
}

TEST(Prior, StructureHalfIsCalibratedOnlyByTheHardSphereCode) {
  const int n = 40, h = 20;
  const real eta = 0.05f, d = 60.0f;
  real step = d / n, d_trial = 0.0f;
  ASSERT_TRUE(prior(g_m.data(), n, g_r.data(), step, shape('O', 1000.0f, n, eta, d), d_trial));
  // Depth of the hard-sphere hole −H(2r/d)·r² over the extra grid r = 6kΔ, in double.
  double min1 = 0.0;
  for (int k = 1; k <= h; ++k) {
    const double r = 6.0 * k * d / n, w = 2.0 * r / d;
    double hole;
    if (w <= 2.0) {
      hole = 1.0 - 0.1875 * std::pow(w, 3) + 0.05625 * std::pow(w, 4) - std::pow(w, 6) / 2240.0;
    } else if (w <= 4.0) {
      hole = 0.3125 * std::pow(w, 3) + 8.0 - 144.0 / (35.0 * w) - 18.0 * w / 5.0 -
             9.0 * std::pow(w, 4) / 160.0 + std::pow(w, 6) / 2240.0;
    } else {
      hole = 1e-15;
    }
    min1 = std::min(min1, -hole * r * r);
  }
  ASSERT_LT(min1, 0.0);
  double peak = 0.0;
  for (int j = n + h + 1; j <= 2 * n; ++j) {
    EXPECT_FLOAT_EQ(g_r[j], g_r[j - h]);  // same r values as the excluded-volume half
    peak = std::max(peak, static_cast<double>(g_m[j]));
  }
  // Largest structure value: 0.341 of the hole depth, then eta·ratio².
  EXPECT_NEAR(peak, 0.341 * -min1 * eta * 1e6, 1e-4 * peak);

  ASSERT_TRUE(prior(g_m.data(), n, g_r.data(), step, shape('O', 1.0f, n, eta, d), d_trial));
  for (int j = n + h + 1; j <= 2 * n; ++j) EXPECT_EQ(g_m[j], 0.0f) << j;
}

TEST(Prior, InterparticlePriorsScaleWithVolumeFractionAndShape) {
  const int n = 40;
  const real d = 60.0f;
  real step = d / n, d_trial = 0.0f;
  std::vector<real> base(cap::kMaxUnknown + 1);
  ASSERT_TRUE(prior(base.data(), n, g_r.data(), step, shape('O', 1.0f, n, 1.0f, d), d_trial));
  struct Case {
    real axratio;
    real eta;
    double factor;  // eta/ratio below 1, eta·ratio² otherwise
  };
  // excl's coefficients depend on the ratio too, so compare one ratio with two volume
  // fractions, and the prefactor through excl itself.
  const Case cases[] = {{1.0f, 0.1f, 0.1}, {0.5f, 0.02f, 0.04}, {2.0f, 0.02f, 0.08}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.axratio);
    ASSERT_TRUE(prior(g_m.data(), n, g_r.data(), step, shape('O', k.axratio, n, k.eta, d), d_trial));
    std::vector<real> hole(cap::kMaxUnknown + 1, 0.0f);
    excl(g_r.data(), hole.data(), d, k.axratio, n);
    for (int j = n + 1; j <= n + n / 2; ++j) {
      EXPECT_NEAR(g_m[j], hole[j] * k.factor, 1e-5 * std::fabs(hole[j])) << j;
      EXPECT_LT(g_m[j], 0.0f);
    }
  }
}

TEST(Excl, ElongatedShapesHaveNoHoleBeyondY300) {
  // y = (200/d)·r; on the extra grid r = 6kΔ, so y = 1200k/n.
  const int n = 40;
  const real d = 60.0f;
  std::vector<real> r(cap::kMaxUnknown + 1, 0.0f);
  for (int k = 1; k <= n / 2; ++k) r[n + k] = static_cast<real>(6 * k) * d / n;
  for (real a : {2.5f, 4.0f}) {
    std::vector<real> m(cap::kMaxUnknown + 1, 1.0f);
    excl(r.data(), m.data(), d, a, n);
    for (int k = 1; k <= n / 2; ++k) {
      const double y = 1200.0 * k / n;
      if (y > 300.0) {
        EXPECT_EQ(m[n + k], 0.0f) << a << " " << k;
      } else {
        EXPECT_LT(m[n + k], 0.0f) << a << " " << k;
      }
    }
  }
  // Below 2.5 the hole continues past y = 300 (as a small negative value).
  std::vector<real> m(cap::kMaxUnknown + 1, 1.0f);
  excl(r.data(), m.data(), d, 2.0f, n);
  EXPECT_LE(m[n + 11], 0.0f);
  EXPECT_NE(m[n + 11], 1.0f);
}

TEST(Excl, SphereHoleKnownValues) {
  // a = 1: E(y) = exp(−t y^1.98567 − m2 y² + G y⁴), with the polynomial values at a = 1.
  const double t = -0.00328017 + 0.00645582 - 0.00407438 + 0.000472864;
  const double m2 = 0.00277141 - 0.00496145 + 0.00258405 + 0.0000172976;
  const double g = -1.29272e-10 - 4.85954e-10 + 4.04391e-10 + 4.77001e-12;
  const int n = 40;
  const real d = 60.0f;
  std::vector<real> r(cap::kMaxUnknown + 1, 0.0f);
  for (int k = 1; k <= n / 2; ++k) r[n + k] = static_cast<real>(6 * k) * d / n;
  std::vector<real> m(cap::kMaxUnknown + 1, 0.0f);
  excl(r.data(), m.data(), d, 1.0f, n);
  for (int k : {1, 5, 10, 20}) {
    const double rr = r[n + k], y = 200.0 / d * rr;
    const double expected =
        -4.0 * kPi * rr * rr * std::exp(-t * std::pow(y, 1.98567) - m2 * y * y + g * std::pow(y, 4));
    EXPECT_NEAR(m[n + k], expected, 1e-4 * std::fabs(expected)) << k;
  }
}

TEST(Xx, SolvesWExpWOnBothBranchesAndTheClosedForm) {
  struct Case {
    real a;
    real b;
  };
  // b > 50 (logarithmic form), b < −50, a·e^b ≤ 0.004 (closed form), and the general case.
  const Case cases[] = {{1.0f, 60.0f},   {1e-3f, 80.0f}, {5.0f, 51.0f},  {2.0f, -60.0f},
                        {0.001f, 0.0f},  {0.5f, -5.0f},  {1.0f, 0.0f},   {3.0f, 2.0f},
                        {0.01f, 10.0f},  {1e4f, 20.0f},  {0.2f, -1.0f},  {40.0f, 49.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "a " << k.a << " b " << k.b);
    const double w = xx(k.a, k.b);
    EXPECT_GE(w, 0.0);
    if (k.b < -50.0f) {
      EXPECT_EQ(w, 0.0);
      continue;
    }
    // ln w + w = ln a + b, to the routine's relative tolerance 1e-4 on either form.
    const double c = std::log(static_cast<double>(k.a)) + k.b;
    const double e = std::exp(c);
    if (k.b <= 50.0f && e <= 0.004) {
      EXPECT_FLOAT_EQ(static_cast<real>(w), std::sqrt(static_cast<real>(e) + 0.25f) - 0.5f);
      EXPECT_NEAR(w + w * w, e, 1e-6);
    } else {
      EXPECT_NEAR(std::log(w) + w, c, 2e-4 * std::max(1.0, std::fabs(c)));
    }
  }
}

TEST(Xx, ReturnsWithoutLoopingOutsideItsDomain) {
  EXPECT_EQ(xx(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(xx(-2.0f, 60.0f), 0.0f);
  EXPECT_EQ(xx(-2.0f, 1.0f), 0.0f);
  EXPECT_TRUE(std::isnan(xx(1.0f, NAN)));  // returns instead of iterating forever
  EXPECT_EQ(xx(NAN, 1.0f), 0.0f);
  // a·e^b beyond float range takes the logarithmic form.
  const double w = xx(1e30f, 45.0f);
  EXPECT_NEAR(std::log(w) + w, std::log(1e30) + 45.0, 2e-4 * 114.0);
}
