// Posterior spreads: on a tiny linear problem with a Gaussian smoothness prior the inverse
// Hessian of χ²/2 + α·Σ(f − m)² is the covariance of the estimate's error, so the variance it
// gives a linear functional (the area under p(r)) and the linearised Rg must match a Monte
// Carlo over draws of the truth from the prior and of the data noise.
#include "posterior_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "converged_solution.h"

TEST(PosteriorSpread, VarianceOfFunctionalsMatchesMonteCarlo) {
  const int n = 8;        // p(r) points
  const int n_data = 12;  // data points
  const double sigma = 0.05;
  const double dr = 1.0;
  Eigen::MatrixXd a(n_data, n);
  for (int i = 0; i < n_data; ++i) {
    const double q = 0.05 + 0.06 * i;
    for (int j = 0; j < n; ++j) {
      const double qr = q * (j + 1) * dr;
      a(i, j) = std::sin(qr) / qr;
    }
  }
  FixedPointProblem p{1, n, 0.3, 'O', false, false, 1e-12, 100};
  FixedPointWork work;
  work.b = a.transpose() * a / (sigma * sigma);
  work.v = Eigen::VectorXd::Ones(n);
  work.shape = Eigen::VectorXd::Zero(n);
  work.f = Eigen::VectorXd::Ones(n);
  ASSERT_TRUE(solve_fixed_point(p, work));  // W = 1 without positivity: a linear problem
  const Eigen::MatrixXd h = objective_hessian(p, work);
  const Eigen::MatrixXd cov = h.inverse();

  // Truth drawn from the prior exp(−α·Σ(f − P·f)²), data = A·f + noise, estimate = H⁻¹·Aᵀy/σ².
  const Eigen::MatrixXd i_minus_p = Eigen::MatrixXd::Identity(n, n) - work.prior_map;
  const Eigen::MatrixXd prior_precision = 2.0 * p.alpha * i_minus_p.transpose() * i_minus_p;
  const Eigen::LLT<Eigen::MatrixXd> prior_llt(prior_precision);
  ASSERT_EQ(prior_llt.info(), Eigen::Success);
  const Eigen::LLT<Eigen::MatrixXd> h_llt(h);
  const Eigen::VectorXd centre = Eigen::VectorXd::LinSpaced(n, 1.0, 2.0);  // for Rg
  std::mt19937 rng(12345);
  std::normal_distribution<double> normal(0.0, 1.0);
  const int draws = 20000;
  double sum_area = 0.0, sum_area2 = 0.0, sum_rg = 0.0, sum_rg2 = 0.0;
  Eigen::VectorXd r(n);
  for (int j = 0; j < n; ++j) r(j) = (j + 1) * dr;
  auto rg_of = [&](const Eigen::VectorXd& f) {
    return std::sqrt(0.5 * r.cwiseProduct(r).dot(f) / f.sum());
  };
  const double rg_centre = rg_of(centre);
  for (int k = 0; k < draws; ++k) {
    Eigen::VectorXd z(n), e(n_data);
    for (int j = 0; j < n; ++j) z(j) = normal(rng);
    for (int i = 0; i < n_data; ++i) e(i) = sigma * normal(rng);
    // truth = centre + L⁻ᵀ·z has covariance (L·Lᵀ)⁻¹ = prior covariance; the centre
    // moves the linearisation point of Rg away from zero (the prior is shift-invariant in
    // the error: estimate − truth does not depend on it beyond the prior mean term)
    const Eigen::VectorXd dev = prior_llt.matrixU().solve(z);
    const Eigen::VectorXd y = a * dev + e;
    const Eigen::VectorXd estimate = h_llt.solve(a.transpose() * y / (sigma * sigma));
    const Eigen::VectorXd err = estimate - dev;
    const double area = dr * err.sum();
    sum_area += area;
    sum_area2 += area * area;
    const double rg_err = rg_of(centre + 1e-3 * err) - rg_centre;  // linear regime
    sum_rg += rg_err;
    sum_rg2 += rg_err * rg_err;
  }
  const double mc_area = sum_area2 / draws - (sum_area / draws) * (sum_area / draws);
  const double mc_rg = (sum_rg2 / draws - (sum_rg / draws) * (sum_rg / draws)) / 1e-6;

  const SolutionSpread s = spread_from_hessian(h, centre, 1, n, dr);
  ASSERT_TRUE(s.available);
  EXPECT_NEAR(s.var_area, mc_area, 0.05 * mc_area);
  EXPECT_NEAR(s.var_rg, mc_rg, 0.05 * mc_rg);
  // the point variances are the covariance's diagonal, and interpolating at a point gives it
  EXPECT_NEAR(interpolated_variance(s, 3.0 * dr), cov(2, 2), 1e-12 * cov(2, 2));
  EXPECT_NEAR(interpolated_variance(s, 2.5 * dr),
              0.25 * cov(1, 1) + 0.25 * cov(2, 2) + 0.5 * cov(1, 2), 1e-10 * cov(1, 1));
  // an indefinite Hessian has no covariance
  EXPECT_FALSE(spread_from_hessian(-h, centre, 1, n, dr).available);
}

TEST(PosteriorSpread, ResponseSpreadIsTheNoiseCovarianceThroughAnIndefiniteHessian) {
  // Estimate f = H⁻¹·(Aᵀy/σ² + c): its covariance from the noise is H⁻¹·b·H⁻¹, b = AᵀA/σ²,
  // whatever the sign of H's eigenvalues. Checked against the covariance formed directly.
  const int n = 5;
  const int n_data = 9;
  Eigen::MatrixXd a(n_data, n);
  for (int i = 0; i < n_data; ++i) {
    for (int j = 0; j < n; ++j) a(i, j) = std::cos(0.3 * (i + 1) * (j + 1)) + 0.1 * j;
  }
  const Eigen::MatrixXd b = a.transpose() * a / 0.01;
  Eigen::MatrixXd h = b;
  h(n - 1, n - 1) -= 2.0 * b(n - 1, n - 1);  // one negative curvature, as a negative weight gives
  ASSERT_NE(Eigen::LLT<Eigen::MatrixXd>(h).info(), Eigen::Success);
  const Eigen::VectorXd f = Eigen::VectorXd::LinSpaced(n, 1.0, 3.0);
  const int n_pr = 3;  // unknowns 1 … 3 are p(r), 4 … 5 interparticle
  const double dr = 2.0;
  EXPECT_FALSE(spread_from_hessian(h, f, 1, n_pr, dr).available);
  const SolutionSpread s = spread_from_response(h, b, f, 1, n_pr, dr);
  ASSERT_TRUE(s.available);
  const Eigen::MatrixXd h_inv = h.inverse();
  const Eigen::MatrixXd cov = h_inv * b * h_inv;
  for (int i = 0; i < n_pr; ++i) {
    EXPECT_NEAR(s.var_p[i], cov(i, i), 1e-9 * cov(i, i)) << "point " << i + 1;
  }
  EXPECT_NEAR(s.cov_next[0], cov(0, 1), 1e-9 * std::fabs(cov(0, 1)) + 1e-15);
  Eigen::VectorXd area = Eigen::VectorXd::Zero(n);
  area.head(n_pr).setConstant(dr);
  const double var_area = area.dot(cov * area);
  EXPECT_NEAR(s.var_area, var_area, 1e-9 * var_area);
}
