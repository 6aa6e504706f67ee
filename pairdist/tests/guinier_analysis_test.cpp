// The Guinier window and the low-q test on small simulated curves: a clean sphere, the same
// sphere with large aggregates (upturn), with interparticle repulsion (downturn), and with a
// single outlier among its lowest-q points, which must not count as an upturn; a curve whose
// aggregates' wiggles run through the particle's range; aggregates on a flat background or
// under dense low-q points. Also the automatic qmin of the data range, its warnings and its
// report lines read back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data_range.h"
#include "guinier_analysis.h"

namespace {

constexpr double kSphereRadius = 30.0;                              // Å
const double kSphereRg = std::sqrt(3.0 / 5.0) * kSphereRadius;     // 23.24 Å
constexpr double kI0 = 1.0;
const double kPi = std::acos(-1.0);

double sphere_form(double q, double radius) {
  const double x = q * radius;
  if (x < 1e-6) return 1.0;
  const double amplitude = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
  return amplitude * amplitude;
}

struct Curve {
  std::vector<double> q, i, sd;
};

// A sphere of radius 30 Å, q from q0 (0.008) to 0.2 1/Å in n (80) points, sd 1 % of I at the
// lowest q growing as 1/√(I·q), and noise from a fixed seed. `extra(q)` is added to the
// noise-free intensity; `factor(q)` multiplies it.
template <typename Extra, typename Factor>
Curve sphere_curve(Extra extra, Factor factor, unsigned seed = 11, double q0 = 0.008, int n = 80) {
  Curve c;
  std::mt19937 generator(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int k = 0; k < n; ++k) {
    const double q = q0 + k * (0.2 - q0) / (n - 1.0);
    const double truth = (kI0 * sphere_form(q, kSphereRadius) + extra(q)) * factor(q);
    const double sd = 0.01 * std::sqrt(kI0 * truth / q * q0) + 1e-5;
    c.q.push_back(q);
    c.i.push_back(truth + sd * normal(generator));
    c.sd.push_back(sd);
  }
  return c;
}

double nothing(double) { return 0.0; }
double one(double) { return 1.0; }

// 1 % of the mass in spheres of radius 200 Å: I(0) of the aggregates f·(200/30)³ times the
// particle's.
double aggregates(double q) {
  const double f = 0.01;
  return kI0 * f * std::pow(200.0 / kSphereRadius, 3) * sphere_form(q, 200.0);
}

// A structure factor below 1 at low q, as repulsion between the particles gives.
double repulsion(double q) { return 1.0 - 0.25 * std::exp(-std::pow(q / 0.02, 2)); }

TEST(GuinierAnalysis, FindsTheWholeLowQRangeOfACleanSphereAndNoTrend) {
  const Curve c = sphere_curve(nothing, one);
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_EQ(g.first, 0);
  EXPECT_LE(g.qrg_last, 1.3 + 1e-9);
  EXPECT_GE(g.points, 8);
  EXPECT_NEAR(g.rg, kSphereRg, 0.03 * kSphereRg + 3.0 * g.rg_sigma);
  EXPECT_NEAR(g.i0, kI0, 0.02 * kI0 + 3.0 * g.i0_sigma);
  EXPECT_GT(g.rg_sigma, 0.0);
  EXPECT_GT(g.i0_sigma, 0.0);
  EXPECT_EQ(g.trend, LowQTrend::none);
  EXPECT_EQ(g.below, 0);
}

TEST(GuinierAnalysis, AggregatesRaiseTheLowestPointsAboveTheWindowsLine) {
  const Curve c = sphere_curve(aggregates, one);
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_EQ(g.trend, LowQTrend::upturn);
  EXPECT_GT(g.first, 0);
  EXPECT_EQ(g.below, g.first);
  EXPECT_GT(g.z, 4.0);
  EXPECT_GT(g.excess_first, 10.0);
  EXPECT_GE(g.excess_largest, g.excess_first);
  // the window is the particle's (the aggregates' Rg is 155 Å); their tail, 1 % of the
  // intensity within it, still raises its Rg a little
  EXPECT_NEAR(g.rg, kSphereRg, 0.1 * kSphereRg);
}

TEST(GuinierAnalysis, WhereAggregatesDominateTheLowestQTheWindowIsStillTheParticles) {
  struct Case {
    const char* name;
    double mass_fraction;  // of the particle's mass in aggregate spheres
    double radius;         // of the aggregate spheres [Å]
    double q0;             // first q [1/Å]
    int points;
    bool beyond_the_tests;  // no window passes even the widened tests
    double rg_tolerance;    // relative: the aggregates' tail still bends the window
  };
  const Case cases[] = {
      // the aggregates scatter 3.75 times the particle's I(0) and have a straight Guinier
      // range of their own (Rg 116 Å) over the first ten points, longer than what their tail
      // leaves of the particle's
      {"their own Guinier range first", 0.03, 150.0, 0.002, 200, false, 0.15},
      // their form factor's wiggles, far above the noise, run through the particle's Guinier
      // range, and no window passes the widened tests (χ²/dof at most about 4.4 for windows of
      // this length): the straightest one that meets the Guinier conditions
      {"wiggles through the particle's range", 0.08, 280.0, 0.004, 200, true, 0.1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto aggregates_of_case = [&k](double q) {
      return kI0 * k.mass_fraction * std::pow(k.radius / kSphereRadius, 3) * sphere_form(q, k.radius);
    };
    const Curve c = sphere_curve(aggregates_of_case, one, 11, k.q0, k.points);
    const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
    ASSERT_TRUE(g.found);
    EXPECT_NEAR(g.rg, kSphereRg, k.rg_tolerance * kSphereRg);
    EXPECT_EQ(g.trend, LowQTrend::upturn);
    EXPECT_GT(g.first, 10);
    if (k.beyond_the_tests) {
      EXPECT_GT(g.chi2, 5.0);
    }
  }
}

TEST(GuinierAnalysis, RepulsionLowersTheLowestPointsBelowTheWindowsLine) {
  const Curve c = sphere_curve(nothing, repulsion);
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_EQ(g.trend, LowQTrend::downturn);
  EXPECT_GT(g.below, 1);
  EXPECT_LT(g.z, -4.0);
  EXPECT_LT(g.excess_first, 0.0);
}

TEST(GuinierAnalysis, ASingleOutlierAmongTheLowestPointsIsNoUpturn) {
  for (const int outlier : {0, 2, 4}) {
    Curve c = sphere_curve(nothing, one);
    c.i[outlier] += 10.0 * c.sd[outlier];
    const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
    ASSERT_TRUE(g.found) << "outlier at " << outlier;
    EXPECT_EQ(g.trend, LowQTrend::none) << "outlier at " << outlier;
    EXPECT_NEAR(g.rg, kSphereRg, 0.05 * kSphereRg) << "outlier at " << outlier;
  }
}

TEST(GuinierAnalysis, APointFarBeyondTheWindowGivesFiniteFigures) {
  // a first point at q = 120 1/Å (the data file not sorted by q): the line is 0 there
  Curve c = sphere_curve(nothing, one);
  c.q[0] = 120.0;
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_TRUE(std::isfinite(g.excess_first));
  EXPECT_TRUE(std::isfinite(g.z));
}

TEST(GuinierAnalysis, TooFewOrNoPositivePointsGiveNoWindow) {
  const Curve c = sphere_curve(nothing, one);
  EXPECT_FALSE(guinier_analysis(c.q.data(), c.i.data(), c.sd.data(), 4).found);
  const std::vector<double> negative(c.q.size(), -1.0);
  EXPECT_FALSE(guinier_analysis(c.q, negative, c.sd).found);
}

TEST(DataRange, AnAutomaticQminLeavesOutAnUpturnAndAGivenOneKeepsIt) {
  const Curve c = sphere_curve(aggregates, one);
  const DataRange automatic = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  EXPECT_TRUE(automatic.qmin_automatic);
  EXPECT_EQ(automatic.left_out, automatic.guinier.first);
  EXPECT_GT(automatic.left_out, 0);
  EXPECT_DOUBLE_EQ(automatic.qmin, c.q[static_cast<std::size_t>(automatic.left_out)]);
  const std::vector<std::string> warning = data_range_warnings(automatic);
  ASSERT_EQ(warning.size(), 1u);
  EXPECT_NE(warning[0].find("lowest-q points (q < "), std::string::npos) << warning[0];
  EXPECT_NE(warning[0].find("rise above the Guinier line by up to "), std::string::npos);
  EXPECT_NE(warning[0].find("aggregation? they were left out; give --qmin to keep them"),
            std::string::npos);

  const DataRange given = choose_data_range(c.q, c.i, c.sd, true, 0.005);
  EXPECT_EQ(given.left_out, 0);
  EXPECT_DOUBLE_EQ(given.qmin, 0.005);
  EXPECT_EQ(given.guinier.trend, LowQTrend::upturn);  // still warned about
  ASSERT_EQ(data_range_warnings(given).size(), 1u);
  EXPECT_NE(data_range_warnings(given)[0].find("kept because qmin was given"), std::string::npos);
}

// A curve of the test data: q, I, sd per line; lines starting with # are comments.
Curve read_curve(const std::string& name) {
  Curve c;
  std::ifstream in(std::string(PAIRDIST_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double q = 0.0, i = 0.0, sd = 0.0;
    if (fields >> q >> i >> sd) {
      c.q.push_back(q);
      c.i.push_back(i);
      c.sd.push_back(sd);
    }
  }
  return c;
}

TEST(GuinierAnalysis, AStraightStretchFarOutUnderTheAggregatesWigglesIsNoGuinierWindow) {
  // Aggregates of radius 124 Å whose form-factor wiggles run through the whole Guinier range of
  // a prolate of Rg 22.2 Å: no window there passes the straightness tests, and far out (q
  // 0.26 … 0.38 1/Å) the decay of the curve is straight with an Rg of 3.4 Å, which the curve,
  // ending at q = 0.5 1/Å, does not resolve. The window is the particle's, near its range.
  const Curve c = read_curve("agg_prolate_15_15_45_f2.9pct_R124.dat");
  const double rg_true = 22.2;
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_LT(g.q_first * rg_true, 1.0) << "q " << g.q_first;
  EXPECT_NEAR(g.rg, rg_true, 0.25 * rg_true);
  EXPECT_EQ(g.trend, LowQTrend::upturn);
  const DataRange range = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  EXPECT_LT(range.qmin * rg_true, 1.0);
}

TEST(GuinierAnalysis, AFlatBackgroundFarOutIsNoGuinierWindowUnderAggregates) {
  // Protein-sized particles (Rg 33 Å) with 0.4–0.6 % of their mass in aggregates (spheres of
  // log-normal radii, σ 0.3) on a flat background of 2 or 5 % of their I(0), q 0.006 … 0.35
  // 1/Å: far out the curve runs straight along the background with an Rg of 6–15 Å, and every
  // point below that stretch rises above its line, but the curve does not fall past it as a
  // particle's does. The window stays the particle's, and the automatic qmin leaves out the
  // aggregates' points only.
  struct Case {
    const char* file;
    double rg_true;
  };
  const Case cases[] = {
      // its stretch along the background has a single point past q·Rg = 2: the last five tell
      {"agg_bg_ellipsoid_38_38_51_f0.4pct_R135_bg2pct.dat", 33.0},
      {"agg_bg_cylinder_R20_L105_f0.6pct_R250_bg5pct.dat", 33.4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const Curve c = read_curve(k.file);
    const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
    ASSERT_TRUE(g.found);
    EXPECT_NEAR(g.rg, k.rg_true, 0.1 * k.rg_true);
    EXPECT_EQ(g.trend, LowQTrend::upturn);
    const DataRange range = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
    EXPECT_LT(range.qmin * k.rg_true, 1.0) << "qmin " << range.qmin;
  }
}

TEST(GuinierAnalysis, DenseLowQPointsDoNotHideTheAggregatesCurvature) {
  // A sphere of radius 42.6 Å (Rg 33.0 Å) with 0.26 % of its mass in aggregates (log-normal
  // radii about 129 Å), q spaced logarithmically from 0.004 1/Å: 51 points lie below q·Rg
  // 0.6, where the line through them (Rg 45 Å) is straight within the noise. The window must
  // reach into the particle's range, and the points below it are the aggregates' upturn.
  const Curve c = read_curve("agg_logq_sphere_R42.6_f0.26pct_R129.dat");
  const double rg_true = 33.0;
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_GE(g.qrg_last, 0.8);
  EXPECT_NEAR(g.rg, rg_true, 0.05 * rg_true);
  EXPECT_EQ(g.trend, LowQTrend::upturn);
  const DataRange range = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  EXPECT_GT(range.left_out, 0);
}

TEST(GuinierAnalysis, ASmallParticleOnACurveEndingSoonAfterItsGuinierRangeKeepsItsWindow) {
  // A sphere of radius 15 Å (Rg 11.6 Å) measured from 0.01 to 0.15 1/Å only: the curve ends at
  // q·Rg 1.74, and the Guinier range from its first point is still the window.
  Curve c;
  const double radius = 15.0;
  const double rg = std::sqrt(3.0 / 5.0) * radius;
  for (int k = 0; k < 40; ++k) {
    const double q = 0.01 + k * (0.15 - 0.01) / 39.0;
    const double truth = sphere_form(q, radius);
    c.q.push_back(q);
    c.i.push_back(truth);
    c.sd.push_back(0.005 * truth);
  }
  const GuinierAnalysis g = guinier_analysis(c.q, c.i, c.sd);
  ASSERT_TRUE(g.found);
  EXPECT_EQ(g.first, 0);
  EXPECT_NEAR(g.rg, rg, 0.03 * rg);
}

TEST(DataRange, AnAutomaticQminBeyondPiOverDmaxWarnsThatTheAggregatesHideTheParticlesSize) {
  const Curve c = sphere_curve(aggregates, one);
  const DataRange automatic = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  ASSERT_GT(automatic.left_out, 0);
  // The sphere's diameter is sampled from the automatic qmin on: one warning.
  const double diameter = 2.0 * kSphereRadius;
  ASSERT_LT(automatic.qmin, kPi / diameter);
  EXPECT_EQ(data_range_warnings(automatic, "", diameter).size(), 1u);
  // A particle three times larger needs lower q than the aggregates left: the second warning.
  const double larger = 3.0 * diameter;
  ASSERT_GT(automatic.qmin, kPi / larger);
  const std::vector<std::string> warnings = data_range_warnings(automatic, "", larger);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("beyond pi/Dmax"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[1].find("the aggregates hide the lowest q that the particle's size needs"),
            std::string::npos) << warnings[1];
  // Without the particle's size, or with a qmin that was given, no such warning.
  EXPECT_EQ(data_range_warnings(automatic).size(), 1u);
  const DataRange given = choose_data_range(c.q, c.i, c.sd, true, automatic.qmin);
  EXPECT_EQ(data_range_warnings(given, "", larger).size(), 1u);
}

TEST(DataRange, ADownturnKeepsEveryPointAndSuggestsAVolumeFraction) {
  const Curve c = sphere_curve(nothing, repulsion);
  const DataRange range = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  EXPECT_EQ(range.left_out, 0);
  EXPECT_DOUBLE_EQ(range.qmin, c.q.front());
  const std::vector<std::string> warning = data_range_warnings(range);
  ASSERT_EQ(warning.size(), 1u);
  EXPECT_NE(warning[0].find("--volume-fraction"), std::string::npos) << warning[0];
  EXPECT_EQ(warning[0].find("try a larger qmin"), std::string::npos);
}

TEST(DataRange, TheReportLinesReadBackAsTheyWereWritten) {
  const Curve c = sphere_curve(aggregates, one);
  const DataRange range = choose_data_range(c.q, c.i, c.sd, false, 0.0001);
  std::string text = "Convergence of algorithm OK\n";
  for (const std::string& line : data_range_lines(range)) text += line + "\n";
  const std::optional<DataRange> back = read_data_range_lines(text);
  ASSERT_TRUE(back.has_value());
  const GuinierAnalysis& g = range.guinier;
  const GuinierAnalysis& b = back->guinier;
  EXPECT_TRUE(b.found);
  EXPECT_EQ(b.first, g.first);
  EXPECT_EQ(b.last, g.last);
  EXPECT_NEAR(b.rg, g.rg, 1e-5 * g.rg);
  EXPECT_NEAR(b.rg_sigma, g.rg_sigma, 1e-5 * g.rg_sigma);
  EXPECT_NEAR(b.i0, g.i0, 1e-5 * g.i0);
  EXPECT_NEAR(b.q_first, g.q_first, 1e-5 * g.q_first);
  EXPECT_EQ(b.trend, g.trend);
  EXPECT_EQ(b.below, g.below);
  EXPECT_EQ(back->left_out, range.left_out);
  EXPECT_TRUE(back->qmin_automatic);
  EXPECT_NEAR(back->qmin, range.qmin, 1e-5 * range.qmin);
  EXPECT_FALSE(read_data_range_lines("Convergence of algorithm OK\n").has_value());
}

}  // namespace
