// The fixed point of the converged solver on tiny systems, held against the fixed-point
// equations written out directly and against a dense double-precision solve of the linear
// system at the converged weights (plain Gaussian elimination, independent of the LU).
#include "converged_solution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTolResidual = 1e-9;  // relative to the size of the terms

using Dense = std::vector<std::vector<double>>;

// Solves A·x = y by Gaussian elimination with partial pivoting.
std::vector<double> dense_solve(Dense a, std::vector<double> y) {
  const int n = static_cast<int>(y.size());
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    std::swap(a[c], a[pivot]);
    std::swap(y[c], y[pivot]);
    for (int r = c + 1; r < n; ++r) {
      const double factor = a[r][c] / a[c][c];
      for (int k = c; k < n; ++k) a[r][k] -= factor * a[c][k];
      y[r] -= factor * y[c];
    }
  }
  std::vector<double> x(n);
  for (int r = n - 1; r >= 0; --r) {
    double sum = y[r];
    for (int k = r + 1; k < n; ++k) sum -= a[r][k] * x[k];
    x[r] = sum / a[r][r];
  }
  return x;
}

// The prior m(f) written out by the rules: neighbour averages, m(1) = f(2)/2,
// m(n) = m(n − 1)/2; or the ellipsoid shape s times Σ|f| with the same last point;
// m(0) = f(0). Vectors are indexed by unknown 0 … n_pr.
std::vector<double> prior_of(char mode, const std::vector<double>& f,
                             const std::vector<double>& shape, int n_pr) {
  std::vector<double> m(n_pr + 1, 0.0);
  m[0] = f[0];
  if (mode == 'M') {
    double total = 0.0;
    for (int j = 1; j <= n_pr; ++j) total += std::fabs(f[j]);
    for (int j = 1; j <= n_pr; ++j) m[j] = shape[j] * total;
  } else {
    for (int j = 2; j <= n_pr - 1; ++j) m[j] = 0.5 * (f[j - 1] + f[j + 1]);
    m[1] = 0.5 * f[2];
  }
  m[n_pr] = 0.5 * m[n_pr - 1];
  return m;
}

struct Tiny {
  int n_pr = 6;
  Dense b;                    // b(j, k), j, k = 0 … n_pr
  std::vector<double> v;      // v(k)
  std::vector<double> shape;  // ellipsoid shape s(k), Σ s = 1
};

// b = AᵀA + small ridge and v = Aᵀy for a fixed 10-point design with a background column.
Tiny tiny_system() {
  Tiny t;
  const int n = t.n_pr + 1;
  const int points = 10;
  Dense a(points, std::vector<double>(n));
  std::vector<double> y(points);
  for (int i = 0; i < points; ++i) {
    a[i][0] = 1.0;
    for (int j = 1; j < n; ++j) a[i][j] = std::sin(0.37 * (i + 1) * j) / j + 0.2;
    y[i] = 2.0 + std::cos(0.5 * i);
  }
  t.b.assign(n, std::vector<double>(n, 0.0));
  t.v.assign(n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < points; ++i) t.b[j][k] += a[i][j] * a[i][k];
    }
    for (int i = 0; i < points; ++i) t.v[j] += a[i][j] * y[i];
  }
  t.shape.assign(n, 0.0);
  double total = 0.0;
  for (int j = 1; j < n; ++j) total += t.shape[j] = std::sin(3.14159 * j / n);
  for (int j = 1; j < n; ++j) t.shape[j] /= total;
  return t;
}

}  // namespace

