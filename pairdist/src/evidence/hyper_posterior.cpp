// Laplace approximation of the hyperparameter posterior (see hyper_posterior.h).
#include "hyper_posterior.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWindow = 10.0;  // solutions within e^-10 of the heaviest are fitted
constexpr int kSpareSolutions = 4;  // fitted solutions beyond the number of coefficients

}  // namespace

// Builds the quadratic design: a constant column, d linear columns, then the products x_a·x_e with
// e ≥ a, so p = 1 + d + d(d+1)/2. For d = 2 the columns are 1, x0, x1, x0², x0·x1, x1² (p = 6).
// The constructor reads the curvature coefficients back in this same order.
Eigen::MatrixXd HyperPosterior::basis(const Eigen::MatrixXd& x) const {
  const int d = static_cast<int>(x.cols());
  const int p = 1 + d + d * (d + 1) / 2;
  Eigen::MatrixXd b(x.rows(), p);
  for (int i = 0; i < x.rows(); ++i) {
    int c = 0;
    b(i, c++) = 1.0;
    for (int a = 0; a < d; ++a) b(i, c++) = x(i, a);
    for (int a = 0; a < d; ++a) {
      for (int e = a; e < d; ++e) b(i, c++) = x(i, a) * x(i, e);
    }
  }
  return b;
}

// Fits ln w with a weighted quadratic around the heaviest solution and turns its curvature into a
// covariance of the coordinates. Solutions outside the e^-10 window take no part, and coordinates
// that barely vary are left out. The constructor returns before valid_ is set whenever no positive
// weight exists, no coordinate varies, or there are too few solutions. For d = 2 that means fewer
// than 6 + 4 = 10.
HyperPosterior::HyperPosterior(const Eigen::MatrixXd& coords, const std::vector<double>& weights)
    : columns_(static_cast<int>(coords.cols())) {
  const int n = static_cast<int>(weights.size());
  int heaviest = -1;
  for (int k = 0; k < n; ++k) {
    if (weights[k] > 0.0 && (heaviest < 0 || weights[k] > weights[heaviest])) heaviest = k;
  }
  if (heaviest < 0) return;
  const double log_max = std::log(weights[heaviest]);
  for (int k = 0; k < n; ++k) {
    if (weights[k] > 0.0 && std::log(weights[k]) >= log_max - kWindow) used_.push_back(k);
  }
  const int m = static_cast<int>(used_.size());
  for (int c = 0; c < coords.cols(); ++c) {
    double lo = coords(used_[0], c);
    double hi = lo;
    for (int k : used_) {
      lo = std::min(lo, coords(k, c));
      hi = std::max(hi, coords(k, c));
    }
    // The test is relative to the coordinate's size. A column that is identically zero gives 0 >
    // 0, which is false, so it is dropped.
    if (hi - lo > 1e-6 * std::max(std::fabs(hi), std::fabs(lo))) varying_.push_back(c);
  }
  const int d = static_cast<int>(varying_.size());
  const int p = 1 + d + d * (d + 1) / 2;
  if (d == 0 || m < p + kSpareSolutions) return;

  // Each varying coordinate is centred on the heaviest solution and divided by its RMS distance
  // from it. This RMS value is nonzero because the column varies, so the fit works on columns of
  // order one.
  centre_.resize(d);
  scale_.resize(d);
  Eigen::MatrixXd x(m, d);
  for (int a = 0; a < d; ++a) {
    const int c = varying_[a];
    centre_(a) = coords(heaviest, c);
    double sum2 = 0.0;
    for (int i = 0; i < m; ++i) {
      x(i, a) = coords(used_[i], c) - centre_(a);
      sum2 += x(i, a) * x(i, a);
    }
    scale_(a) = std::sqrt(sum2 / m);
    x.col(a) /= scale_(a);
  }
  // Rows weighted by √w: the fit follows the peak more closely than the far flanks, where
  // the log evidence is no longer quadratic.
  row_weight_.resize(m);
  for (int i = 0; i < m; ++i) row_weight_(i) = std::sqrt(weights[used_[i]] / weights[heaviest]);
  design_ = row_weight_.asDiagonal() * basis(x);
  // The weighted design is factorised once. propagated_variance reuses solver_ for other
  // right-hand sides over the same rows.
  solver_.compute(design_);
  Eigen::VectorXd y(m);
  for (int i = 0; i < m; ++i) y(i) = row_weight_(i) * std::log(weights[used_[i]]);
  const Eigen::VectorXd coef = solver_.solve(y);
  // ln w ≈ c + gᵀx + ½·xᵀ·(−A)·x: the curvature A is the inverse covariance
  Eigen::MatrixXd a(d, d);
  // The coefficients follow the constant and linear terms. A square term v·x_i² equals
  // −½·A_ii·x_i², so A_ii = −2v. A cross term appears only once, so A_ie = −v.
  int c = 1 + d;
  for (int i = 0; i < d; ++i) {
    for (int e = i; e < d; ++e) {
      const double v = coef(c++);
      a(i, e) = i == e ? -2.0 * v : -v;
      a(e, i) = a(i, e);
    }
  }
  const Eigen::LLT<Eigen::MatrixXd> llt(a);
  // A curvature that is not positive definite has no maximum, so no covariance is kept.
  if (llt.info() != Eigen::Success) return;
  cov_ = llt.solve(Eigen::MatrixXd::Identity(d, d));
  // A width beyond the span of the fitted solutions is an extrapolation of a poor fit, not
  // a measured width: the covariance is shrunk until every width is at most half the span.
  valid_ = cov_.allFinite();
  double shrink = 1.0;
  for (int a = 0; a < d && valid_; ++a) {
    const double span = x.col(a).maxCoeff() - x.col(a).minCoeff();  // scaled units
    const double width = std::sqrt(cov_(a, a));
    // Widths scale with the square root of the covariance, so the factor is squared. Example: with
    // a span of 2 and a width of 4, the factor is (1/4)² = 1/16, and the width becomes 1. Scaling
    // the whole matrix by one factor keeps the correlations.
    if (width > 0.5 * span) shrink = std::min(shrink, (0.5 * span / width) * (0.5 * span / width));
  }
  cov_ *= shrink;
}

