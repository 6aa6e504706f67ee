// Evidence evaluation `func`: one trial of the hyperparameters, scored by minus
// its log evidence. Evidence matrices are n_pr × n_pr (p(r) block) and
// (n_extra − n_extra/2)² (structure block), decomposed by `svdcmp`.
// All arithmetic is single precision.
#include "evidence.h"

#include <cmath>
#include <cstdint>

#include "format.h"
#include "posterior_spread.h"
#include "regularised_solution.h"
#include "run_clock.h"
#include "svd.h"

namespace {

// Trials whose minus log evidence is at least this large are not kept as best.
constexpr real kBestLimit = 1e6f;

// Matrices of the regularised solution, kept between calls (static storage).
RegularisedWork g_work;
// Evidence matrices (column-major, leading dimension = their order) and V.
real g_evidence[cap::kMaxUnknown * cap::kMaxUnknown];
real g_gram[cap::kMaxUnknown * cap::kMaxUnknown];
real g_v[cap::kMaxUnknown * cap::kMaxUnknown];
real g_w[cap::kMaxUnknown];
real g_w_gram[cap::kMaxUnknown];

// Seconds elapsed when the budget ran out, for the stop line.
real g_elapsed_at_stop = 0.0f;

// Seconds since the run started (milliseconds of a steady clock).
real elapsed_seconds() {
  const AnalysisState& s = state();
  const std::uint32_t now = static_cast<std::uint32_t>(clock_ms());
  const std::uint32_t start = static_cast<std::uint32_t>(s.cputime.clock_start);
  return static_cast<real>(now - start) * 0.001f;
}

// Σ ln|w(i)| over the singular values of the n × n matrix in g_evidence.
real log_det_of_evidence(int n) {
  svdcmp(g_evidence, n, n, n, n, g_w, g_v);
  real sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += std::log(std::fabs(g_w[i]));
  return sum;
}

// Axial ratio after the moment update: a quarter of the way from the old
// ratio ρ towards the ratio that the p(r) moments suggest.
real moment_update(real rho) {
  const AnalysisState& s = state();
  const Data3& d3 = s.data3;
  real sum_f = 0.0f;
  real sum_fr = 0.0f;
  real sum_fr3 = 0.0f;
  for (int j = 2; j <= d3.n_pr; ++j) {
    const real f = s.data7.f[j];
    const real r = d3.r[j];
    sum_f += f;
    sum_fr += f * r;
    sum_fr3 += f * r * r * r;
  }
  const real r1 = sum_fr / sum_f;
  const real r3 = sum_fr3 / sum_f;
  const real z = r3 / (r1 * r1 * r1);  // z = ⟨r³⟩/⟨r⟩³
  real next;
  if (rho >= 1.0f) {
    // prolate estimate, nudged up by 0.0003
    next = 0.25f * (pro(z) + 0.0003f) + 0.75f * rho;
  } else if (z <= 1.4003198f) {
    next = 0.25123248f + 0.75f * rho;
  } else {
    // the oblate estimate, here without its floor of 0.1
    next = 0.25f * (1.0f - 0.73649f * std::pow(z - 1.4f, 0.190812f) - 1.6129f * (z - 1.5017f)) +
           0.75f * rho;
  }
  // A p(r) without usable moments (zero or non-finite sums) leaves the ratio.
  return std::isfinite(next) ? next : rho;
}

void clamp_ratio(real& ratio) {
  if (ratio <= 0.05f) ratio = 0.05f;
  if (ratio >= 20.0f) ratio = 20.0f;
}

// log_det := Σ ln w over the singular values w of I + G/α, G(j, i) =
// g(j)·g(i)·b(j, i) over the p(r) block, g(j) = √|f(j)| (√|m(j)| with an
// ellipsoid prior, 1 for the negative Debye kernel); with a volume fraction
// above 1e-5 plus the same for the structure block (always with f), which
// counts as independent of the p(r) block. With η ≤ 1e-4 also the number of
// good parameters of the recorded solution, from the singular values of G.
void evidence_log_det(real alpha, const real m[]) {
  AnalysisState& s = state();
  Data3& d3 = s.data3;
  const int n_pr = d3.n_pr;
  const int n_extra = s.data1.n_extra;
  const real eta = s.data1.eta;
  const real* f = s.data7.f;
  const char mode = s.cputime.prior_mode;

  static real g[cap::kMaxUnknown + 1];
  for (int j = 1; j <= n_pr; ++j) {
    if (s.data15.transform == 'N') {
      g[j] = 1.0f;
    } else if (mode == 'M' || mode == 'Q') {
      g[j] = std::sqrt(std::fabs(m[j]));
    } else {
      g[j] = std::sqrt(std::fabs(f[j]));
    }
  }
  for (int i = 1; i <= n_pr; ++i) {
    for (int j = 1; j <= n_pr; ++j) {
      const real gji = g[j] * g[i] * g_work.b[i][j];
      const int at = (i - 1) * n_pr + (j - 1);
      g_gram[at] = gji;
      g_evidence[at] = gji / alpha + (i == j ? 1.0f : 0.0f);
    }
  }
  s.data2.log_det = log_det_of_evidence(n_pr);

  if (eta <= 1e-4f) {
    svdcmp(g_gram, n_pr, n_pr, n_pr, n_pr, g_w_gram, g_v);
    if (d3.n_sol > 0) {
      d3.solutions[d3.n_sol][row::kGoodParams] = good_parameters(g_w_gram, g_w, n_pr, alpha);
    }
  }

  if (eta > 1e-5f) {
    const int h = n_extra / 2;
    s.data2.n_half = h;
    const int first = n_pr + h + 1;  // structure unknowns first … n_pr + n_extra
    const int n = n_extra - h;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const real fj = f[first + j];
        const real fi = f[first + i];
        g_evidence[i * n + j] =
            std::sqrt(std::fabs(fj * fi)) * g_work.b[first + i][first + j] / alpha +
            (i == j ? 1.0f : 0.0f);
      }
    }
    if (n > 0) s.data2.log_det += log_det_of_evidence(n);
  }
}

