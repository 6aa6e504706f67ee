// Regularised solution of one trial: relaxed Gauss–Seidel sweeps on χ² + α·(distance from
// the prior), with the prior rebuilt every sweep (neighbour average, or the ellipsoid shape
// rescaled to the solution), stopped on the cosine between the gradients of χ² and S.
//
// Speed: the sweep is the hot path of the whole program. The fast form keeps b·f up to date
// with one contiguous column update per coordinate step (vectorisable without reassociation),
// so the off-diagonal sum of a coordinate and the χ² gradient of the measures cost nothing
// extra, and χ² itself is formed from the data only once the iteration has stopped (the stop
// rule needs only the gradients). b·f is formed afresh every kRefreshSweeps sweeps so that its
// rounding drift stays at the level of a fresh sum. The reference form computes every sum
// afresh, as the method states it; tests and benchmarks compare the two.
#include "regularised_solution.h"

#include "interparticle_model.h"

#include <cmath>

#include "prior.h"
#include "small_r_prior.h"
#include "trans.h"

namespace {

constexpr real kGuardHigh = 1e30f;
constexpr real kGuardLow = 1e-30f;
constexpr real kNonFiniteGuardValue = 1e30f;  // guard value in place of infinity or NaN
constexpr int kRefreshSweeps = 64;             // sweeps between fresh b·f sums
constexpr double kFixedPointTolerance = 1e-8;  // settled: max|Δf| ≤ 1e-8·max|f|
constexpr int kFixedPointMaxSteps = 200;       // fixed-point steps before the sweeps take over
constexpr int kFixedPointMaxStepsExtra = 40;   // the same with interparticle unknowns, whose
                                               // settling trials need 20 … 35 (larger system)

// The sweep is also compiled for 256-bit vectors, chosen at load time where the processor
// has them. Its column updates are element-wise without fused multiply-add, so both
// versions give the same numbers. (Not under the thread sanitizer, whose instrumented
// chooser would run before the sanitizer itself is set up.)
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define PAIRDIST_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PAIRDIST_WIDE_VECTORS
#endif

bool positivity_on(char transform) {
  return !(transform == 'B' || transform == 'C' || transform == 'K' || transform == 'N');
}

bool ellipsoid_prior(char mode) { return mode == 'M' || mode == 'Q'; }

// The converged solver's smoothness prior of p(r)/r² (small_r_prior.h): with a background, for
// the kernels of p(r) itself (not the cross-section, thickness or size distributions).
bool small_r_prior_applies(const RegularisedProblem& p) {
  const char t = p.transform;
  return p.solver == SolverMode::converged && p.background && !ellipsoid_prior(p.prior_mode) &&
         t != 'B' && t != 'C' && t != 'S' && t != 'K';
}

// Sweep limit L from the outer iteration count of the minimiser.
int sweep_limit(int n_pr, int maxit_steps, char prior_mode) {
  int limit = 1000 + 200 * maxit_steps;
  if (n_pr > 59) limit = 500 + 200 * maxit_steps;
  if (n_pr > 79) limit = 1000 + 200 * maxit_steps;
  if (limit >= 8000) limit = 2000;
  if (ellipsoid_prior(prior_mode)) limit = static_cast<int>(0.7f * static_cast<real>(limit));
  return limit;
}

bool valid(const RegularisedProblem& p) {
  return p.n_pr >= 2 && p.n_pr <= cap::kMaxPr && (p.n_extra == 0 || p.n_extra == p.n_pr) &&
         p.n_pr + p.n_extra <= cap::kMaxUnknown && p.n_data >= 3 && p.n_data <= cap::kMaxData &&
         p.n_added >= 0 && p.n_added <= p.n_data && p.q != nullptr && p.y != nullptr &&
         p.var != nullptr && std::isfinite(p.d) && p.d > 0.0f && std::isfinite(p.alpha) &&
         p.alpha > 0.0f;
}

// bf := b·f over 0 … M, as a sum of columns (contiguous, vectorisable).
void form_bf(const RegularisedWork& work, const real* f, int first, int m_last, real* bf) {
  for (int j = 0; j <= m_last; ++j) bf[j] = 0.0f;
  for (int k = first; k <= m_last; ++k) {
    const real fk = f[k];
    const real* __restrict col = work.b[k];
    for (int j = 0; j <= m_last; ++j) bf[j] += fk * col[j];
  }
}

// bf += delta·b(:, k): keeps b·f current after f(k) changed by delta.
inline void update_bf(const RegularisedWork& work, int k, real delta, int m_last,
                      real* __restrict bf) {
  const real* __restrict col = work.b[k];
  for (int j = 0; j <= m_last; ++j) bf[j] += delta * col[j];
}

// Σ_{j = first..M} b(k, j)·f(j), formed afresh.
real row_times_f(const RegularisedWork& work, const real* f, int first, int m_last, int k) {
  real sum = 0.0f;
  for (int j = first; j <= m_last; ++j) sum += work.b[k][j] * f[j];
  return sum;
}

// χ² = Σ_i (y(i) − Σ_j a(i, j)·f(j))²/σ²(i) over all data points.
real chi_square(const RegularisedProblem& p, const RegularisedWork& work, const real* f,
                int first, int m_last) {
  real model[cap::kMaxData];
  for (int i = 0; i < p.n_data; ++i) model[i] = 0.0f;
  for (int j = first; j <= m_last; ++j) {
    const real fj = f[j];
    const real* __restrict col = work.a[j];
    for (int i = 0; i < p.n_data; ++i) model[i] += col[i] * fj;
  }
  real chi2 = 0.0f;
  for (int i = 1; i <= p.n_data; ++i) {
    const real res = p.y[i] - model[i - 1];
    chi2 += res * res / p.var[i];
  }
  return chi2;
}

// Everything before the first sweep: limits, prior and grid, matrix, normal equations,
// prior scaled to the data, starting solution. Returns false on bad input.
bool prepare(const RegularisedProblem& p, RegularisedWork& work, real* f, real* m, real* w,
             real* r, RegularisedResult& res) {
  res.end = RegularisedEnd::bad_input;
  res.guard_value = 0.0f;
  res.n_it = 0;
  res.S = 0.0f;
  res.chi2 = 0.0f;
  res.chi2_red = 0.0f;
  res.check = 0.0f;
  res.conv_threshold = ellipsoid_prior(p.prior_mode) ? 0.99f : 0.999f;
  res.first = p.background ? 0 : 1;
  res.n_unknowns = p.n_pr + p.n_extra;
  res.d_trial = 0.0f;
  res.in_double = false;
  res.settled = false;
  res.fixed_point_steps = 0;
  res.S_double = 0.0;
  res.chi2_double = 0.0;
  res.check_double = 0.0;
  if (!valid(p)) return false;

  const int n_pr = p.n_pr;
  const int m_last = res.n_unknowns;
  const int first = res.first;
  const int h = p.n_extra / 2;

  real step = p.d / static_cast<real>(n_pr);
  const PriorShape shape{p.d, p.eta, p.axratio, p.n_extra, p.prior_mode};
  if (!prior(m, n_pr, r, step, shape, res.d_trial)) return false;
  TransSetup setup{p.n_data, p.n_added, p.n_extra,    p.transform,
                   p.d,      p.c_smear, p.smear_power};
  if (p.hard_spheres) {
    setup.hs_eta = p.eta;
    setup.hs_diameter = hard_sphere_diameter(p.d, p.n_pr);
  }
  if (!trans(&work.a[0][0], p.q, r, n_pr, cap::kMaxData, setup)) return false;
  m[0] = 0.0f;
  f[0] = 0.0f;

  // Normal equations: v(j) = Σ y a(i, j)/σ², b(j, k) = Σ a(i, j) a(i, k)/σ². b is summed
  // point by point (rank-one row updates over contiguous j ≤ k, vectorisable), which keeps
  // the plain order i = 1 … n_data in every element; the upper triangle is then mirrored.
  for (int k = 0; k <= m_last; ++k) {
    for (int j = 0; j <= m_last; ++j) work.b[k][j] = 0.0f;
    work.v[k] = 0.0f;
  }
  for (int j = first; j <= m_last; ++j) {
    for (int i = 0; i < p.n_data; ++i) work.rows[i][j] = work.a[j][i];
  }
  for (int k = first; k <= m_last; ++k) {
    const real* col_k = work.a[k];
    real sum_v = 0.0f;
    for (int i = 1; i <= p.n_data; ++i) sum_v += p.y[i] * col_k[i - 1] / p.var[i];
    work.v[k] = sum_v;
    real* __restrict b_k = work.b[k];
    for (int i = 1; i <= p.n_data; ++i) {
      const real weighted = col_k[i - 1] / p.var[i];
      const real* __restrict row = work.rows[i - 1];
      for (int j = first; j <= k; ++j) b_k[j] += row[j] * weighted;
    }
  }
  for (int k = first; k <= m_last; ++k) {
    for (int j = first; j < k; ++j) work.b[j][k] = work.b[k][j];
  }

  // Prior scaled to the intensity of the first three points; start 0.1 % above it.
  real data_sum = 0.0f;
  real prior_sum = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    data_sum += p.y[i] / p.var[i];
    real model = 0.0f;
    for (int j = 1; j <= m_last; ++j) model += work.a[j][i - 1] * m[j];
    prior_sum += model / p.var[i];
  }
  const real c = data_sum / prior_sum;
  for (int j = 1; j <= m_last; ++j) {
    m[j] = c * m[j];
    f[j] = 1.001f * m[j];
  }
  for (int j = n_pr + 1; j <= n_pr + h; ++j) w[j] = 1e-4f;
  for (int j = n_pr + h + 1; j <= m_last; ++j) f[j] = m[j];
  return true;
}

