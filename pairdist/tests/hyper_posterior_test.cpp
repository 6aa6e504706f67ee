// Laplace width of the evidence over the hyperparameters: samples placed as a search places
// them (many close to the optimum, few around it) with Gaussian weights of a known covariance.
// The fit recovers that covariance and the spread a linear function of the hyperparameters
// carries, where the weighted spread of the discrete sample falls short.
#include "hyper_posterior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST(HyperPosterior, RecoversTheWidthOfTheWeightsFromADenselySampledOptimum) {
  // covariance of (d, ln α): σ_d = 2, σ_a = 0.3, correlation 0.6
  const double sd_d = 2.0, sd_a = 0.3, rho = 0.6;
  Eigen::Matrix2d cov;
  cov << sd_d * sd_d, rho * sd_d * sd_a, rho * sd_d * sd_a, sd_a * sd_a;
  const Eigen::Matrix2d precision = cov.inverse();
  const Eigen::Vector2d centre(60.0, 12.0);
  std::mt19937 rng(7);
  std::normal_distribution<double> normal(0.0, 1.0);
  const int n = 120;
  Eigen::MatrixXd coords(n, 2);
  std::vector<double> weights(n);
  std::vector<double> linear(n);
  for (int k = 0; k < n; ++k) {
    // two thirds within a tenth of the width, the rest spread over three widths
    const double reach = k < 80 ? 0.1 : 1.5;
    const Eigen::Vector2d x(centre(0) + reach * sd_d * normal(rng),
                            centre(1) + reach * sd_a * normal(rng));
    coords.row(k) = x.transpose();
    const Eigen::Vector2d dx = x - centre;
    weights[k] = std::exp(-0.5 * dx.dot(precision * dx));
    linear[k] = 3.0 * x(0) - 10.0 * x(1);
  }
  const HyperPosterior hp(coords, weights);
  ASSERT_TRUE(hp.valid());
  EXPECT_NEAR(hp.variance(0), cov(0, 0), 0.02 * cov(0, 0));
  EXPECT_NEAR(hp.variance(1), cov(1, 1), 0.02 * cov(1, 1));
  const Eigen::Vector2d g(3.0, -10.0);
  const double expected = g.dot(cov * g);
  EXPECT_NEAR(hp.propagated_variance(linear), expected, 0.02 * expected);

  // The discrete weighted spread of d is far too small here.
  double sum_w = 0.0, mean = 0.0;
  for (int k = 0; k < n; ++k) {
    sum_w += weights[k];
    mean += weights[k] * coords(k, 0);
  }
  mean /= sum_w;
  double var = 0.0;
  for (int k = 0; k < n; ++k) var += weights[k] * (coords(k, 0) - mean) * (coords(k, 0) - mean);
  EXPECT_LT(var / sum_w, 0.5 * cov(0, 0));
}

TEST(HyperPosterior, NotValidWithoutVaryingHyperparametersOrEnoughSolutions) {
  Eigen::MatrixXd fixed(10, 2);
  fixed.col(0).setConstant(50.0);
  fixed.col(1).setConstant(10.0);
  EXPECT_FALSE(HyperPosterior(fixed, std::vector<double>(10, 0.1)).valid());
  Eigen::MatrixXd few(5, 2);
  few << 50, 10, 51, 10.1, 49, 9.9, 50.5, 10.2, 49.5, 9.8;
  EXPECT_FALSE(HyperPosterior(few, std::vector<double>(5, 0.2)).valid());
}

// Solutions along one hyperparameter with a known log evidence; edges found by EvidenceInterval.
struct Profile {
  std::vector<double> x, log_w;
  void add(double at, double lw) {
    x.push_back(at);
    log_w.push_back(lw);
  }
};

