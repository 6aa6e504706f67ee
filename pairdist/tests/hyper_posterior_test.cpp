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