// Stage 1: weights and prior of the p(r) block (reflects non-positive values when positivity
// is on). Returns through bf the changes it makes to f.
template <bool kFresh>
void weights_and_prior(const RegularisedProblem& p, const RegularisedWork& work, int first,
                       int m_last, bool positive, real* f, real* m, real* w, real* bf) {
  const int n_pr = p.n_pr;
  if (positive && p.prior_mode == 'M') {
    for (int j = first; j <= n_pr; ++j) w[j] = std::fabs(m[j] + 1e-10f);
  } else if (positive) {
    for (int j = first; j <= n_pr; ++j) {
      w[j] = std::fabs(m[j] + 1e-10f);
      if (m[j] <= 0.0f) m[j] = 1e-10f - m[j];
      if (f[j] <= 0.0f) {
        const real reflected = 1e-10f - f[j];
        if (!kFresh) update_bf(work, j, reflected - f[j], m_last, bf);
        f[j] = reflected;
      }
    }
  } else {
    for (int j = first; j <= n_pr; ++j) w[j] = 1.0f;
  }

  if (ellipsoid_prior(p.prior_mode)) {
    // Ellipsoid shape rescaled to the area of the solution.
    real sum_f = 0.0f;
    real sum_m = 0.0f;
    for (int j = 1; j <= n_pr; ++j) {
      sum_f += std::fabs(f[j]);
      sum_m += std::fabs(m[j]);
    }
    const real c = sum_f / sum_m;
    for (int j = 1; j <= n_pr; ++j) {
      m[j] = std::fabs(c * m[j]);
      w[j] = std::fabs(m[j]);
    }
  } else {
    // Smoothness: each point's prior is the mean of its neighbours (W lags one sweep).
    if (small_r_prior_applies(p)) {
      // the neighbour average of p(r)/r² (small_r_prior.h), as the fixed point it continues
      for (int j = 2; j <= n_pr - 1; ++j) {
        const NeighbourWeights nw = smoothness_weights(j, true);
        m[j] = static_cast<real>(nw.below * static_cast<double>(f[j - 1]) +
                                 nw.above * static_cast<double>(f[j + 1]));
      }
      m[1] = f[2] / 4.0f;
    } else {
      for (int j = 2; j <= n_pr - 1; ++j) m[j] = (f[j - 1] + f[j + 1]) / 2.0f;
      m[1] = p.transform == 'C' ? f[2] : f[2] / 2.0f;
    }
    m[n_pr] = m[n_pr - 1] / 2.0f;
  }
}

