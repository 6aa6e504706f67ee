// Converged regularised solution: the fixed point of the relaxed sweeps, solved with a
// dense LU factorisation per step in double precision. The prior enters the linear system
// implicitly (m = P·f), so the smoothness coupling that the sweeps propagate one neighbour
// per sweep is solved at once; only the weights W lag one step, as they lag one sweep in
// the sweeps. Rows of the p(r) block are multiplied by W(k), which keeps them well scaled
// where W is tiny (a zero tail: the row then says f(k) = m(k)).
#include "converged_solution.h"

#include "small_r_prior.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWeightFloor = 1e-10;  // added to |m| in W, as the sweeps do
constexpr double kReflect = 1e-10;      // a non-positive p(r) value f becomes 1e-10 − f
constexpr double kProgress = 0.99;      // a step makes progress when it shrinks the change
constexpr int kStallSteps = 10;         // steps without progress before giving up

// P of the current step over the solved unknowns (index i ↔ unknown first + i): the
// neighbour average with its end rules, or the ellipsoid shape times Σ|f| (linearised
// with the signs of the current f). Row n_pr repeats half the row before it, as the
// sweeps set m(M) = m(M − 1)/2. The background row is the identity (m(0) = f(0)).
void build_prior_map(const FixedPointProblem& p, const Eigen::VectorXd& shape,
                     const Eigen::VectorXd& f, Eigen::MatrixXd& map) {
  const int first = p.first;
  const int n = p.n_pr - first + 1;
  const int n_pr = p.n_pr;
  auto at = [first](int unknown) { return unknown - first; };
  map.setZero(n, n);
  if (first == 0) map(0, 0) = 1.0;
  if (p.prior_mode == 'M') {
    for (int k = 1; k <= n_pr; ++k) {
      const double s = k == n_pr && n_pr > 1 ? 0.5 * shape(at(n_pr - 1)) : shape(at(k));
      for (int j = 1; j <= n_pr; ++j) {
        map(at(k), at(j)) = s * (f(at(j)) < 0.0 ? -1.0 : 1.0);
      }
    }
    return;
  }
  // m(j) = (f(j − 1) + f(j + 1))/2; m(1) = f(2)/2 (f(2) for the cosine kernel); with the
  // small-r prior the neighbour average of p(r)/r² (small_r_prior.h)
  for (int k = 2; k <= n_pr - 1; ++k) {
    const NeighbourWeights nw = smoothness_weights(k, p.r_squared_prior);
    map(at(k), at(k - 1)) = nw.below;
    map(at(k), at(k + 1)) = nw.above;
  }
  if (n_pr >= 2) {
    map(at(1), at(2)) = p.cosine_end ? 1.0 : smoothness_weights(1, p.r_squared_prior).above;
  }
  // m(n_pr) = m(n_pr − 1)/2
  if (n_pr >= 2) map.row(at(n_pr)) = 0.5 * map.row(at(n_pr - 1));
}

// W of the current step: W(k) = |m(k)| + 1e-10 from m = P·f (|m| alone for the ellipsoid
// prior, 1 without positivity), W(n_pr) = W(n_pr − 1), W(0) = 10.
void build_weights(const FixedPointProblem& p, const Eigen::VectorXd& m, Eigen::VectorXd& w) {
  const int first = p.first;
  const int n_pr = p.n_pr;
  w.resize(m.size());
  for (int k = 1; k <= n_pr; ++k) {
    const double mk = m(k - first);
    if (p.prior_mode == 'M') {
      w(k - first) = std::fabs(mk);
    } else {
      w(k - first) = p.positive ? std::fabs(mk + kWeightFloor) : 1.0;
    }
  }
  if (n_pr >= 2) w(n_pr - first) = w(n_pr - 1 - first);
  if (first == 0) w(0) = 10.0;
}

