// Converged regularised solution: the fixed point of the relaxed sweeps, solved with a
// dense LU factorisation per step in double precision. The prior enters the linear system
// implicitly (m = P·f), so the smoothness coupling that the sweeps propagate one neighbour
// per sweep is solved at once; only the weights W lag one step, as they lag one sweep in
// the sweeps. Rows of the p(r) block are multiplied by W(k), which keeps them well scaled
// where W is tiny (a zero tail: the row then says f(k) = m(k)).
#include "converged_solution.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "small_r_prior.h"

namespace {

constexpr double kWeightFloor = 1e-10;  // added to |m| in W, as the sweeps do
constexpr double kReflect = 1e-10;      // a non-positive p(r) value f becomes 1e-10 − f
constexpr double kProgress = 0.99;      // a step makes progress when it shrinks the change
constexpr int kStallSteps = 10;         // steps without progress before giving up
constexpr int kMixingDepth = 5;         // past steps mixed into the next state
constexpr double kExcludedWeight = 1e-4;  // W of the excluded-volume half
constexpr double kFixedStructureWeight = 1e-5;  // W of the structure half with nfit 2
constexpr int kBoundRounds = 4;         // rounds of changing the points held at zero
// A point held at zero is let go when its own row would give it more than this fraction of
// max|f|: in a tail of zeros W is 1e-10 and the sign of a smaller value is rounding.
constexpr double kReleaseFraction = 1e-4;
// Points are held at zero before the reflected state stands still once the same points were
// reflected this many steps in a row and the state moves by less than this fraction of max|f|.
constexpr int kEarlyBindSteps = 3;
constexpr double kEarlyBindMove = 1e-3;

// Index layout of the solved unknowns (index i ↔ unknown first + i).
struct Layout {
  int first;
  int n_pr;
  int h;       // excluded-volume half: unknowns n_pr + 1 … n_pr + h
  int m_last;  // M = n_pr + n_extra
  int n;       // M − first + 1
  int at(int unknown) const { return unknown - first; }
};

Layout layout_of(const FixedPointProblem& p) {
  Layout l{};
  l.first = p.first;
  l.n_pr = p.n_pr;
  l.h = p.n_extra / 2;
  l.m_last = p.n_pr + p.n_extra;
  l.n = l.m_last - p.first + 1;
  return l;
}

// P of the current step and the fixed part of m (m = P·f + c): the neighbour average with
// its end rules, or the ellipsoid shape times Σ|f| (linearised with the signs of the current
// f). The last unknown's row repeats half the row before it, as the sweeps set
// m(M) = m(M − 1)/2. The background row is the identity (m(0) = f(0)). The excluded-volume
// half keeps its fixed prior; the structure half averages its neighbours beyond 0.6·d.
void build_prior_map(const FixedPointProblem& p, const FixedPointWork& work,
                     const Eigen::VectorXd& f, Eigen::MatrixXd& map, Eigen::VectorXd& c) {
  const Layout l = layout_of(p);
  const int n_pr = p.n_pr;
  auto at = [&l](int unknown) { return l.at(unknown); };
  map.setZero(l.n, l.n);
  c.setZero(l.n);
  if (l.first == 0) map(0, 0) = 1.0;
  if (p.prior_mode == 'M') {
    for (int k = 1; k <= n_pr; ++k) {
      const bool halved = k == n_pr && n_pr > 1 && p.n_extra == 0;
      const double s = halved ? 0.5 * work.shape(at(n_pr - 1)) : work.shape(at(k));
      for (int j = 1; j <= n_pr; ++j) {
        map(at(k), at(j)) = s * (f(at(j)) < 0.0 ? -1.0 : 1.0);
      }
    }
  } else {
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
  if (p.n_extra == 0) return;
  for (int j = n_pr + 1; j <= n_pr + l.h; ++j) c(at(j)) = work.extra_prior(j - n_pr - 1);
  for (int j = n_pr + l.h + 1; j <= l.m_last - 1; ++j) {
    const int s = j - n_pr - l.h - 1;
    if (p.nfit != 2 && work.smooth_part(s) != 0.0) {
      map(at(j), at(j - 1)) = 0.5;
      map(at(j), at(j + 1)) = 0.5;
    }
  }
  map.row(at(l.m_last)) = 0.5 * map.row(at(l.m_last - 1));
  c(at(l.m_last)) = 0.5 * c(at(l.m_last - 1));
}

// W of the current step: W(k) = |m(k)| + 1e-10 from m (|m| alone for the ellipsoid prior,
// 1 without positivity), W(0) = 10; the last unknown repeats the weight before it. The
// excluded-volume half has 1e-4; the structure half −mean (−0.1·mean at r ≤ 0.3·d), the mean
// of the excluded-volume prior with the values of non-positive unknowns counted twice.
void build_weights(const FixedPointProblem& p, const FixedPointWork& work,
                   const Eigen::VectorXd& f, const Eigen::VectorXd& m, Eigen::VectorXd& w) {
  const Layout l = layout_of(p);
  const int n_pr = p.n_pr;
  w.resize(m.size());
  for (int k = 1; k <= n_pr; ++k) {
    const double mk = m(l.at(k));
    if (p.prior_mode == 'M') {
      w(l.at(k)) = std::fabs(mk);
    } else {
      w(l.at(k)) = p.positive ? std::fabs(mk + kWeightFloor) : 1.0;
    }
  }
  if (l.first == 0) w(0) = 10.0;
  if (p.n_extra > 0) {
    double sum = 0.0;
    for (int j = n_pr + 1; j <= n_pr + l.h; ++j) {
      sum += work.extra_prior(j - n_pr - 1) * (f(l.at(j)) <= 0.0 ? 2.0 : 1.0);
    }
    const double mean = sum / (0.5 * p.n_extra);
    for (int j = n_pr + 1; j <= n_pr + l.h; ++j) w(l.at(j)) = kExcludedWeight;
    for (int j = n_pr + l.h + 1; j <= l.m_last - 1; ++j) {
      const int s = j - n_pr - l.h - 1;
      w(l.at(j)) = p.nfit == 2 ? kFixedStructureWeight : -work.weight_part(s) * mean;
    }
  }
  if (l.m_last >= 2) w(l.at(l.m_last)) = w(l.at(l.m_last - 1));
}

// The row-scaled fixed-point system: W(k)·(b·f)(k) + α·(f(k) − (P·f)(k)) = W(k)·v(k) + α·c(k)
// for the regularised unknowns, (b·f)(0) = v(0) for the background.
// Formed whole-matrix (column by column) rather than row by row: the same products and sums.
void build_system(const FixedPointProblem& p, FixedPointWork& work) {
  work.system.noalias() = work.w.asDiagonal() * work.b;
  work.system.noalias() -= p.alpha * work.prior_map;
  work.system.diagonal().array() += p.alpha;
  work.rhs = work.w.cwiseProduct(work.v);
  work.rhs.noalias() += p.alpha * work.prior_const;
  if (p.first == 0) {
    work.system.row(0) = work.b.row(0);
    work.rhs(0) = work.v(0);
  }
}

// The rows that do not change from step to step while the signs of the excluded-volume half
// stay: the background and the interparticle unknowns (their weights and priors do not
// follow m). Only the p(r) rows carry W(k) of the current f.
struct Blocks {
  std::vector<int> fixed;    // background and interparticle indices
  std::vector<int> varying;  // p(r) indices
};

Blocks blocks_of(const FixedPointProblem& p) {
  const Layout l = layout_of(p);
  Blocks b;
  for (int i = 0; i < l.n; ++i) {
    const int k = p.first + i;
    (k >= 1 && k <= p.n_pr ? b.varying : b.fixed).push_back(i);
  }
  return b;
}

Eigen::MatrixXd block(const Eigen::MatrixXd& a, const std::vector<int>& rows,
                      const std::vector<int>& cols) {
  Eigen::MatrixXd out(rows.size(), cols.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < cols.size(); ++c) out(r, c) = a(rows[r], cols[c]);
  }
  return out;
}

// f̂ solving system·f̂ = rhs. Without interparticle unknowns, one LU of the whole system.
// With them, the fixed rows K are eliminated once (their block D = system_KK and coupling
// C = system_KV do not change while their weights stay) and each step factorises only the
// p(r) block's Schur complement: system_VV − diag(W_V)·Z with Z = b_VK·D⁻¹·C, since the p(r)
// rows reach the fixed unknowns through W·b alone (their prior references p(r) points only).
void solve_step(const FixedPointProblem& p, FixedPointWork& work, Eigen::VectorXd& f_hat) {
  if (p.n_extra == 0) {
    work.lu.compute(work.system);
    f_hat.noalias() = work.lu.solve(work.rhs);
    return;
  }
  const Blocks bl = blocks_of(p);
  const int nk = static_cast<int>(bl.fixed.size());
  const int nv = static_cast<int>(bl.varying.size());
  Eigen::VectorXd w_k(nk);
  for (int i = 0; i < nk; ++i) w_k(i) = work.w(bl.fixed[i]);
  Eigen::VectorXd rhs_k(nk);
  for (int i = 0; i < nk; ++i) rhs_k(i) = work.rhs(bl.fixed[i]);
  if (!work.fixed_ready || w_k != work.fixed_weights) {
    work.fixed_weights = w_k;
    work.fixed_lu.compute(block(work.system, bl.fixed, bl.fixed));
    work.fixed_coupling = block(work.system, bl.fixed, bl.varying);
    work.fixed_response = work.fixed_lu.solve(work.fixed_coupling);  // D⁻¹·C
    work.fixed_b = block(work.b, bl.varying, bl.fixed);
    work.fixed_reach = work.fixed_b * work.fixed_response;  // Z = b_VK·D⁻¹·C
    work.fixed_ready = true;
  }
  const Eigen::MatrixXd& b_vk = work.fixed_b;
  // a point held at zero reaches no other unknown: its row is f(k) = 0
  Eigen::VectorXd w_v(nv);
  for (int i = 0; i < nv; ++i) w_v(i) = work.at_zero[bl.varying[i]] ? 0.0 : work.w(bl.varying[i]);
  Eigen::MatrixXd schur = block(work.system, bl.varying, bl.varying);
  schur.noalias() -= w_v.asDiagonal() * work.fixed_reach;
  const Eigen::VectorXd d_rhs = work.fixed_lu.solve(rhs_k);  // D⁻¹·rhs_K
  Eigen::VectorXd rhs_v(nv);
  for (int i = 0; i < nv; ++i) rhs_v(i) = work.rhs(bl.varying[i]);
  rhs_v -= w_v.asDiagonal() * (b_vk * d_rhs);
  const Eigen::VectorXd f_v = schur.partialPivLu().solve(rhs_v);
  const Eigen::VectorXd f_k = d_rhs - work.fixed_response * f_v;
  f_hat.resize(nk + nv);
  for (int i = 0; i < nv; ++i) f_hat(bl.varying[i]) = f_v(i);
  for (int i = 0; i < nk; ++i) f_hat(bl.fixed[i]) = f_k(i);
}

// Reflects the p(r) values from..to − 1 of x that are not positive, f → 1e-10 − f, except the
// points held at zero; marks the reflected ones in `reflected` when given.
void reflect_negatives(Eigen::VectorXd& x, const std::vector<char>& at_zero, int from, int to,
                       std::vector<char>* reflected = nullptr) {
  for (int i = from; i < to; ++i) {
    if (x(i) > 0.0 || at_zero[i]) continue;
    x(i) = kReflect - x(i);
    if (reflected != nullptr) (*reflected)[i] = 1;
  }
}

// The rows of the points held at zero say f(k) = 0.
void hold_at_zero(FixedPointWork& work) {
  for (int i = 0; i < static_cast<int>(work.at_zero.size()); ++i) {
    if (!work.at_zero[i]) continue;
    work.system.row(i).setZero();
    work.system(i, i) = 1.0;
    work.rhs(i) = 0.0;
  }
}

// The prior, weights and system of a step from the state in work.f.
void build_step(const FixedPointProblem& p, FixedPointWork& work) {
  build_prior_map(p, work, work.f, work.prior_map, work.prior_const);
  work.m.noalias() = work.prior_map * work.f;
  work.m += work.prior_const;
  build_weights(p, work, work.f, work.m, work.w);
  build_system(p, work);
  hold_at_zero(work);
}

// The value point i's own row of the fixed-point system gives it with the others at f:
// W·(v − Σ_{j≠i} b(i, j)·f(j)) + α·(m − P(i, i)·f(i)) over W·b(i, i) + α·(1 − P(i, i)).
double own_row_value(const FixedPointProblem& p, const FixedPointWork& work,
                     const Eigen::VectorXd& f, int i) {
  const double b_ii = work.b(i, i);
  const double p_ii = work.prior_map(i, i);
  const double off = work.b.row(i).dot(f) - b_ii * f(i);
  const double m_rest = work.prior_map.row(i).dot(f) + work.prior_const(i) - p_ii * f(i);
  const double wi = work.w(i);
  return (wi * (work.v(i) - off) + p.alpha * m_rest) / (wi * b_ii + p.alpha * (1.0 - p_ii));
}

// A point held at zero that its own row would give more than 1e-4 of max|f| (`scale`) at
// the solution in work.f is let go; true when any was.
bool release_held_points(const FixedPointProblem& p, FixedPointWork& work, int from, int to,
                         double scale) {
  bool released = false;
  for (int i = from; i < to; ++i) {
    if (work.at_zero[i] && own_row_value(p, work, work.f, i) > kReleaseFraction * scale) {
      work.at_zero[i] = 0;
      released = true;
    }
  }
  return released;
}

// Newton's method on the same fixed-point equations, for a start the steps could not settle:
// G(f) = W(f)·(b·f − v) + α·(f − P·f) = 0 over the free p(r) rows (W = |P·f + 1e-10| follows
// f), (b·f − v)(0) = 0 for the background, f(k) = 0 for the points held at zero. Its Jacobian
// is the step's system plus the weights' own response, diag(sign(m)·(b·f − v))·P. Points that
// a step would take below zero are held at zero (the positivity bound), and a held point whose
// own row would give it more than 1e-4 of max|f| is let go again. True when it converged;
// work then holds the solution, its prior, weights and system (with the bound in at_zero).
constexpr int kNewtonSteps = 12;
constexpr int kNewtonPatience = 4;
constexpr double kNewtonProgress = 0.1;
constexpr int kNewtonHalvings = 12;

bool newton_fixed_point(const FixedPointProblem& p, FixedPointWork& work) {
  const int n = static_cast<int>(work.f.size());
  const int pr0 = 1 - p.first;
  const int pr_end = pr0 + p.n_pr;
  Eigen::VectorXd& f = work.f;
  std::vector<char>& at_zero = work.at_zero;
  for (int i = pr0; i < pr_end; ++i) {
    if (p.positive && f(i) <= 0.0) {
      at_zero[i] = 1;
      f(i) = 0.0;
    }
  }
  // G(x) with the prior, weights and system of x built into work
  auto residual_at = [&](Eigen::VectorXd& g) {
    build_step(p, work);
    g.noalias() = work.system * f - work.rhs;
    return g.lpNorm<Eigen::Infinity>();
  };
  Eigen::VectorXd g(n), g_trial(n);
  double norm = residual_at(g);
  const double first_norm = norm;
  int releases = 0;
  for (int step = 0; step < kNewtonSteps && std::isfinite(norm); ++step) {
    // Newton's steps converge fast or not at all from here: give up on slow progress.
    if (step >= kNewtonPatience && norm > kNewtonProgress * first_norm) return false;
    Eigen::MatrixXd jacobian = work.system;
    const Eigen::VectorXd misfit = work.b * f - work.v;
    for (int i = pr0; i < pr_end; ++i) {
      if (at_zero[i]) continue;
      const double sign = work.m(i) + kWeightFloor < 0.0 ? -1.0 : 1.0;
      if (p.positive) jacobian.row(i) += sign * misfit(i) * work.prior_map.row(i);
    }
    const Eigen::VectorXd delta = jacobian.partialPivLu().solve(-g);
    if (!delta.allFinite()) return false;
    const Eigen::VectorXd start = f;
    double scale = 0.0;
    for (int i = pr0; i < pr_end; ++i) scale = std::max(scale, std::fabs(start(i)));
    // the longest step, halved until the residual falls
    double lambda = 1.0;
    double trial_norm = HUGE_VAL;
    for (int k = 0; k < kNewtonHalvings; ++k, lambda *= 0.5) {
      f = start + lambda * delta;
      trial_norm = residual_at(g_trial);
      if (trial_norm < norm) break;
    }
    if (!(trial_norm < norm)) {
      f = start;
      residual_at(g);
      return false;
    }
    // points taken below zero are held there
    bool bound = false;
    if (p.positive && p.bound_at_zero) {
      for (int i = pr0; i < pr_end; ++i) {
        if (!at_zero[i] && f(i) < 0.0) {
          at_zero[i] = 1;
          f(i) = 0.0;
          bound = true;
        }
      }
    }
    g = g_trial;
    norm = bound ? residual_at(g) : trial_norm;
    const double moved = (lambda * delta.segment(pr0, p.n_pr)).lpNorm<Eigen::Infinity>();
    if (bound || moved > p.tolerance * std::max(scale, kReflect)) continue;
    bool any_negative = false;
    for (int i = pr0; i < pr_end; ++i) any_negative = any_negative || (!at_zero[i] && f(i) <= 0.0);
    if (any_negative && p.positive) return false;
    if (releases >= kBoundRounds || !release_held_points(p, work, pr0, pr_end, scale)) {
      work.settled = true;
      return true;
    }
    ++releases;
    norm = residual_at(g);
  }
  return false;
}

}  // namespace