// Stage 2: background and interparticle unknowns.
void background_and_extra(const RegularisedProblem& p, const real* r, int m_last, const real* f,
                          real* m, real* w) {
  const int n_pr = p.n_pr;
  const int h = p.n_extra / 2;
  m[0] = f[0];
  w[0] = 10.0f;
  if (p.n_extra > 0) {
    real sum = 0.0f;
    for (int j = n_pr + 1; j <= n_pr + h; ++j) sum += m[j] * (f[j] <= 0.0f ? 2.0f : 1.0f);
    const real mean = sum / (0.5f * static_cast<real>(p.n_extra));
    for (int j = n_pr + h + 1; j <= m_last - 1; ++j) {
      if (p.nfit == 2) {
        m[j] = 0.0f;
        w[j] = 1e-5f;
      } else {
        m[j] = r[j] <= 0.6f * p.d ? 0.0f : (f[j - 1] + f[j + 1]) / 2.0f;
        w[j] = r[j] <= 0.3f * p.d ? -0.1f * mean : -mean;
      }
    }
  }
  m[m_last] = m[m_last - 1] / 2.0f;
  w[m_last] = w[m_last - 1];
}

// Stage 3: one relaxed Gauss–Seidel pass over k = first … M, each coordinate using the
// newest values of the others. kFresh forms Σ_{j≠k} b(k, j)·f(j) afresh; otherwise it is
// read from the kept-current bf, which one column update per step keeps current.
template <bool kFresh>
inline __attribute__((always_inline)) void relax_pass(const RegularisedWork& work, int first,
                                                      int m_last, int n_pr, real alpha,
                                                      bool entropy, const real* m, const real* w,
                                                      real* f, real* bf) {
  const real* v = work.v;
  for (int k = first; k <= m_last; ++k) {
    const real bkk = work.b[k][k];
    const real fk = f[k];
    // o = Σ_{j≠k} b(k, j)·f(j)
    const real o = kFresh ? row_times_f(work, f, first, m_last, k) - bkk * fk : bf[k] - bkk * fk;
    real f_hat;
    if (entropy && k >= 1 && k <= n_pr) {
      // minimiser of χ² + α·Σ(f ln(f/m) − f + m) over f(k): w·e^w = a·e^b
      const real root = xx(2.0f * m[k] * bkk / alpha, 2.0f * (v[k] - o) / alpha);
      f_hat = root * alpha / (2.0f * bkk);
    } else {
      // minimiser of χ² + α·Σ(f − m)²/W over f(k)
      f_hat = (v[k] - o + alpha * m[k] / w[k]) / (bkk + alpha / w[k]);
    }
    // f(k) := ½ f(k) + ½ f̂, the relaxed step; the background takes f̂ at once
    const real f_new = k == 0 ? f_hat : 0.5f * fk + 0.5f * f_hat;
    f[k] = f_new;
    if (!kFresh) update_bf(work, k, f_new - fk, m_last, bf);
  }
}