// The same log determinant and number of good parameters in double precision, for a
// solution of the converged solver (work.fixed_point holds f, m and b over first … M).
// One symmetric eigen-decomposition of G gives both: the eigenvalues of I + G/α are
// 1 + λ/α, and each good-parameter term λ/(α + λ) pairs the two of one eigenvector.
double evidence_log_det_double(double alpha, int first) {
  AnalysisState& s = state();
  Data3& d3 = s.data3;
  const int n_pr = d3.n_pr;
  const char mode = s.cputime.prior_mode;
  const FixedPointWork& fp = g_work.fixed_point;
  const int pr0 = 1 - first;  // index of p(r) point 1 in the solver's vectors

  Eigen::VectorXd g(n_pr);
  for (int j = 0; j < n_pr; ++j) {
    if (s.data15.transform == 'N') {
      g(j) = 1.0;
    } else if (mode == 'M' || mode == 'Q') {
      g(j) = std::sqrt(std::fabs(fp.m(pr0 + j)));
    } else {
      g(j) = std::sqrt(std::fabs(fp.f(pr0 + j)));
    }
  }
  // G(j, i) = g(j)·g(i)·b(j, i)
  const Eigen::MatrixXd gram =
      g.asDiagonal() * fp.b.block(pr0, pr0, n_pr, n_pr) * g.asDiagonal();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(gram, Eigen::EigenvaluesOnly);
  double log_det = 0.0;
  double good = 0.0;
  for (int i = 0; i < n_pr; ++i) {
    const double lambda = eigen.eigenvalues()(i);
    const double w = std::fabs(1.0 + lambda / alpha);
    log_det += std::log(w);
    good += std::fabs(lambda) / (alpha * w);
  }
  s.data2.log_det = static_cast<real>(log_det);
  if (s.data1.eta <= 1e-4f && d3.n_sol > 0) {
    d3.solutions[d3.n_sol][row::kGoodParams] = static_cast<real>(good);
  }
  return log_det;
}