bool solve_fixed_point(const FixedPointProblem& p, FixedPointWork& work) {
  const Layout l = layout_of(p);
  const int first = p.first;
  const int n = l.n;
  const int pr0 = 1 - first;  // index of p(r) point 1
  const int pr_end = pr0 + p.n_pr;
  const bool reflect = p.positive && p.prior_mode != 'M';
  Eigen::VectorXd& f = work.f;
  Eigen::VectorXd f_hat(n);
  work.steps = 0;
  work.settled = false;
  work.fixed_ready = false;
  double best_change = HUGE_VAL;
  double best_moved = HUGE_VAL;
  int steps_since_best = 0;
  Eigen::VectorXd state(n);                // the state this step starts from
  Eigen::MatrixXd residual_steps(n, kMixingDepth), state_steps(n, kMixingDepth);
  Eigen::VectorXd last_residual(n), last_next(n);
  bool have_last = false;
  int stored = 0, slot = 0;
  std::vector<char>& at_zero = work.at_zero;
  at_zero.assign(static_cast<std::size_t>(n), 0);
  int bound_rounds = 0;
  std::vector<char> last_reflected(static_cast<std::size_t>(n), 0);
  int reflected_steps = 0;  // steps in a row with the same points reflected
  // The result: the state x with the points `zero` held at zero, its prior, weights and system.
  auto settle_on = [&](const Eigen::VectorXd& x, const std::vector<char>& zero) {
    f = x;
    at_zero = zero;
    build_step(p, work);
    work.settled = true;
  };
  // The first state the reflection held, kept while the steps seek the bounded fixed point.
  struct HeldState {
    Eigen::VectorXd f;
    std::vector<char> at_zero;
  };
  std::optional<HeldState> held;
  // A new set of points held at zero starts the steps afresh from the current state.
  auto restart = [&] {
    best_change = HUGE_VAL;
    best_moved = HUGE_VAL;
    steps_since_best = 0;
    have_last = false;
    stored = 0;
    slot = 0;
    ++bound_rounds;
  };

  while (work.steps < p.max_steps) {
    ++work.steps;
    if (reflect) reflect_negatives(f, at_zero, pr0, pr_end);
    state = f;
    build_step(p, work);
    solve_step(p, work, f_hat);
    if (!f_hat.allFinite()) break;

    // f := ½·f + ½·f̂, the sweeps' relaxation; the background takes f̂. The change is
    // measured relative to max|f| over the p(r) points and, separately, the interparticle ones.
    // `moved` is the change of the state the next step starts from: with the values that
    // will be reflected already reflected.
    double change = 0.0, scale = 0.0, change_x = 0.0, scale_x = 0.0, moved = 0.0;
    bool same_reflected = true;
    bool any_reflected = false;
    for (int i = pr0; i < n; ++i) {
      const double relaxed = 0.5 * f(i) + 0.5 * f_hat(i);
      if (i < pr_end) {
        change = std::max(change, std::fabs(relaxed - f(i)));
        scale = std::max(scale, std::fabs(relaxed));
        const bool reflected = reflect && relaxed <= 0.0 && !at_zero[i];
        if (reflected != (last_reflected[i] != 0)) same_reflected = false;
        any_reflected = any_reflected || reflected;
        last_reflected[i] = reflected ? 1 : 0;
        const double next = reflected ? kReflect - relaxed : relaxed;
        moved = std::max(moved, std::fabs(next - f(i)));
      } else {
        change_x = std::max(change_x, std::fabs(relaxed - f(i)));
        scale_x = std::max(scale_x, std::fabs(relaxed));
      }
      f(i) = relaxed;
    }
    if (first == 0) f(0) = f_hat(0);
    // Relative to max|f|, but never below the reflection's own size: a solution that is
    // zero throughout (no signal) settles as well.
    const bool settled_x = change_x <= p.tolerance * std::max(scale_x, kReflect);
    if (change <= p.tolerance * std::max(scale, kReflect) && settled_x) {
      // The last linear solution is the fixed point with the weights it was solved with.
      f = f_hat;
      work.m.noalias() = work.prior_map * f;
      work.m += work.prior_const;
      if (bound_rounds >= kBoundRounds || !release_held_points(p, work, pr0, pr_end, scale)) {
        work.settled = true;
        return true;
      }
      restart();
      continue;
    }
    // Where the data pull p(r) values below zero, the steps settle on a state that the
    // reflection holds: each reflected value returns to where it was (f̂ = −3·f there), so the
    // relaxed values keep changing sign while the state the steps start from stands still
    // (or, early, the same points are reflected step after step while the state barely moves).
    // With the bound those points go to zero and the steps on to the bounded fixed point;
    // without it, or when its rounds are spent, the held state is the result, with the prior
    // and weights of that state.
    reflected_steps = same_reflected ? reflected_steps + 1 : 0;
    const bool held_early = p.bound_at_zero && bound_rounds < kBoundRounds && any_reflected &&
                            reflected_steps >= kEarlyBindSteps &&
                            moved <= kEarlyBindMove * std::max(scale, kReflect);
    if (reflect && (held_early || moved <= p.tolerance * std::max(scale, kReflect)) && settled_x) {
      std::vector<char> below(static_cast<std::size_t>(n), 0);
      reflect_negatives(f, at_zero, pr0, pr_end, &below);
      if (!p.bound_at_zero || bound_rounds >= kBoundRounds) {
        settle_on(f, at_zero);
        return true;
      }
      // Should the bounded steps not settle, the first held state is the result.
      if (!held) held = HeldState{f, at_zero};
      for (int i = pr0; i < pr_end; ++i) {
        if (!below[i]) continue;
        at_zero[i] = 1;
        f(i) = 0.0;
      }
      restart();
      continue;
    }
    // The next state, accelerated: the steps map a state x to G(x) (relaxed, with the values
    // below zero reflected); mixing the last states by the combination whose residuals
    // G(x) − x cancel best (Anderson mixing over the last few steps) reaches the same fixed
    // point in fewer steps than the relaxation alone.
    Eigen::VectorXd next = f;
    if (reflect) reflect_negatives(next, at_zero, pr0, pr_end);
    const Eigen::VectorXd residual = next - state;
    if (have_last) {
      residual_steps.col(slot) = residual - last_residual;
      state_steps.col(slot) = next - last_next;
      slot = (slot + 1) % kMixingDepth;
      stored = std::min(stored + 1, kMixingDepth);
    }
    last_residual = residual;
    last_next = next;
    have_last = true;
    f = next;
    if (stored > 0) {
      const Eigen::VectorXd gamma =
          residual_steps.leftCols(stored).colPivHouseholderQr().solve(residual);
      const Eigen::VectorXd mixed = next - state_steps.leftCols(stored) * gamma;
      if (mixed.allFinite()) f = mixed;
    }
    // A step that shrinks neither the change nor the move of the state is no progress;
    // reflected negative values can hold the steps in a cycle that no number of steps settles.
    const double progress = p.n_extra == 0 ? change
                                           : std::max(change / std::max(scale, kReflect),
                                                      change_x / std::max(scale_x, kReflect));
    const double progress_moved = std::max(moved / std::max(scale, kReflect),
                                           change_x / std::max(scale_x, kReflect));
    const bool moved_progress = reflect && progress_moved < kProgress * best_moved;
    if (moved_progress) best_moved = progress_moved;
    if (progress < kProgress * best_change) {
      best_change = progress;
      steps_since_best = 0;
    } else if (moved_progress) {
      steps_since_best = 0;
    } else if (++steps_since_best >= kStallSteps) {
      break;
    }
  }
  // Where the steps neither settled nor found a state the reflection holds, or hold one only
  // because the bounded steps did not settle, Newton's method on the same equations may.
  if (p.bound_at_zero && p.n_extra == 0 && p.prior_mode == 'O') {
    const Eigen::VectorXd start = held ? held->f : f;
    const std::vector<char> start_zero = held ? held->at_zero : at_zero;
    f = start;
    at_zero = start_zero;
    if (newton_fixed_point(p, work)) return true;
    f = start;
    at_zero = start_zero;
  }
  if (held) {
    settle_on(held->f, held->at_zero);
    return true;
  }
  return work.settled;
}

SolutionMeasures solution_measures(const Eigen::MatrixXd& b, const Eigen::VectorXd& v,
                                   const Eigen::VectorXd& f, const Eigen::VectorXd& m,
                                   const Eigen::VectorXd& w, const std::vector<char>& at_zero) {
  // s(k) = −(f − m)²/W, ∇S(k) = −2·(f − m)/W, ∇χ²(k) = 2·(b·f − v)(k)
  const Eigen::VectorXd diff = f - m;
  Eigen::VectorXd grad_s = -2.0 * diff.cwiseQuotient(w);
  Eigen::VectorXd grad_c = 2.0 * (b * f - v);
  for (std::size_t i = 0; i < at_zero.size(); ++i) {
    if (!at_zero[i]) continue;
    grad_s(static_cast<Eigen::Index>(i)) = 0.0;
    grad_c(static_cast<Eigen::Index>(i)) = 0.0;
  }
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