// Converts the diagonal back from scaled units. A coordinate that did not vary, or an invalid fit,
// gives 0.
double HyperPosterior::variance(int c) const {
  if (!valid_) return 0.0;
  for (int a = 0; a < static_cast<int>(varying_.size()); ++a) {
    if (varying_[a] == c) return cov_(a, a) * scale_(a) * scale_(a);
  }
  return 0.0;
}

// Fits `values` (indexed like the weights) with the same weighted rows. Its linear coefficients
// are the gradient in scaled units, matching cov_, so gᵀ·Σ·g needs no rescaling.
double HyperPosterior::propagated_variance(const std::vector<double>& values) const {
  if (!valid_) return 0.0;
  const int m = static_cast<int>(used_.size());
  Eigen::VectorXd y(m);
  for (int i = 0; i < m; ++i) y(i) = row_weight_(i) * values[used_[i]];
  const Eigen::VectorXd coef = solver_.solve(y);
  const int d = static_cast<int>(varying_.size());
  const Eigen::VectorXd g = coef.segment(1, d);
  return g.dot(cov_ * g);
}

// Bounds x by the outermost finite solutions within `drop` of the best. Each solution beyond those
// bounds that falls below the threshold contributes an interpolated crossing, and the farthest
// crossing wins. A side with no such solution stays open at its last solution.
EvidenceInterval evidence_interval(const std::vector<double>& x, const std::vector<double>& log_w,
                                   double drop) {
  EvidenceInterval out;
  const int n = static_cast<int>(std::min(x.size(), log_w.size()));
  int best = -1;
  for (int k = 0; k < n; ++k) {
    if (std::isfinite(log_w[k]) && std::isfinite(x[k]) && (best < 0 || log_w[k] > log_w[best])) {
      best = k;
    }
  }
  if (best < 0) return out;
  const double threshold = log_w[best] - drop;
  // the outermost solutions within the drop on either side
  int lo = best;
  int hi = best;
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(log_w[k]) || !std::isfinite(x[k]) || log_w[k] < threshold) continue;
    if (x[k] < x[lo] || (x[k] == x[lo] && log_w[k] > log_w[lo])) lo = k;
    if (x[k] > x[hi] || (x[k] == x[hi] && log_w[k] > log_w[hi])) hi = k;
  }
  out.valid = true;
  out.best = x[best];
  out.low = x[lo];
  out.high = x[hi];
  out.low_open = true;
  out.high_open = true;
  // crossing of the threshold on the line from the inner solution to an outer one
  auto crossing = [threshold](double x_in, double lw_in, double x_out, double lw_out) {
    // Example: lw_in = 0, threshold = −2, lw_out = −6 gives t = 1/3. With x moving from 1 to 4,
    // the crossing lies at 2.
    const double t = (lw_in - threshold) / (lw_in - lw_out);
    return x_in + std::clamp(t, 0.0, 1.0) * (x_out - x_in);
  };
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(x[k])) continue;
    const double lw = std::isfinite(log_w[k]) ? log_w[k] : -HUGE_VAL;
    if (lw >= threshold) continue;
    if (x[k] > x[hi]) {
      const double edge =
          std::isfinite(lw) ? crossing(x[hi], log_w[hi], x[k], lw) : x[hi];
      out.high = out.high_open ? edge : std::max(out.high, edge);
      out.high_open = false;
    } else if (x[k] < x[lo]) {
      const double edge =
          std::isfinite(lw) ? crossing(x[lo], log_w[lo], x[k], lw) : x[lo];
      out.low = out.low_open ? edge : std::min(out.low, edge);
      out.low_open = false;
    }
  }
  return out;
}