PAIRDIST_WIDE_VECTORS
void relax_kept(const RegularisedWork& work, int first, int m_last, int n_pr, real alpha,
                bool entropy, const real* m, const real* w, real* f, real* bf) {
  relax_pass<false>(work, first, m_last, n_pr, alpha, entropy, m, w, f, bf);
}

void relax_fresh(const RegularisedWork& work, int first, int m_last, int n_pr, real alpha,
                 bool entropy, const real* m, const real* w, real* f) {
  relax_pass<true>(work, first, m_last, n_pr, alpha, entropy, m, w, f, nullptr);
}

template <bool kFresh>
RegularisedEnd iterate(const RegularisedProblem& p, RegularisedWork& work, real* f, real* m,
                       real* w, const real* r, RegularisedResult& res) {
  const int n_pr = p.n_pr;
  const int first = res.first;
  const int m_last = res.n_unknowns;
  const real alpha = p.alpha;
  const bool positive = positivity_on(p.transform);
  const bool entropy = p.prior_mode == 'Q';
  const int limit = sweep_limit(n_pr, p.maxit_steps, p.prior_mode);
  real* bf = work.bf;
  const real* v = work.v;

  if (!kFresh) form_bf(work, f, first, m_last, bf);
  res.end = RegularisedEnd::normal;
  int n_it = 1;
  for (;;) {
    ++n_it;
    if (!kFresh && n_it % kRefreshSweeps == 0) form_bf(work, f, first, m_last, bf);

    weights_and_prior<kFresh>(p, work, first, m_last, positive, f, m, w, bf);
    background_and_extra(p, r, m_last, f, m, w);

    // Stage 3: one relaxed Gauss–Seidel pass, each coordinate using the newest others.
    if (kFresh) {
      relax_fresh(work, first, m_last, n_pr, alpha, entropy, m, w, f);
    } else {
      relax_kept(work, first, m_last, n_pr, alpha, entropy, m, w, f, bf);
    }

    // Stage 4: regulariser, both gradients and the cosine between them.
    real s_sum = 0.0f;
    real ss = 0.0f;
    real cc = 0.0f;
    real sc = 0.0f;
    for (int k = first; k <= m_last; ++k) {
      real s_k;
      real gs_k;
      if (entropy && k >= 1 && k <= n_pr) {
        const real log_ratio = std::log(f[k] / m[k]);
        s_k = f[k] - m[k] - f[k] * log_ratio;
        gs_k = -log_ratio;
      } else {
        const real diff = f[k] - m[k];
        s_k = -(diff * diff) / w[k];
        gs_k = -2.0f * diff / w[k];
      }
      const real bf_k = kFresh ? row_times_f(work, f, first, m_last, k) : bf[k];
      const real gc_k = 2.0f * (bf_k - v[k]);
      s_sum += s_k;
      ss += gs_k * gs_k;
      cc += gc_k * gc_k;
      sc += gc_k * gs_k;
    }
    res.S = s_sum;
    res.n_it = n_it;

    if (!std::isfinite(cc) || !std::isfinite(ss)) {
      res.end = RegularisedEnd::gradient_guard;
      res.guard_value = kNonFiniteGuardValue;
      break;
    }
    if (cc >= kGuardHigh || ss >= kGuardHigh) {
      res.end = RegularisedEnd::gradient_guard;
      res.guard_value = std::sqrt(std::fabs(ss)) + std::sqrt(std::fabs(cc));
      break;
    }
    if (cc <= kGuardLow || ss <= kGuardLow) {
      res.end = RegularisedEnd::gradient_guard;
      res.guard_value = 1.0f / std::sqrt(std::fabs(ss)) + 1.0f / std::sqrt(std::fabs(cc));
      // A gradient of exactly zero gives an infinite value; keep it large but finite.
      if (!std::isfinite(res.guard_value)) res.guard_value = kNonFiniteGuardValue;
      break;
    }
    res.check = sc / (std::sqrt(std::fabs(cc)) * std::sqrt(std::fabs(ss)));
    if (n_it >= limit || (n_it > 99 && res.check >= res.conv_threshold)) break;
  }

  res.chi2 = chi_square(p, work, f, first, m_last);
  res.chi2_red = res.chi2 / static_cast<real>(p.n_data);
  return res.end;
}

