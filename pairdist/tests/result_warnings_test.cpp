// Warnings of a finished analysis: a quiet baseline (a sphere-like p(r), Guinier data that the
// p(r) curve reproduces), then one fixture per check that makes exactly that check fire.
#include "result_warnings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Gives zero warnings. p(r) has the sphere shape x²(1 − 1.5x + 0.5x³) with x = r/50 on r = 1 … 60,
// so it is zero from r = 50. Intensities follow the Guinier law exp(−q²Rg²/3) with Rg = 20, and
// the fit reproduces them exactly.
WarningInputs quiet_inputs() {
  WarningInputs in;
  // 1.02 lies inside the accepted 0.5 … 1.5.
  in.chi2 = 1.02;
  const int n = 60;
  in.d_mean = 50.0;
  for (int l = 1; l <= n; ++l) {
    const double r = l * 60.0 / n;
    const double x = r / in.d_mean;
    in.r.push_back(r);
    in.p.push_back(x < 1.0 ? x * x * (1.0 - 1.5 * x + 0.5 * x * x * x) : 0.0);
  }
  for (int k = 0; k < 9; ++k) {  // diameters 46 … 54, heaviest in the middle
    in.d.push_back(46.0 + k);
    // Weight exp(−(k−4)²/2) is 1 at d = 50, about 0.61 at 49 and 51, and about 0.0003 at the edges
    // 46 and 54.
    in.w.push_back(std::exp(-0.5 * (k - 4) * (k - 4)));
  }
  in.rg = 20.0;
  for (int i = 0; i < 40; ++i) {
    // q runs 0.01 … 0.205. The eleven points up to q = 0.06 lie below q·Rg = 1.3 (q < 0.065),
    // enough for the Guinier check.
    const double q = 0.01 + 0.005 * i;
    const double intensity = std::exp(-q * q * in.rg * in.rg / 3.0);
    in.q.push_back(q);
    in.i.push_back(intensity);
    in.sd.push_back(0.01 * intensity);
    in.fit.push_back(intensity);
  }
  // 0.205 is the last q. The "1/nm" case raises this to 4.0 to fire.
  in.q_max = in.q.back();
  return in;
}

}  // namespace

TEST(ResultWarnings, QuietOnConsistentResults) {
  EXPECT_TRUE(result_warnings(quiet_inputs()).empty());
}