// Log evidence of a trial solved by the converged solver, every term in double precision:
// E = α·S − χ²/2 − ½·log det − ln d − ln α, with the terms of the cosine kernel, the volume
// fraction and the axial-ratio mode as in the single-precision form.
double log_evidence_double(double ln_alpha, const RegularisedResult& sol) {
  const AnalysisState& s = state();
  const double alpha = std::exp(ln_alpha);
  const double log_det = evidence_log_det_double(alpha, sol.first);
  double e = alpha * sol.S_double - 0.5 * sol.chi2_double - 0.5 * log_det -
             std::log(std::fabs(static_cast<double>(s.data1.d_max))) - ln_alpha;
  if (s.data15.transform == 'C') e += 20.0 * alpha * sol.S_double;
  const double eta = s.data1.eta;
  if (eta > 1e-5) e -= std::log(std::fabs(eta));
  const double ratio = s.data5.axratio;
  if (s.data8.ratio_mode == 'E') e += std::log(std::fmax(ratio, 1.0 / ratio));
  return e;
}

// The posterior spread of a solution of the converged solver: the covariance of its unknowns
// is the inverse Hessian of χ²/2 + α·Σ(f − m)²/W at the solution (double precision).
SolutionSpread converged_spread(double alpha) {
  const AnalysisState& s = state();
  const FixedPointWork& fp = g_work.fixed_point;
  const int n_pr = s.data3.n_pr;
  const int first = n_pr - static_cast<int>(fp.f.size()) + 1;
  FixedPointProblem problem{};
  problem.first = first;
  problem.n_pr = n_pr;
  problem.alpha = alpha;
  const double dr = static_cast<double>(s.data1.d_max) / n_pr;
  return spread_from_hessian(objective_hessian(problem, fp), fp.f, first, n_pr, dr);
}

// Reads the trial vector by the number of fitted hyperparameters into the
// state (d_trial, eta, axratio) and ln α. With nfit 3 and no volume fraction
// the ratio x[1] is clamped to 0.05 … 20 in place. False for a count without
// a layout.
bool decode_trial(real x[], real& ln_alpha) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  switch (s.data8.nfit) {
    case 4:
      d1.eta = x[0];
      d1.d_trial = x[1];
      s.data5.axratio = x[2];
      ln_alpha = x[3];
      return true;
    case 3:
      // Any non-zero volume-fraction estimate is fitted, as the search lays
      // the vector out and the weight estimate fills it.
      if (s.data6.eta_est != 0.0f) {
        d1.eta = x[0];
        d1.d_trial = x[1];
        ln_alpha = x[2];
        return true;
      }
      if (x[1] <= 0.05f) x[1] = 0.05f;
      if (x[1] >= 20.0f) x[1] = 20.0f;
      d1.d_trial = x[0];
      s.data5.axratio = x[1];
      ln_alpha = x[2];
      d1.eta = 1e-8f;
      return true;
    case 2:
      d1.d_trial = x[0];
      ln_alpha = x[1];
      d1.eta = 1e-8f;
      return true;
    default:
      return false;
  }
}

// One row of the iteration table: iterations I4, diameter F6.2, ln α F10.4,
// χ²/N F10.4, axial ratio F7.3, check F7.4, α·S E8.1, −ln evidence F10.1.
void print_table_row(int n_it, real ln_alpha, real alpha_s, real neg_log_ev) {
  const AnalysisState& s = state();
  print_line(FixedLine()
                 .x(1)
                 .i(n_it, 4)
                 .x(1)
                 .f(s.data1.d_max, 6, 2)
                 .x(1)
                 .f(ln_alpha, 10, 4)
                 .x(1)
                 .f(s.data2.chi2_red, 10, 4)
                 .x(1)
                 .f(s.data5.axratio, 7, 3)
                 .x(2)
                 .f(s.data10.check, 7, 4)
                 .x(1)
                 .e(alpha_s, 8, 1)
                 .x(1)
                 .f(neg_log_ev, 10, 1));
}