TEST(FixedPoint, SolvesTheSweepEquationsOfTinySystemsAsADenseSolveDoes) {
  struct Case {
    const char* name;
    int first;
    char mode;
    bool positive;
    double alpha;
  };
  const Case cases[] = {{"smoothness, positivity", 1, 'O', true, 0.5},
                        {"smoothness, positivity, background", 0, 'O', true, 0.5},
                        {"smoothness, no positivity", 1, 'O', false, 2.0},
                        {"ellipsoid, background", 0, 'M', true, 0.5}};
  const Tiny t = tiny_system();
  const int n_pr = t.n_pr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = n_pr - c.first + 1;
    FixedPointProblem p{c.first, n_pr, c.alpha, c.mode, c.positive, false, 1e-10, 500};
    FixedPointWork work;
    work.b.resize(n, n);
    work.v.resize(n);
    work.shape.resize(n);
    work.f.resize(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) work.b(i, j) = t.b[c.first + i][c.first + j];
      work.v(i) = t.v[c.first + i];
      work.shape(i) = t.shape[c.first + i];
      work.f(i) = c.first + i == 0 ? 0.0 : 1.0;
    }
    ASSERT_TRUE(solve_fixed_point(p, work));

    // f, m and W by unknown 0 … n_pr (f(0) = 0 without background).
    std::vector<double> f(n_pr + 1, 0.0);
    for (int i = 0; i < n; ++i) f[c.first + i] = work.f(i);
    const std::vector<double> m = prior_of(c.mode, f, t.shape, n_pr);
    std::vector<double> w(n_pr + 1, 1.0);
    for (int j = 1; j <= n_pr; ++j) {
      if (c.mode == 'M') w[j] = std::fabs(m[j]);
      else if (c.positive) w[j] = std::fabs(m[j] + 1e-10);
    }
    w[n_pr] = w[n_pr - 1];

    // Σ_j b(k, j)·f(j) + (α/W(k))·(f(k) − m(k)) = v(k); the background has no prior term.
    for (int k = c.first; k <= n_pr; ++k) {
      double bf = 0.0;
      for (int j = c.first; j <= n_pr; ++j) bf += t.b[k][j] * f[j];
      const double prior_term = k == 0 ? 0.0 : c.alpha / w[k] * (f[k] - m[k]);
      EXPECT_NEAR(bf + prior_term, t.v[k], kTolResidual * (std::fabs(bf) + std::fabs(t.v[k])))
          << "unknown " << k;
    }

    // With the weights W held, the same f solves the linear system, unscaled, densely.
    Dense a(n, std::vector<double>(n, 0.0));
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
      const int k = c.first + i;
      for (int j = 0; j < n; ++j) a[i][j] = t.b[k][c.first + j];
      y[i] = t.v[k];
      if (k == 0) continue;
      // (α/W(k))·(f(k) − m(k)) with m linear in f (the signs of f are those of the solution)
      std::vector<double> unit(n_pr + 1, 0.0);
      for (int j = c.first; j <= n_pr; ++j) {
        unit.assign(n_pr + 1, 0.0);
        unit[j] = f[j] < 0.0 ? -1.0 : 1.0;
        const double dm = prior_of(c.mode, unit, t.shape, n_pr)[k] * unit[j];
        a[i][j - c.first] -= c.alpha / w[k] * dm;
      }
      a[i][i] += c.alpha / w[k];
    }
    const std::vector<double> x = dense_solve(a, y);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(work.f(i), x[i], 1e-8 * (1.0 + std::fabs(x[i]))) << "unknown " << c.first + i;
    }
  }
}

