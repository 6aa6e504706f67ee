// Posterior spreads of the recorded solutions (see posterior_spread.h).
#include "posterior_spread.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "run_context.h"

namespace {

// The spreads of one analysis's recorded solutions.
struct SpreadTable {
  // Indexed by column, 1 … kMaxSolutions. Entry 0 is never kept or read through the column
  // functions, so a copy's index stays equal to its column.
  SolutionSpread spreads[cap::kMaxSolutions + 1];
  double best_log_ev = -HUGE_VAL;  // best log evidence of a solution seen since the clear
};

// Each run context holds one table, shared by every function below; it keeps its spreads and best
// log evidence until cleared.
SpreadTable& table() { return current_run().part<SpreadTable>(); }

// The spread from a factor X of the covariance, C = Xᵀ·X: C(i, j) = column i · column j.
SolutionSpread spread_from_factor(const Eigen::MatrixXd& factor, const Eigen::VectorXd& f,
                                  int first, int n_pr, double dr) {
  SolutionSpread s;
  const int n = static_cast<int>(f.size());
  // Since C = Xᵀ·X, the variance gᵀ·C·g of a linear functional g equals |X·g|², so C is never
  // formed.
  auto variance = [&factor](const Eigen::VectorXd& g) { return (factor * g).squaredNorm(); };
  // With a background (first = 0), p(1) sits at index 1; without it (first = 1), at index 0.
  const int pr0 = 1 - first;  // index of p(1)
  s.n_pr = n_pr;
  s.dr = dr;
  s.var_p.resize(n_pr);
  s.cov_next.assign(n_pr > 1 ? n_pr - 1 : 0, 0.0);
  for (int i = 0; i < n_pr; ++i) {
    s.var_p[i] = factor.col(pr0 + i).squaredNorm();
    if (i + 1 < n_pr) s.cov_next[i] = factor.col(pr0 + i).dot(factor.col(pr0 + i + 1));
  }
  // Area A = dr·Σ p(i); background level L = 0.1·dr·f(0).
  Eigen::VectorXd area = Eigen::VectorXd::Zero(n);
  area.segment(pr0, n_pr).setConstant(dr);
  s.var_area = variance(area);
  // Without a background unknown, var_level stays 0.
  if (first == 0) {
    Eigen::VectorXd level = Eigen::VectorXd::Zero(n);
    level(0) = 0.1 * dr;
    s.var_level = variance(level);
  }
  // Rg² = M₂/(2·S), S = Σ p, M₂ = Σ r²p: ∂Rg/∂p(i) = (r(i)² − 2·Rg²)/(4·Rg·S).
  double sum = 0.0;
  double m2 = 0.0;
  for (int i = 1; i <= n_pr; ++i) {
    const double r = i * dr;
    sum += f(pr0 + i - 1);
    m2 += r * r * f(pr0 + i - 1);
  }
  // For example, n_pr = 2, dr = 1 and p = (1, 1) give sum 2, m2 = 1 + 4 = 5 and Rg² = 1.25. A zero
  // sum or a non-positive Rg² leaves var_rg at 0 rather than dividing by a zero Rg.
  const double rg2 = 0.5 * m2 / sum;
  if (sum != 0.0 && rg2 > 0.0) {
    const double rg = std::sqrt(rg2);
    Eigen::VectorXd grad = Eigen::VectorXd::Zero(n);
    for (int i = 1; i <= n_pr; ++i) {
      const double r = i * dr;
      grad(pr0 + i - 1) = (r * r - 2.0 * rg2) / (4.0 * rg * sum);
    }
    s.var_rg = variance(grad);
  }
  // Any non-finite variance marks the whole spread unavailable, so callers treat it as having no
  // covariance.
  bool finite =
      std::isfinite(s.var_area) && std::isfinite(s.var_rg) && std::isfinite(s.var_level);
  for (int i = 0; i < n_pr && finite; ++i) finite = std::isfinite(s.var_p[i]);
  s.available = finite;
  return s;
}

}  // namespace