// The row-scaled fixed-point system: W(k)·(b·f)(k) + α·(f(k) − (P·f)(k)) = W(k)·v(k) for
// the p(r) block, (b·f)(0) = v(0) for the background.
void build_system(const FixedPointProblem& p, FixedPointWork& work) {
  const int n = static_cast<int>(work.v.size());
  work.system = work.b;
  work.rhs = work.v;
  for (int i = p.first == 0 ? 1 : 0; i < n; ++i) {
    const double wi = work.w(i);
    work.system.row(i) *= wi;
    work.rhs(i) *= wi;
    work.system.row(i) -= p.alpha * work.prior_map.row(i);
    work.system(i, i) += p.alpha;
  }
}

}  // namespace

bool solve_fixed_point(const FixedPointProblem& p, FixedPointWork& work) {
  const int first = p.first;
  const int n = p.n_pr - first + 1;
  const int pr0 = 1 - first;  // index of p(r) point 1
  const bool reflect = p.positive && p.prior_mode != 'M';
  Eigen::VectorXd& f = work.f;
  Eigen::VectorXd f_hat(n);
  work.steps = 0;
  work.settled = false;
  double best_change = HUGE_VAL;
  int steps_since_best = 0;

  while (work.steps < p.max_steps) {
    ++work.steps;
    if (reflect) {
      for (int i = pr0; i < n; ++i) {
        if (f(i) <= 0.0) f(i) = kReflect - f(i);
      }
    }
    build_prior_map(p, work.shape, f, work.prior_map);
    work.m.noalias() = work.prior_map * f;
    build_weights(p, work.m, work.w);
    build_system(p, work);
    work.lu.compute(work.system);
    f_hat.noalias() = work.lu.solve(work.rhs);
    if (!f_hat.allFinite()) break;

    // f := ½·f + ½·f̂, the sweeps' relaxation; the background takes f̂
    double change = 0.0;
    double scale = 0.0;
    for (int i = pr0; i < n; ++i) {
      const double relaxed = 0.5 * f(i) + 0.5 * f_hat(i);
      change = std::max(change, std::fabs(relaxed - f(i)));
      scale = std::max(scale, std::fabs(relaxed));
      f(i) = relaxed;
    }
    if (first == 0) f(0) = f_hat(0);
    // Relative to max|f|, but never below the reflection's own size: a solution that is
    // zero throughout (no signal) settles as well.
    if (change <= p.tolerance * std::max(scale, kReflect)) {
      // The last linear solution is the fixed point with the weights it was solved with.
      f = f_hat;
      work.m.noalias() = work.prior_map * f;
      work.settled = true;
      break;
    }
    // A step that does not shrink the change is no progress; reflected negative values can
    // hold the steps in a cycle that no number of steps settles.
    if (change < kProgress * best_change) {
      best_change = change;
      steps_since_best = 0;
    } else if (++steps_since_best >= kStallSteps) {
      break;
    }
  }
  return work.settled;
}

SolutionMeasures solution_measures(const Eigen::MatrixXd& b, const Eigen::VectorXd& v,
                                   const Eigen::VectorXd& f, const Eigen::VectorXd& m,
                                   const Eigen::VectorXd& w) {
  // s(k) = −(f − m)²/W, ∇S(k) = −2·(f − m)/W, ∇χ²(k) = 2·(b·f − v)(k)
  const Eigen::VectorXd diff = f - m;
  const Eigen::VectorXd grad_s = -2.0 * diff.cwiseQuotient(w);
  const Eigen::VectorXd grad_c = 2.0 * (b * f - v);
  SolutionMeasures out{};
  out.S = -diff.cwiseProduct(diff).cwiseQuotient(w).sum();
  out.ss = grad_s.squaredNorm();
  out.cc = grad_c.squaredNorm();
  out.check = grad_c.dot(grad_s) / (std::sqrt(out.cc) * std::sqrt(out.ss));
  return out;
}

Eigen::MatrixXd objective_hessian(const FixedPointProblem& p, const FixedPointWork& work) {
  const int n = static_cast<int>(work.f.size());
  // I − P has a zero background row, since P maps f(0) to itself
  const Eigen::MatrixXd i_minus_p = Eigen::MatrixXd::Identity(n, n) - work.prior_map;
  const Eigen::VectorXd inv_w = work.w.cwiseInverse();
  return work.b + 2.0 * p.alpha * i_minus_p.transpose() * inv_w.asDiagonal() * i_minus_p;
}