TEST(ResultWarnings, EachCheckFiresOnItsFixture) {
  struct Case {
    const char* name;
    std::function<void(WarningInputs&)> make;
    const char* expect;
  };
  const Case cases[] = {
      {"chi-square high", [](WarningInputs& in) { in.chi2 = 2.4; }, "chi-square per point 2.4"},
      {"chi-square low", [](WarningInputs& in) { in.chi2 = 0.3; }, "outside 0.5 ... 1.5"},
      {"chi-square high with the hard-sphere structure factor fitted",
       [](WarningInputs& in) {
         // When the hard-sphere structure factor is fitted, a high chi-square gets a different
         // message from the plain "chi-square per point" one.
         in.chi2 = 7.7;
         in.hard_spheres = true;
       },
       "a particle far from spherical"},
      {"p(r) zero over half its range",
       [](WarningInputs& in) {
         for (std::size_t l = 0; l < in.p.size(); ++l) {
           // Everything beyond r = 25 is zeroed, so p(r) vanishes over r = 26 … 60.
           if (in.r[l] > 25.0) in.p[l] = 0.0;
         }
       },
       "p(r) is zero over"},
      {"heaviest diameter at the edge",
       [](WarningInputs& in) {
         // Weights 1 … 9 rise with d, so the heaviest diameter is 54, the upper end.
         for (std::size_t k = 0; k < in.w.size(); ++k) in.w[k] = 1.0 + static_cast<double>(k);
       },
       "edge of the diameters tried (46 ... 54)"},
      {"low-q upturn",
       [](WarningInputs& in) {
         // The factor is 1 + 2·10⁻⁵/q². That is 1.2 at q = 0.01 and 1.008 at q = 0.05, so the data
         // rise above the fit only at the lowest q.
         for (std::size_t i = 0; i < in.q.size(); ++i) in.i[i] *= 1.0 + 0.002 / (in.q[i] * in.q[i]) * 0.01;
       },
       "aggregation or a low-q upturn? try a larger qmin"},
      {"low-q downturn",
       [](WarningInputs& in) {
         for (std::size_t i = 0; i < in.q.size(); ++i) {
           // The factor 1 − 0.3·exp(−(q/0.03)²) is about 0.73 at q = 0.01 and 0.995 at q = 0.06, a
           // dip confined to low q.
           in.i[i] *= 1.0 - 0.3 * std::exp(-std::pow(in.q[i] / 0.03, 2));
         }
       },
       "interparticle repulsion? fit a structure factor with --volume-fraction"},
      {"low-q downturn, with what the model choice found",
       [](WarningInputs& in) {
         for (std::size_t i = 0; i < in.q.size(); ++i) {
           in.i[i] *= 1.0 - 0.3 * std::exp(-std::pow(in.q[i] / 0.03, 2));
         }
         // Given advice replaces the suggestion to fit a structure factor with --volume-fraction.
         in.repulsion_advice = "the hard-sphere structure factor was tried and not chosen";
       },
       "interparticle repulsion? the hard-sphere structure factor was tried and not chosen"},
      {"negative background",
       [](WarningInputs& in) {
         in.background = true;
         // −0.5 with spread 0.1 is five spreads below zero.
         in.back = -0.5;
         in.back_spread = 0.1;
       },
       "background -0.5 is below zero"},
      {"q in 1/nm", [](WarningInputs& in) { in.q_max = 4.0; }, "q is probably in 1/nm"},
  };
  for (const Case& c : cases) {
    WarningInputs in = quiet_inputs();
    c.make(in);
    const std::vector<std::string> w = result_warnings(in);
    // Exactly one warning is allowed, so each fixture must trip its own check and no other.
    ASSERT_EQ(w.size(), 1u) << c.name;
    // rfind with position 0 tests that the warning starts with "Warning: ".
    EXPECT_EQ(w[0].rfind("Warning: ", 0), 0u) << c.name;
    EXPECT_NE(w[0].find(c.expect), std::string::npos) << c.name << ": " << w[0];
  }
}

TEST(ResultWarnings, BackgroundWithinTwoSigmaAndFewGuinierPointsStayQuiet) {
  WarningInputs in = quiet_inputs();
  in.background = true;
  in.back = -0.15;
  // −0.15 is 1.5 spreads below zero, within two spreads, so no warning.
  in.back_spread = 0.1;
  EXPECT_TRUE(result_warnings(in).empty());
  // Fewer than five points below q·Rg = 1.3: no Guinier check, even with an upturn.
  in = quiet_inputs();
  // Four points cover q = 0.01 … 0.025. Tripling their intensity against an unchanged fit would be
  // an upturn, but the check needs five points below q·Rg = 1.3.
  in.q.resize(4);
  in.i.resize(4);
  in.sd.resize(4);
  in.fit.resize(4);
  for (double& i : in.i) i *= 3.0;
  EXPECT_TRUE(result_warnings(in).empty());
}

TEST(ResultWarnings, DiameterRangeHoldsTheCentralNinetyPercentOfTheWeight) {
  // The diameters are given out of order. In order of d the cumulative weights are 0.01, 0.21,
  // 0.71, 0.99 and 1.0 of a total of 1.0.
  const std::vector<double> d = {50, 40, 45, 60, 55};
  const std::vector<double> w = {0.5, 0.01, 0.2, 0.01, 0.28};
  double lo = 0.0;
  double hi = 0.0;
  weighted_d_range(d, w, lo, hi);
  EXPECT_EQ(lo, 45.0);  // 0.01 below 40 < 5 %, 0.21 at 45
  EXPECT_EQ(hi, 55.0);  // 0.71 at 50, 0.99 at 55
}