SolutionSpread spread_from_hessian(const Eigen::MatrixXd& hessian, const Eigen::VectorXd& f,
                                   int first, int n_pr, double dr) {
  const Eigen::LLT<Eigen::MatrixXd> llt(hessian);
  // The Cholesky factorisation fails when H is not positive definite, giving an unavailable
  // spread.
  if (llt.info() != Eigen::Success) return SolutionSpread{};
  const int n = static_cast<int>(f.size());
  // C = H⁻¹ = L⁻ᵀ·L⁻¹: the factor is L⁻¹
  return spread_from_factor(llt.matrixL().solve(Eigen::MatrixXd::Identity(n, n)), f, first,
                            n_pr, dr);
}

SolutionSpread spread_from_response(const Eigen::MatrixXd& hessian, const Eigen::MatrixXd& b,
                                    const Eigen::VectorXd& f, int first, int n_pr, double dr) {
  const Eigen::FullPivLU<Eigen::MatrixXd> lu(hessian);
  if (!lu.isInvertible()) return SolutionSpread{};
  // b = V·Λ·Vᵀ (Λ ≥ 0 up to rounding): C = H⁻¹·b·H⁻¹ = Xᵀ·X with X = Λ^½·Vᵀ·H⁻¹
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(b);
  // Eigenvalues that rounding makes slightly negative are clipped to 0 so that their square roots
  // stay real.
  const Eigen::VectorXd root = eigen.eigenvalues().cwiseMax(0.0).cwiseSqrt();
  const Eigen::MatrixXd h_inv = lu.inverse();
  return spread_from_factor(root.asDiagonal() * eigen.eigenvectors().transpose() * h_inv, f,
                            first, n_pr, dr);
}

bool spread_worth_computing(double e, double c) {
  constexpr double kWindow = 30.0;
  double& best = table().best_log_ev;
  // The best is raised before the test, so a new best is always worth computing. For example, with
  // best −100 and c = 2 the window is 60, so any e ≥ −160 passes.
  if (e > best) best = e;
  return e >= best - kWindow * std::max(1.0, c);
}

void keep_solution_spread(int k, SolutionSpread spread) {
  table().spreads[checked_index(k, 1, cap::kMaxSolutions, "solution spread column")] =
      std::move(spread);
}

const SolutionSpread& solution_spread(int k) {
  return table().spreads[checked_index(k, 1, cap::kMaxSolutions, "solution spread column")];
}

void scale_solution_spreads(double scale) {
  const double square = scale * scale;
  for (SolutionSpread& s : table().spreads) {
    for (double& v : s.var_p) v *= square;
    for (double& c : s.cov_next) c *= square;
    s.var_area *= square;
    s.var_level *= square;
  }
}

void clear_solution_spreads() {
  SpreadTable& t = table();
  for (SolutionSpread& s : t.spreads) s = SolutionSpread{};
  t.best_log_ev = -HUGE_VAL;
}

std::vector<SolutionSpread> kept_solution_spreads(double& best_log_ev) {
  const SpreadTable& t = table();
  best_log_ev = t.best_log_ev;
  return std::vector<SolutionSpread>(std::begin(t.spreads), std::end(t.spreads));
}

void restore_solution_spreads(const std::vector<SolutionSpread>& spreads, double best_log_ev) {
  SpreadTable& t = table();
  // At most kMaxSolutions + 1 entries are copied. A shorter vector leaves the later columns as
  // they were.
  for (std::size_t k = 0; k < spreads.size() && k <= cap::kMaxSolutions; ++k) t.spreads[k] = spreads[k];
  t.best_log_ev = best_log_ev;
}

double interpolated_variance(const SolutionSpread& s, double r) {
  if (!s.available || s.dr <= 0.0 || r <= 0.0) return 0.0;
  const double x = r / s.dr;
  // For example, dr = 1 and r = 2.5 give x = 2.5, i = 3 and t = 0.5. The value is then
  // interpolated between p(2) and p(3), and their covariance enters through cov_next[1].
  const int i = static_cast<int>(std::ceil(x));  // r in ((i − 1)·dr, i·dr]
  if (i > s.n_pr + 1) return 0.0;
  const double t = x - (i - 1);
  const double u = 1.0 - t;
  // On the first interval, the value falls linearly from p(1) to p(0) = 0.
  if (i == 1) return t * t * s.var_p[0];
  // Past the last point, the value falls linearly to 0 at (n_pr + 1)·dr.
  if (i == s.n_pr + 1) return u * u * s.var_p[s.n_pr - 1];
  return u * u * s.var_p[i - 2] + t * t * s.var_p[i - 1] + 2.0 * t * u * s.cov_next[i - 2];
}