// The trials the fixed point covers: the quadratic regulariser (smoothness or ellipsoid
// prior; the entropy form has no linear fixed point), with or without interparticle unknowns.
bool fixed_point_applies(const RegularisedProblem& p) {
  return p.solver == SolverMode::converged && (p.prior_mode == 'O' || p.prior_mode == 'M');
}

// χ² in double precision over all data points.
double chi_square_double(const RegularisedProblem& p, const RegularisedWork& work,
                         const Eigen::VectorXd& f, int first) {
  Eigen::VectorXd model = Eigen::VectorXd::Zero(p.n_data);
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    const real* col = work.a[first + i];
    const double fi = f(i);
    for (int k = 0; k < p.n_data; ++k) model(k) += static_cast<double>(col[k]) * fi;
  }
  double chi2 = 0.0;
  for (int k = 1; k <= p.n_data; ++k) {
    const double res = static_cast<double>(p.y[k]) - model(k - 1);
    chi2 += res * res / static_cast<double>(p.var[k]);
  }
  return chi2;
}

// The measures of the sweeps' stage 4 in double precision at the solution held in
// work.fixed_point, with the same gradient guards.
RegularisedEnd measure_in_double(const RegularisedProblem& p, RegularisedWork& work,
                                 RegularisedResult& res) {
  FixedPointWork& fp = work.fixed_point;
  const SolutionMeasures mm = solution_measures(fp.b, fp.v, fp.f, fp.m, fp.w, fp.at_zero);
  res.in_double = true;
  res.S_double = mm.S;
  res.S = static_cast<real>(mm.S);
  res.chi2_double = chi_square_double(p, work, fp.f, res.first);
  res.chi2 = static_cast<real>(res.chi2_double);
  res.chi2_red = static_cast<real>(res.chi2_double / p.n_data);
  const double high = kGuardHigh;
  const double low = kGuardLow;
  if (!std::isfinite(mm.cc) || !std::isfinite(mm.ss)) {
    res.end = RegularisedEnd::gradient_guard;
    res.guard_value = kNonFiniteGuardValue;
  } else if (mm.cc >= high || mm.ss >= high) {
    res.end = RegularisedEnd::gradient_guard;
    res.guard_value = static_cast<real>(std::sqrt(mm.ss) + std::sqrt(mm.cc));
  } else if (mm.cc <= low || mm.ss <= low) {
    res.end = RegularisedEnd::gradient_guard;
    const real value = static_cast<real>(1.0 / std::sqrt(mm.ss) + 1.0 / std::sqrt(mm.cc));
    res.guard_value = std::isfinite(value) ? value : kNonFiniteGuardValue;
  } else {
    res.check_double = mm.check;
    res.check = static_cast<real>(mm.check);
  }
  return res.end;
}