TEST(EvidenceInterval, TwoSidedEvidenceGivesTheRangeWithinTheDrop) {
  // ln w = −(x − 60)²/8: within a drop of 2 for |x − 60| ≤ 4
  Profile p;
  for (double x = 50.0; x <= 70.0; x += 0.5) p.add(x, -(x - 60.0) * (x - 60.0) / 8.0);
  const EvidenceInterval e = evidence_interval(p.x, p.log_w, 2.0);
  ASSERT_TRUE(e.valid);
  EXPECT_DOUBLE_EQ(e.best, 60.0);
  EXPECT_NEAR(e.low, 56.0, 0.05);
  EXPECT_NEAR(e.high, 64.0, 0.05);
  EXPECT_FALSE(e.low_open);
  EXPECT_FALSE(e.high_open);
}

TEST(EvidenceInterval, OneSidedEvidenceLeavesTheFlatSideOpenAtTheLastSolution) {
  // steep below the optimum, nearly flat above: the drop of 2 is not reached by x = 75
  Profile p;
  for (double x = 55.0; x <= 75.0; x += 1.0) {
    p.add(x, x < 60.0 ? -5.0 * (60.0 - x) * (60.0 - x) : -0.05 * (x - 60.0));
  }
  const EvidenceInterval e = evidence_interval(p.x, p.log_w, 2.0);
  ASSERT_TRUE(e.valid);
  EXPECT_TRUE(e.high_open);
  EXPECT_DOUBLE_EQ(e.high, 75.0);
  EXPECT_FALSE(e.low_open);
  // the crossing on the chord from x = 60 (0) to x = 59 (−5) is at 59.6
  EXPECT_NEAR(e.low, 59.6, 1e-9);
}

TEST(EvidenceInterval, ASolutionOffTheBestOtherHyperparametersDoesNotPullTheEdgeIn) {
  // a solution at x = 64.5 with a poor ln α scores far below the profile there; the
  // crossing towards the far solution at x = 66 (profile −4.5) still places the edge
  Profile p;
  for (double x = 56.0; x <= 64.0; x += 1.0) p.add(x, -(x - 60.0) * (x - 60.0) / 8.0);
  p.add(64.5, -40.0);
  p.add(66.0, -4.5);
  const EvidenceInterval e = evidence_interval(p.x, p.log_w, 2.0);
  EXPECT_NEAR(e.high, 64.0, 1e-9);
  p.x[8] = 63.0;  // the outermost solution inside is now at 63 (ln w −1.125)
  p.log_w[8] = -1.125;
  const EvidenceInterval f = evidence_interval(p.x, p.log_w, 2.0);
  // chord from (63, −1.125) to (66, −4.5) crosses −2 at 63.78
  EXPECT_NEAR(f.high, 63.0 + 3.0 * 0.875 / 3.375, 1e-9);
}

TEST(EvidenceInterval, NoFiniteEvidenceIsNotValid) {
  EXPECT_FALSE(evidence_interval({}, {}, 2.0).valid);
  EXPECT_FALSE(evidence_interval({60.0}, {-INFINITY}, 2.0).valid);
}

TEST(WeightedSlope, RecoversTheSlopeOverOneColumnWithTheOtherHeld) {
  Eigen::MatrixXd coords(6, 2);
  coords << 12.0, 60.0, 12.5, 61.0, 13.0, 59.0, 11.5, 60.5, 12.2, 62.0, 11.8, 58.0;
  std::vector<double> w = {1.0, 0.5, 0.2, 0.3, 0.1, 0.4};
  std::vector<double> values(6);
  for (int k = 0; k < 6; ++k) values[k] = 0.3 * coords(k, 0) - 0.02 * coords(k, 1) + 5.0;
  EXPECT_NEAR(weighted_slope(coords, w, values, 0, 0.5), 0.3, 1e-9);
  EXPECT_NEAR(weighted_slope(coords, w, values, 1, 0.5), -0.02, 1e-9);
  // a lever shorter than asked for gives no slope
  EXPECT_EQ(weighted_slope(coords, w, values, 0, 2.0), 0.0);
}