TEST(FixedPoint, HessianIsTheNormalMatrixPlusTheRegulariserCurvature) {
  // Without positivity W = 1, so the Hessian is b + 2α·(I − P)ᵀ(I − P) exactly.
  const Tiny t = tiny_system();
  const int n = t.n_pr;
  FixedPointProblem p{1, n, 0.7, 'O', false, false, 1e-10, 50};
  FixedPointWork work;
  work.b.resize(n, n);
  work.v.resize(n);
  work.shape = Eigen::VectorXd::Zero(n);
  work.f = Eigen::VectorXd::Ones(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) work.b(i, j) = t.b[1 + i][1 + j];
    work.v(i) = t.v[1 + i];
  }
  ASSERT_TRUE(solve_fixed_point(p, work));
  const Eigen::MatrixXd h = objective_hessian(p, work);
  // Second differences of χ²/2 + α·Σ(f − m(f))² along unit vectors.
  auto objective = [&](const std::vector<double>& f) {
    std::vector<double> with_zero(n + 1, 0.0);
    for (int j = 1; j <= n; ++j) with_zero[j] = f[j - 1];
    const std::vector<double> m = prior_of('O', with_zero, t.shape, n);
    double value = 0.0;
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) value += 0.5 * f[j] * t.b[1 + j][1 + k] * f[k];
      value += p.alpha * (with_zero[j + 1] - m[j + 1]) * (with_zero[j + 1] - m[j + 1]);
    }
    return value;
  };
  std::vector<double> zero(n, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      std::vector<double> both = zero, ej = zero, ek = zero;
      both[j] += 1.0;
      both[k] += 1.0;
      ej[j] = 1.0;
      ek[k] = 1.0;
      // q is quadratic: H(j, k) = q(e_j + e_k) − q(e_j) − q(e_k) + q(0), also for j = k
      const double second = objective(both) - objective(ej) - objective(ek) + objective(zero);
      EXPECT_NEAR(h(j, k), second, 1e-9 * (1.0 + std::fabs(second)))
          << j << ", " << k;
    }
  }
}

TEST(FixedPoint, InterparticleUnknownsSolveTheirSweepEquationsAsADenseSolveDoes) {
  // p(r) points 1 … 4, excluded-volume half 5 … 6 (fixed prior, W = 1e-4), structure half
  // 7 … 8 (zero prior up to 0.6·d, neighbour average beyond; W = −0.1·mean up to 0.3·d,
  // −mean beyond; the last unknown repeats half the prior and the weight before it).
  const int n_pr = 4;
  const int n_extra = 4;
  const int h = 2;
  const int m_last = n_pr + n_extra;
  const int n = m_last;  // no background: unknowns 1 … 8 at indices 0 … 7
  const int points = 14;
  Dense a(points, std::vector<double>(n));
  std::vector<double> y(points);
  for (int i = 0; i < points; ++i) {
    for (int j = 0; j < n; ++j) a[i][j] = std::sin(0.29 * (i + 1) * (j + 1)) / (j + 1) + 0.3;
    y[i] = 3.0 + std::cos(0.4 * i);
  }
  const double alpha = 0.8;
  const std::vector<double> excluded = {-0.4, -0.2};
  const std::vector<double> smooth = {0.0, 1.0};   // unknowns 7, 8
  const std::vector<double> weight = {0.1, 1.0};

  FixedPointProblem p{1, n_pr, alpha, 'O', true, false, 1e-12, 500, n_extra, 3};
  FixedPointWork work;
  work.b = Eigen::MatrixXd::Zero(n, n);
  work.v = Eigen::VectorXd::Zero(n);
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < points; ++i) work.b(j, k) += a[i][j] * a[i][k];
    }
    for (int i = 0; i < points; ++i) work.v(j) += a[i][j] * y[i];
  }
  work.shape = Eigen::VectorXd::Zero(n);
  work.extra_prior = Eigen::Map<const Eigen::VectorXd>(excluded.data(), h);
  work.smooth_part = Eigen::Map<const Eigen::VectorXd>(smooth.data(), n_extra - h);
  work.weight_part = Eigen::Map<const Eigen::VectorXd>(weight.data(), n_extra - h);
  work.f = Eigen::VectorXd::Constant(n, 0.5);
  ASSERT_TRUE(solve_fixed_point(p, work));

  // m and W of the solution by the rules, unknowns 1 … 8 at f[k].
  std::vector<double> f(m_last + 1, 0.0);
  for (int i = 0; i < n; ++i) f[1 + i] = work.f(i);
  for (int k = 1; k <= n_pr; ++k) ASSERT_GT(f[k], 0.0) << "p(r) point " << k;
  std::vector<double> m(m_last + 1, 0.0);
  std::vector<double> w(m_last + 1, 0.0);
  m[1] = 0.5 * f[2];
  for (int k = 2; k < n_pr; ++k) m[k] = 0.5 * (f[k - 1] + f[k + 1]);
  m[n_pr] = 0.5 * m[n_pr - 1];
  for (int k = 1; k <= n_pr; ++k) w[k] = std::fabs(m[k] + 1e-10);
  double mean = 0.0;
  for (int j = 0; j < h; ++j) {
    m[n_pr + 1 + j] = excluded[j];
    w[n_pr + 1 + j] = 1e-4;
    mean += excluded[j] * (f[n_pr + 1 + j] <= 0.0 ? 2.0 : 1.0);
  }
  mean /= 0.5 * n_extra;
  m[7] = 0.0;  // r ≤ 0.6·d
  w[7] = -0.1 * mean;
  m[8] = 0.5 * m[7];
  w[8] = w[7];

  // Σ_j b(k, j)·f(j) + (α/W(k))·(f(k) − m(k)) = v(k) for every unknown.
  for (int k = 1; k <= m_last; ++k) {
    double bf = 0.0;
    for (int j = 1; j <= m_last; ++j) bf += work.b(k - 1, j - 1) * f[j];
    const double prior_term = alpha / w[k] * (f[k] - m[k]);
    EXPECT_NEAR(bf + prior_term, work.v(k - 1),
                kTolResidual * (std::fabs(bf) + std::fabs(prior_term) + std::fabs(work.v(k - 1))))
        << "unknown " << k;
  }

  // With W held, f solves the linear system (m linear in f plus the fixed prior), densely.
  Dense sys(n, std::vector<double>(n, 0.0));
  std::vector<double> rhs(n);
  for (int k = 1; k <= m_last; ++k) {
    const int i = k - 1;
    for (int j = 0; j < n; ++j) sys[i][j] = work.b(i, j);
    const double c = alpha / w[k];
    sys[i][i] += c;
    rhs[i] = work.v(i);
    if (k == 1) sys[i][1] -= 0.5 * c;
    if (k > 1 && k < n_pr) {
      sys[i][k - 2] -= 0.5 * c;
      sys[i][k] -= 0.5 * c;
    }
    if (k == n_pr) {
      sys[i][n_pr - 3] -= 0.25 * c;
      sys[i][n_pr - 1] -= 0.25 * c;
    }
    if (k > n_pr && k <= n_pr + h) rhs[i] += c * excluded[k - n_pr - 1];
  }
  const std::vector<double> x = dense_solve(sys, rhs);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(work.f(i), x[i], 1e-8 * (1.0 + std::fabs(x[i]))) << "unknown " << i + 1;
  }
}