// The normal equations of the solved unknowns first … first + n − 1 formed in double
// precision from the kernel columns: b(j, k) = Σ a(i, j)·a(i, k)/σ²(i), v(j) = Σ a(i, j)·y(i)/σ²(i).
// The normal matrix is ill-conditioned; rounded to single precision (as the sweeps hold it)
// it moves the fixed point erratically from one trial to the next, far beyond the noise of
// the data, and the evidence over the diameter turns rough with it.
void normal_equations_in_double(const RegularisedProblem& p, const RegularisedWork& work,
                                int first, int n, Eigen::MatrixXd& b, Eigen::VectorXd& v) {
  Eigen::MatrixXd weighted(p.n_data, n);  // a(i, j)/σ(i)
  Eigen::VectorXd data(p.n_data);         // y(i)/σ(i)
  for (int i = 0; i < p.n_data; ++i) {
    const double inv_sd = 1.0 / std::sqrt(static_cast<double>(p.var[i + 1]));
    data(i) = static_cast<double>(p.y[i + 1]) * inv_sd;
    for (int j = 0; j < n; ++j) weighted(i, j) = static_cast<double>(work.a[first + j][i]) * inv_sd;
  }
  b.noalias() = weighted.transpose() * weighted;
  v.noalias() = weighted.transpose() * data;
}

