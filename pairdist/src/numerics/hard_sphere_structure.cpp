// Percus–Yevick hard-sphere structure factor (see hard_sphere_structure.h).
//
// With x = qσ and t = r/σ, the direct correlation function inside the sphere is
// c(t) = −(a + b·t + g·t³), a = (1 + 2η)²/(1 − η)⁴, b = −6η(1 + η/2)²/(1 − η)⁴, g = η·a/2,
// and n·c(q) = −24η·J(x) with J(x) = ∫₀¹ (a + b·t + g·t³)·t²·sin(xt)/(xt) dt.
#include "hard_sphere_structure.h"

#include <cmath>

namespace {

// Below this x the closed form loses digits to cancellation (its last term is a difference of
// order 1 divided by x⁵); the power series of sin(xt)/(xt) converges fast there.
constexpr double kSeriesBelow = 1.0;
constexpr int kSeriesTerms = 14;  // x^28/29! < 1e-30: far beyond double precision

double series_j(double x, double a, double b, double g) {
  // sin(xt)/(xt) = Σ_k (−1)^k (xt)^{2k}/(2k + 1)!, integrated term by term against the cubic.
  double sum = 0.0;
  double coefficient = 1.0;  // (−1)^k x^{2k}/(2k + 1)!
  for (int k = 0; k < kSeriesTerms; ++k) {
    const double p = 2.0 * k;
    sum += coefficient * (a / (p + 3.0) + b / (p + 4.0) + g / (p + 6.0));
    coefficient *= -x * x / ((p + 2.0) * (p + 3.0));
  }
  return sum;
}

double closed_form_j(double x, double a, double b, double g) {
  const double s = std::sin(x);
  const double c = std::cos(x);
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x4 = x2 * x2;
  const double x5 = x4 * x;
  const double term_a = a * (s - x * c) / x2;
  const double term_b = b * (2.0 * x * s + (2.0 - x2) * c - 2.0) / x3;
  const double term_g = g * (-x4 * c + 4.0 * ((3.0 * x2 - 6.0) * c + (x3 - 6.0 * x) * s + 6.0)) / x5;
  return (term_a + term_b + term_g) / x;
}

}  // namespace

double hard_sphere_structure_factor(double q, double diameter, double eta) {
  if (!(eta > 0.0)) return 1.0;
  const double one_minus4 = std::pow(1.0 - eta, 4);
  const double a = (1.0 + 2.0 * eta) * (1.0 + 2.0 * eta) / one_minus4;
  const double b = -6.0 * eta * (1.0 + 0.5 * eta) * (1.0 + 0.5 * eta) / one_minus4;
  const double g = 0.5 * eta * a;
  const double x = std::fabs(q * diameter);
  const double j = x < kSeriesBelow ? series_j(x, a, b, g) : closed_form_j(x, a, b, g);
  return 1.0 / (1.0 + 24.0 * eta * j);
}