// The tiny system's normal equations for data of a p(r) that dips below zero at two points,
// solved from a flat start.
FixedPointWork dipping_data_work(const Tiny& base) {
  const int n = base.n_pr;
  const std::vector<double> dipping = {1.0, 2.0, -0.8, -0.6, 1.5, 0.5};
  FixedPointWork work;
  work.b.resize(n, n);
  work.v = Eigen::VectorXd::Zero(n);
  work.shape = Eigen::VectorXd::Zero(n);
  work.f = Eigen::VectorXd::Ones(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      work.b(i, j) = base.b[1 + i][1 + j];
      work.v(i) += base.b[1 + i][1 + j] * dipping[j];
    }
  }
  return work;
}

TEST(FixedPoint, SettlesWhereTheDataPullValuesBelowZeroOnTheStateTheReflectionHolds) {
  // Data of a p(r) that dips below zero: the unbounded solution is negative at some points,
  // where the reflection keeps returning each value to the same place. The steps settle on
  // that stationary state: every p(r) value is either its step's solution or one that the
  // relaxation carries to −f and the reflection back to f (f̂ = −3·f + 2e-10).
  const Tiny base = tiny_system();
  const int n = base.n_pr;
  struct Case {
    const char* name;
    double alpha;
  };
  for (const Case& c : {Case{"weak prior", 1e-3}, Case{"moderate prior", 1e-1}}) {
    SCOPED_TRACE(c.name);
    FixedPointProblem p{1, n, c.alpha, 'O', true, false, 1e-9, 500};
    FixedPointWork work = dipping_data_work(base);
    ASSERT_TRUE(solve_fixed_point(p, work));
    // One more step from the settled state, by hand: the system it was solved with.
    const Eigen::VectorXd f_hat = work.system.partialPivLu().solve(work.rhs);
    const double size = work.f.cwiseAbs().maxCoeff();
    int reflected = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_GT(work.f(i), 0.0) << "point " << i + 1;
      const bool solved = std::fabs(f_hat(i) - work.f(i)) <= 1e-6 * size;
      const bool held = std::fabs(f_hat(i) + 3.0 * work.f(i)) <= 1e-6 * size;
      EXPECT_TRUE(solved || held) << "point " << i + 1 << ": f " << work.f(i) << ", f̂ "
                                  << f_hat(i);
      reflected += held && !solved;
    }
    EXPECT_GT(reflected, 0) << "the case must pull some value below zero";
    // The prior and weights are those of the state: m = P·f, W = |m + 1e-10|.
    for (int i = 1; i < n - 1; ++i) {
      const double m = 0.5 * (work.f(i - 1) + work.f(i + 1));
      EXPECT_NEAR(work.m(i), m, 1e-12 * size) << "point " << i + 1;
      EXPECT_NEAR(work.w(i), std::fabs(m + 1e-10), 1e-12 * size) << "point " << i + 1;
    }
  }
}