// Converged solution: the fixed point from the prepared start; when it does not settle, the
// sweeps alone solve the trial from that start, as in classic mode. The measures are then
// taken in double.
RegularisedEnd converged_iterate(const RegularisedProblem& p, RegularisedWork& work, real* f,
                                 real* m, real* w, const real* r, RegularisedResult& res) {
  const int first = res.first;
  const int n_pr = p.n_pr;
  const int m_last = res.n_unknowns;
  const int n = m_last - first + 1;
  const int h = p.n_extra / 2;
  FixedPointWork& fp = work.fixed_point;
  fp.b.resize(n, n);
  fp.v.resize(n);
  fp.f.resize(n);
  fp.shape = Eigen::VectorXd::Zero(n);
  double shape_sum = 0.0;
  for (int k = 1; k <= n_pr; ++k) shape_sum += std::fabs(static_cast<double>(m[k]));
  normal_equations_in_double(p, work, first, n, fp.b, fp.v);
  for (int i = 0; i < n; ++i) {
    const int k = first + i;
    fp.f(i) = static_cast<double>(f[k]);
    if (k >= 1 && k <= n_pr) fp.shape(i) = std::fabs(static_cast<double>(m[k])) / shape_sum;
  }
  // Interparticle priors: the excluded-volume half is fixed; the structure half averages its
  // neighbours beyond 0.6·d and weighs by −mean, or −0.1·mean up to 0.3·d (as the sweeps).
  fp.extra_prior.resize(h);
  for (int j = 0; j < h; ++j) fp.extra_prior(j) = static_cast<double>(m[n_pr + 1 + j]);
  fp.smooth_part.resize(std::max(p.n_extra - h, 0));
  fp.weight_part.resize(std::max(p.n_extra - h, 0));
  for (int j = n_pr + h + 1; j <= m_last; ++j) {
    fp.smooth_part(j - n_pr - h - 1) = r[j] <= 0.6f * p.d ? 0.0 : 1.0;
    fp.weight_part(j - n_pr - h - 1) = r[j] <= 0.3f * p.d ? 0.1 : 1.0;
  }

  FixedPointProblem fpp{};
  fpp.first = first;
  fpp.n_pr = n_pr;
  fpp.alpha = static_cast<double>(p.alpha);
  fpp.prior_mode = p.prior_mode;
  fpp.positive = positivity_on(p.transform);
  fpp.cosine_end = p.transform == 'C';
  fpp.r_squared_prior = small_r_prior_applies(p);
  fpp.tolerance = kFixedPointTolerance;
  fpp.max_steps = p.n_extra > 0 ? kFixedPointMaxStepsExtra : kFixedPointMaxSteps;
  fpp.n_extra = p.n_extra;
  fpp.nfit = p.nfit;
  // (with interparticle unknowns the bounded steps seldom settle: the held state stays)
  fpp.bound_at_zero = p.n_extra == 0;
  const bool settled = solve_fixed_point(fpp, fp);
  if (!settled) {
    // Where the steps do not settle, the trial is solved as the sweeps alone solve it: from
    // the prepared start, on the single-precision normal equations they hold (and no point
    // is held at zero).
    fp.at_zero.clear();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) fp.b(i, j) = static_cast<double>(work.b[first + i][first + j]);
      fp.v(i) = static_cast<double>(work.v[first + i]);
    }
  }
  res.settled = settled;
  res.fixed_point_steps = fp.steps;

  const bool finite = settled && fp.f.allFinite() && fp.m.allFinite() && fp.w.allFinite();
  for (int i = 0; i < n; ++i) {
    const int k = first + i;
    f[k] = finite ? static_cast<real>(fp.f(i)) : f[k];
    m[k] = finite ? static_cast<real>(fp.m(i)) : m[k];
    w[k] = finite ? static_cast<real>(fp.w(i)) : w[k];
  }
  res.end = RegularisedEnd::normal;
  if (settled) {
    res.n_it = fp.steps;
  } else {
    // Not settled: the sweeps from the prepared start, which f, m and w still hold.
    const RegularisedEnd end = iterate<false>(p, work, f, m, w, r, res);
    res.n_it += fp.steps;
    if (end != RegularisedEnd::normal) return end;
    for (int i = 0; i < n; ++i) {
      const int k = first + i;
      fp.f(i) = static_cast<double>(f[k]);
      fp.m(i) = static_cast<double>(m[k]);
      fp.w(i) = static_cast<double>(w[k]);
    }
  }
  return measure_in_double(p, work, res);
}

}  // namespace

int regulariser_degree(char transform, char prior_mode) {
  return positivity_on(transform) || ellipsoid_prior(prior_mode) ? 1 : 2;
}

RegularisedEnd regularised_solution(const RegularisedProblem& problem, RegularisedWork& work,
                                    real* f, real* m, real* w, real* r,
                                    RegularisedResult& result) {
  if (!prepare(problem, work, f, m, w, r, result)) return RegularisedEnd::bad_input;
  if (fixed_point_applies(problem)) return converged_iterate(problem, work, f, m, w, r, result);
  return iterate<false>(problem, work, f, m, w, r, result);
}

RegularisedEnd regularised_solution_reference(const RegularisedProblem& problem,
                                              RegularisedWork& work, real* f, real* m, real* w,
                                              real* r, RegularisedResult& result) {
  if (!prepare(problem, work, f, m, w, r, result)) return RegularisedEnd::bad_input;
  return iterate<true>(problem, work, f, m, w, r, result);
}