// Stores the solution and its parameters in column n_sol of the solution
// table and its log evidence e in log_ev(n_sol); moves on to the next column,
// back to the first after 1000. Keeps x as the best vector from the second
// recorded solution on while −ln evidence stays below 1e6.
void record_solution(const real x[], const RegularisedResult& sol, real ln_alpha, real e,
                     real neg_log_ev) {
  AnalysisState& s = state();
  Data3& d3 = s.data3;
  const int k = d3.n_sol;
  real* column = d3.solutions[k];
  for (int j = sol.first; j <= sol.n_unknowns; ++j) column[j] = s.data7.f[j];
  column[row::kAxratio] = s.data5.axratio;
  column[row::kNegLogEv] = neg_log_ev;
  column[row::kRegS] = sol.S;
  column[row::kCheck] = s.data10.check;
  column[row::kLnAlpha] = ln_alpha;
  column[row::kChi2] = s.data2.chi2_red;
  column[row::kDmax] = s.data1.d_max;
  d3.log_ev[k] = e;
  d3.n_sol += 1;
  if (d3.n_sol > cap::kMaxSolutions) {
    print_line(FreeLine().text("Error - too slow convergence => too many files"));
    print_line(FreeLine().text("Erasing first estimates  => max 1000 solutions"));
    d3.n_sol = 1;
  }
  if (d3.n_sol > 2 && neg_log_ev < kBestLimit) {
    for (int c = 0; c < 4; ++c) s.data16.best_hyper[c] = x[c];
    s.data16.best_neg_ev = neg_log_ev;
  }
}

// Re-estimates the axial ratio from the p(r) moments in the moments mode, once
// the search is under way and the solution converged; then keeps the ratio
// within 0.05 … 20 (except when the step is skipped or unconverged).
void axial_ratio_step(int nfit, real neg_log_ev) {
  AnalysisState& s = state();
  real& axratio = s.data5.axratio;
  if (nfit != 4) {
    if (s.data16.skip_ratio_update == 1) return;
    if (s.data10.conv_threshold >= s.data10.check) return;
    const int n_sol = s.data3.n_sol;
    if (n_sol >= 5 && n_sol <= 250 && s.data8.ratio_mode == 'M') {
      if (neg_log_ev >= kBestLimit) return;
      s.data5.axratio_old = axratio;
      axratio = moment_update(axratio);
    }
  }
  clamp_ratio(axratio);
}

}  // namespace

real pro(real x) {
  if (x <= 1.4003198f) return 0.9997057f;
  if (x < 1.617f) return 1.0f + 1.318f * std::pow(x - 1.4003198f, 0.47f) + 1.633f * (x - 1.4005f);
  return 1.0f + 1.603f * std::pow(x - 1.4f, 4.594f) + 3.1702f * (x - 1.30244f);
}

real obl(real x) {
  if (x <= 1.4003198f) return 1.0049299f;
  if (x >= 1.697f) return 0.1f;
  return 1.0f - 0.73649f * std::pow(x - 1.4f, 0.190812f) - 1.6129f * (x - 1.5017f);
}

real unconverged_log_evidence(real e) { return e <= 0.0f ? 30.0f * e : e / 30.0f; }

std::string budget_stop_line() {
  const AnalysisState& s = state();
  return FreeLine()
      .text("error4")
      .integer(s.data11.iter_total)
      .real(g_elapsed_at_stop)
      .text(" > ")
      .integer(s.data11.iter_limit)
      .real(s.cputime.max_seconds)
      .str();
}

