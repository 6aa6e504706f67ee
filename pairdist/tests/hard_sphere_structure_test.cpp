// The Percus–Yevick hard-sphere structure factor against a direct quadrature of the Fourier
// transform of its direct correlation function, its forward limit and its absence at η = 0;
// and the sphere-and-hard-sphere start on a curve made with known values.
#include "hard_sphere_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hard_sphere_start.h"

namespace {

// S(q) = 1/(1 − 24η·∫₀¹ c(t)·t²·sin(xt)/(xt) dt), x = qσ, with the direct correlation function
// c(t) = −(λ1 + 6ηλ2·t + ηλ1/2·t³), λ1 = (1 + 2η)²/(1 − η)⁴, λ2 = −(1 + η/2)²/(1 − η)⁴,
// integrated by composite Simpson.
double quadrature_s(double q, double sigma, double eta) {
  const double l1 = std::pow(1.0 + 2.0 * eta, 2) / std::pow(1.0 - eta, 4);
  const double l2 = -std::pow(1.0 + 0.5 * eta, 2) / std::pow(1.0 - eta, 4);
  const double x = q * sigma;
  const int n = 4000;
  double sum = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double c = -(l1 + 6.0 * eta * l2 * t + 0.5 * eta * l1 * t * t * t);
    const double sinc = x * t == 0.0 ? 1.0 : std::sin(x * t) / (x * t);
    const double simpson = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
    sum += simpson * c * t * t * sinc;
  }
  return 1.0 / (1.0 - 24.0 * eta * sum / (3.0 * n));
}

double sphere_form_factor(double x) {
  const double amplitude = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
  return amplitude * amplitude;
}

}  // namespace

TEST(HardSphereStructureFactor, AgreesWithTheTransformOfItsDirectCorrelationFunction) {
  constexpr double kSigma = 60.0;
  for (double eta : {0.01, 0.08, 0.15, 0.3, 0.45}) {
    SCOPED_TRACE(testing::Message() << "eta " << eta);
    // both sides of x = qσ = 1, where the series gives way to the closed form, and far out
    for (double x : {1e-6, 0.3, 0.999, 1.001, 2.0, 4.5, 7.7, 15.0, 40.0, 120.0}) {
      const double q = x / kSigma;
      EXPECT_NEAR(hard_sphere_structure_factor(q, kSigma, eta), quadrature_s(q, kSigma, eta), 1e-9)
          << "x " << x;
    }
    const double s0 = std::pow(1.0 - eta, 4) / std::pow(1.0 + 2.0 * eta, 2);
    EXPECT_NEAR(hard_sphere_structure_factor(0.0, kSigma, eta), s0, 1e-12);
  }
  EXPECT_EQ(hard_sphere_structure_factor(0.05, kSigma, 0.0), 1.0);
}

TEST(HardSphereStart, FindsTheSpheresAndVolumeFractionOfAnExactCurve) {
  struct Case {
    double radius, eta;
  };
  for (const Case c : {Case{25.0, 0.05}, Case{40.0, 0.15}, Case{30.0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "R " << c.radius << " eta " << c.eta);
    std::vector<double> q, y, sd;
    for (int k = 0; k < 250; ++k) {
      q.push_back(0.006 + 0.0018 * k);
      y.push_back(1e-2 * sphere_form_factor(q.back() * c.radius) *
                  hard_sphere_structure_factor(q.back(), 2.0 * c.radius, c.eta));
      sd.push_back(0.01 * y.back() + 1e-7);
    }
    const HardSphereStart start = hard_sphere_start(q, y, sd);
    ASSERT_TRUE(start.found);
    EXPECT_NEAR(start.radius, c.radius, 0.05 * c.radius);
    EXPECT_NEAR(start.eta, c.eta, 0.011);
  }
  // too few points above a tenth of the intensity
  const std::vector<double> q{0.01, 0.02, 0.03}, y{1.0, 0.5, 0.01}, sd{0.01, 0.01, 0.01};
  EXPECT_FALSE(hard_sphere_start(q, y, sd).found);
}