TEST(FixedPoint, HoldsThePointsTheDataPullBelowZeroAtZeroAndSolvesTheRest) {
  // The same data with the bound: the points the data pull below zero are held at zero, and
  // the others satisfy their fixed-point equations W·(b·f − v) + α·(f − m) = 0 with the
  // weights and prior of the solution (m the neighbour average, W = |m| + 1e-10, the last
  // point repeating the weight before it). A point at zero is one whose own equation, with
  // the others as they are, would put it below zero (or above by less than 1e-4 of max|f|). Its gradients need not be parallel; the
  // check over the others is that of a solution.
  const Tiny base = tiny_system();
  const int n = base.n_pr;
  for (const double alpha : {1e-3, 1e-1}) {
    SCOPED_TRACE(alpha);
    FixedPointProblem p{1, n, alpha, 'O', true, false, 1e-9, 500};
    p.bound_at_zero = true;
    FixedPointWork work = dipping_data_work(base);
    ASSERT_TRUE(solve_fixed_point(p, work));
    const Eigen::VectorXd& f = work.f;
    const double size = f.cwiseAbs().maxCoeff();
    Eigen::VectorXd m = Eigen::VectorXd::Zero(n);
    for (int i = 1; i < n - 1; ++i) m(i) = 0.5 * (f(i - 1) + f(i + 1));
    m(0) = 0.5 * f(1);
    m(n - 1) = 0.5 * m(n - 2);
    Eigen::VectorXd w = (m.array() + 1e-10).abs().matrix();
    w(n - 1) = w(n - 2);
    const Eigen::VectorXd pull = work.b * f - work.v;
    int bound = 0;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_NEAR(work.m(i), m(i), 1e-12 * size);
      if (work.at_zero[i]) {
        ++bound;
        EXPECT_EQ(f(i), 0.0);
        // its own equation's value (f(i) = 0), below zero up to rounding in a tail of zeros
        const double own = (w(i) * (work.v(i) - (pull(i) + work.v(i))) + alpha * m(i)) /
                           (w(i) * work.b(i, i) + alpha * (1.0 - work.prior_map(i, i)));
        EXPECT_LE(own, 1e-4 * size);
      } else {
        EXPECT_GT(f(i), 0.0);
        EXPECT_NEAR(w(i) * pull(i) + alpha * (f(i) - m(i)), 0.0, 1e-7 * (w(i) + alpha) * size);
      }
    }
    EXPECT_GT(bound, 0) << "the case must pull some value below zero";
    EXPECT_GE(solution_measures(work.b, work.v, f, work.m, work.w, work.at_zero).check, 0.999);
    EXPECT_LT(solution_measures(work.b, work.v, f, work.m, work.w).check, 0.999);
  }
}