real func(real x[], bool& stop) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  Data3& d3 = s.data3;
  real& axratio = s.data5.axratio;
  const int nfit = s.data8.nfit;

  if (s.data6.eta_est == 0.0f) d1.n_extra = 0;

  real ln_alpha = 0.0f;
  if (!decode_trial(x, ln_alpha)) {
    // No layout for this count: the trial cannot be scored.
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return kImpossibleDiameter;
  }
  const real alpha = std::exp(ln_alpha);

  if (!diameter_possible(d1.d_trial)) {
    print_line(FreeLine()
                   .text("Problem!! Diameter = ")
                   .real(d1.d_trial)
                   .integer(nfit)
                   .real(x[0])
                   .real(x[1])
                   .real(x[2])
                   .real(x[3]));
    d1.d_trial = -d1.d_trial;
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return kImpossibleDiameter;
  }

  // Soft limits: reflect a negative η, and fold values beyond 0.5 and ratios
  // beyond 0.05 … 20 back just inside.
  if (d1.eta <= 0.0f) d1.eta = -d1.eta;
  if (d1.eta >= 0.5f) d1.eta = d1.eta / 1000.0f + 0.45f;
  if (axratio <= 0.05f) axratio = axratio / 1000.0f + 0.05f;
  if (axratio >= 20.0f) axratio = 20.0f - axratio / 1000.0f;

  d1.d_max = d1.d_trial;
  static real m[cap::kMaxUnknown + 1];
  RegularisedResult sol{};
  const RegularisedEnd end = regularised_solution(alpha, g_work, m, sol);
  if (end != RegularisedEnd::normal) {
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return end == RegularisedEnd::gradient_guard ? sol.guard_value : kImpossibleDiameter;
  }

  real alpha_s;
  real e;
  if (sol.in_double) {
    // converged solver: every term in double precision at its solution
    alpha_s = static_cast<real>(std::exp(static_cast<double>(ln_alpha)) * sol.S_double);
    e = static_cast<real>(log_evidence_double(ln_alpha, sol));
    if (d1.eta > 1e-5f) print_line(FreeLine().text("eta > 0.00001"));
  } else {
    evidence_log_det(alpha, m);

    // E = α·S − χ²/2 − ½·log det − ln d − ln α
    alpha_s = alpha * sol.S;
    e = alpha_s - static_cast<real>(s.data4.n_data) * (s.data2.chi2_red * 0.5f) -
        0.5f * s.data2.log_det - std::log(std::fabs(d1.d_max)) - std::log(alpha);
    if (s.data15.transform == 'C') e += 20.0f * alpha * sol.S;
    if (d1.eta > 1e-5f) {
      e -= std::log(std::fabs(d1.eta));
      print_line(FreeLine().text("eta > 0.00001"));
    }
    if (s.data8.ratio_mode == 'E') e += std::log(std::fmax(axratio, 1.0f / axratio));
  }
  const real check = s.data10.check;
  const real conv_threshold = s.data10.conv_threshold;
  if (conv_threshold > check) e = unconverged_log_evidence(e);
  const real result = -e;

  print_table_row(sol.n_it, ln_alpha, alpha_s, result);

  // Budget of inner iterations and elapsed time.
  s.data11.iter_total += sol.n_it;
  const real elapsed = elapsed_seconds();
  if (s.data11.iter_total >= s.data11.iter_limit || elapsed >= s.cputime.max_seconds) {
    g_elapsed_at_stop = elapsed;
    stop = true;
    return result;
  }

  if (d3.n_sol > 0) {
    const int column = d3.n_sol;
    record_solution(x, sol, ln_alpha, e, result);
    // Solutions far below the best take no weight worth a covariance.
    const bool worth = sol.in_double && spread_worth_computing(static_cast<double>(e),
                                                               static_cast<double>(sol.chi2_red));
    keep_solution_spread(column, worth ? converged_spread(static_cast<double>(alpha))
                                       : SolutionSpread{});
  }

  axial_ratio_step(nfit, result);
  return result;
}