// Performs a weighted linear least-squares fit of `values` on every coordinate, measured from the
// first used solution, and returns the slope along c. The result is 0 when there is no positive
// weight, fewer than d + 2 solutions fall in the window, the span is below min_span, or the fit is
// not finite.
double weighted_slope(const Eigen::MatrixXd& coords, const std::vector<double>& weights,
                      const std::vector<double>& values, int c, double min_span) {
  const int n = static_cast<int>(weights.size());
  double w_max = 0.0;
  for (double w : weights) w_max = std::max(w_max, w);
  if (!(w_max > 0.0)) return 0.0;
  std::vector<int> used;
  for (int k = 0; k < n; ++k) {
    if (weights[k] >= w_max * std::exp(-kWindow) && std::isfinite(values[k])) used.push_back(k);
  }
  const int d = static_cast<int>(coords.cols());
  const int m = static_cast<int>(used.size());
  if (m < d + 2) return 0.0;
  double lo = coords(used[0], c);
  double hi = lo;
  for (int k : used) {
    lo = std::min(lo, coords(k, c));
    hi = std::max(hi, coords(k, c));
  }
  if (hi - lo < min_span) return 0.0;
  Eigen::MatrixXd a(m, d + 1);
  Eigen::VectorXd y(m);
  for (int i = 0; i < m; ++i) {
    const double s = std::sqrt(weights[used[i]] / w_max);
    a(i, 0) = s;
    for (int e = 0; e < d; ++e) a(i, e + 1) = s * (coords(used[i], e) - coords(used[0], e));
    y(i) = s * values[used[i]];
  }
  // The complete orthogonal decomposition returns the minimum-norm solution when some coordinates
  // are collinear.
  const Eigen::VectorXd coef = a.completeOrthogonalDecomposition().solve(y);
  return coef.allFinite() ? coef(c + 1) : 0.0;
}
