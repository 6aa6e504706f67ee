// Evidence evaluation `func`: one trial of the hyperparameters, scored by minus
// its log evidence. Evidence matrices are n_pr × n_pr (p(r) block) and
// (n_extra − n_extra/2)² (structure block), decomposed by `svdcmp`.
// All arithmetic is single precision.
#include "evidence.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "evaluation_workspace.h"
#include "format.h"
#include "posterior_spread.h"
#include "regularised_solution.h"
#include "run_clock.h"
#include "run_context.h"
#include "svd.h"
#include "trials_ahead.h"

namespace {

// Trials whose minus log evidence is at least this large are not kept as best.
constexpr real kBestLimit = 1e6f;

// Bit pattern of the outcome arrays' slots that the computation leaves alone: a
// signalling NaN with a payload no arithmetic produces.
constexpr std::uint32_t kUntouched = 0x7fa5a5a5u;

// Seconds elapsed when the budget ran out, for the stop line.
struct BudgetStop {
  real elapsed = 0.0f;
};

// Seconds since the run started (milliseconds of a steady clock).
real elapsed_seconds() {
  const AnalysisState& s = state();
  const std::uint32_t now = static_cast<std::uint32_t>(clock_ms());
  const std::uint32_t start = static_cast<std::uint32_t>(s.cputime.clock_start);
  return static_cast<real>(now - start) * 0.001f;
}

// Σ ln|w(i)| over the singular values of the n × n matrix in ws.evidence.
real log_det_of_evidence(EvaluationWorkspace& ws, int n) {
  singular_values(ws.evidence, n, n, n, ws.w);
  real sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += std::log(std::fabs(ws.w[i]));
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
void evidence_log_det(const TrialSetup& t, EvaluationWorkspace& ws, TrialOutcome& out) {
  const int n_pr = t.n_pr;
  const int n_extra = t.n_extra;
  const real eta = t.eta;
  const real alpha = t.alpha;
  const real* f = out.f;
  const real* m = ws.m;
  const char mode = t.prior_mode;
  const RegularisedWork& work = ws.regularised;

  real* g = ws.g;
  for (int j = 1; j <= n_pr; ++j) {
    if (t.transform == 'N') {
      g[j] = 1.0f;
    } else if (mode == 'M' || mode == 'Q') {
      g[j] = std::sqrt(std::fabs(m[j]));
    } else {
      g[j] = std::sqrt(std::fabs(f[j]));
    }
  }
  for (int i = 1; i <= n_pr; ++i) {
    for (int j = 1; j <= n_pr; ++j) {
      const real gji = g[j] * g[i] * work.b[i][j];
      const int at = (i - 1) * n_pr + (j - 1);
      ws.gram[at] = gji;
      ws.evidence[at] = gji / alpha + (i == j ? 1.0f : 0.0f);
    }
  }
  out.log_det = log_det_of_evidence(ws, n_pr);

  if (eta <= 1e-4f) {
    singular_values(ws.gram, n_pr, n_pr, n_pr, ws.w_gram);
    out.has_good = true;
    out.good = good_parameters(ws.w_gram, ws.w, n_pr, alpha);
  }

  if (eta > 1e-5f) {
    const int h = n_extra / 2;
    out.has_n_half = true;
    out.n_half = h;
    const int first = n_pr + h + 1;  // structure unknowns first … n_pr + n_extra
    const int n = n_extra - h;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const real fj = f[first + j];
        const real fi = f[first + i];
        ws.evidence[i * n + j] =
            std::sqrt(std::fabs(fj * fi)) * work.b[first + i][first + j] / alpha +
            (i == j ? 1.0f : 0.0f);
      }
    }
    if (n > 0) out.log_det += log_det_of_evidence(ws, n);
  }
}

// The same log determinant and number of good parameters in double precision, for a
// solution of the converged solver (work.fixed_point holds f, m and b over first … M).
// One symmetric eigen-decomposition of G gives both: the eigenvalues of I + G/α are
// 1 + λ/α, and each good-parameter term λ/(α + λ) pairs the two of one eigenvector.
double evidence_log_det_double(const TrialSetup& t, EvaluationWorkspace& ws, double alpha,
                              int first, TrialOutcome& out) {
  const int n_pr = t.n_pr;
  const char mode = t.prior_mode;
  const FixedPointWork& fp = ws.regularised.fixed_point;
  const int pr0 = 1 - first;  // index of p(r) point 1 in the solver's vectors

  Eigen::VectorXd g(n_pr);
  for (int j = 0; j < n_pr; ++j) {
    if (t.transform == 'N') {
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
  if (t.eta <= 1e-4f) {
    out.has_good = true;
    out.good = static_cast<real>(good);
  }
  if (t.eta > 1e-5f) {
    // The structure half, counted as independent of the p(r) block:
    // I + G/α with G(j, i) = √|f(j)·f(i)|·b(j, i) over its unknowns.
    const int h = t.n_extra / 2;
    out.has_n_half = true;
    out.n_half = h;
    const int count = t.n_extra - h;
    if (count > 0) {
      const int at = n_pr + h + 1 - first;
      Eigen::VectorXd gs(count);
      for (int j = 0; j < count; ++j) gs(j) = std::sqrt(std::fabs(fp.f(at + j)));
      const Eigen::MatrixXd block =
          gs.asDiagonal() * fp.b.block(at, at, count, count) * gs.asDiagonal();
      const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> structure(block,
                                                                     Eigen::EigenvaluesOnly);
      for (int i = 0; i < count; ++i) {
        log_det += std::log(std::fabs(1.0 + structure.eigenvalues()(i) / alpha));
      }
    }
  }
  out.log_det = static_cast<real>(log_det);
  return log_det;
}

// Log evidence of a trial solved by the converged solver, every term in double precision:
// E = α·S − χ²/2 − ½·log det − ln d − ln α, with the terms of the cosine kernel and the
// volume fraction as in the single-precision form. The axial-ratio term of the evidence
// mode is added when the outcome is taken over (it reads the ratio of that moment).
double log_evidence_double(const TrialSetup& t, EvaluationWorkspace& ws, TrialOutcome& out) {
  const RegularisedResult& sol = out.sol;
  const double ln_alpha = t.ln_alpha;
  const double alpha = std::exp(ln_alpha);
  const double log_det = evidence_log_det_double(t, ws, alpha, sol.first, out);
  double e = alpha * sol.S_double - 0.5 * sol.chi2_double - 0.5 * log_det -
             std::log(std::fabs(static_cast<double>(t.d))) - ln_alpha;
  if (t.transform == 'C') e += 20.0 * alpha * sol.S_double;
  const double eta = t.eta;
  if (eta > 1e-5) e -= std::log(std::fabs(eta));
  return e;
}

// The posterior spread of a solution of the converged solver: the covariance of its unknowns
// is the inverse Hessian of χ²/2 + α·Σ(f − m)²/W at the solution (double precision). With
// interparticle unknowns the structure half's negative weights can make that Hessian
// indefinite; the spread is then the one the data noise causes through the solution's
// linear response, H⁻¹·b·H⁻¹.
SolutionSpread converged_spread(const FixedPointWork& fp, int first, double alpha) {
  const AnalysisState& s = state();
  const int n_pr = s.data3.n_pr;
  FixedPointProblem problem{};
  problem.first = first;
  problem.n_pr = n_pr;
  problem.alpha = alpha;
  const double dr = static_cast<double>(s.data1.d_max) / n_pr;
  const Eigen::MatrixXd hessian = objective_hessian(problem, fp);
  SolutionSpread spread = spread_from_hessian(hessian, fp.f, first, n_pr, dr);
  if (!spread.available && static_cast<int>(fp.f.size()) > n_pr - first + 1) {
    spread = spread_from_response(hessian, fp.b, fp.f, first, n_pr, dr);
  }
  return spread;
}

// Reads the trial vector by the number of fitted hyperparameters into the
// trial's scalars (d_trial, eta, axratio) and ln α. With nfit 3 and no volume
// fraction the ratio x[1] is clamped to 0.05 … 20 in place. False for a count
// without a layout.
bool decode_trial(real x[], TrialScalars& sc, real& ln_alpha) {
  const AnalysisState& s = state();
  switch (s.data8.nfit) {
    case 4:
      sc.eta = x[0];
      sc.d_trial = x[1];
      sc.axratio = x[2];
      ln_alpha = x[3];
      return true;
    case 3:
      // Any non-zero volume-fraction estimate is fitted, as the search lays
      // the vector out and the weight estimate fills it.
      if (s.data6.eta_est != 0.0f) {
        sc.eta = x[0];
        sc.d_trial = x[1];
        ln_alpha = x[2];
        return true;
      }
      if (x[1] <= 0.05f) x[1] = 0.05f;
      if (x[1] >= 20.0f) x[1] = 20.0f;
      sc.d_trial = x[0];
      sc.axratio = x[1];
      ln_alpha = x[2];
      sc.eta = 1e-8f;
      return true;
    case 2:
      sc.d_trial = x[0];
      ln_alpha = x[1];
      sc.eta = 1e-8f;
      return true;
    default:
      return false;
  }
}

// Fills the outcome arrays with the untouched mark.
void mark_untouched(real* a, int n) {
  for (int i = 0; i < n; ++i) std::memcpy(&a[i], &kUntouched, sizeof(real));
}

// Copies the slots the computation wrote from `from` to `to`.
void copy_touched(const real* from, real* to, int n) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &from[i], sizeof(bits));
    if (bits != kUntouched) to[i] = from[i];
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
      .real(current_run().part<BudgetStop>().elapsed)
      .text(" > ")
      .integer(s.data11.iter_limit)
      .real(s.cputime.max_seconds)
      .str();
}

TrialScalars trial_scalars() {
  const AnalysisState& s = state();
  return {s.data1.n_extra, s.data1.d_trial, s.data1.eta, s.data5.axratio, s.data1.d_max};
}

void set_trial_scalars(const TrialScalars& sc) {
  AnalysisState& s = state();
  s.data1.n_extra = sc.n_extra;
  s.data1.d_trial = sc.d_trial;
  s.data1.eta = sc.eta;
  s.data5.axratio = sc.axratio;
  s.data1.d_max = sc.d_max;
}

TrialStart start_trial(real x[], TrialScalars& sc, real& ln_alpha) {
  const AnalysisState& s = state();
  if (s.data6.eta_est == 0.0f) sc.n_extra = 0;
  ln_alpha = 0.0f;
  if (!decode_trial(x, sc, ln_alpha)) return TrialStart::no_layout;
  if (!diameter_possible(sc.d_trial)) return TrialStart::impossible_diameter;
  // Soft limits: reflect a negative η, and fold values beyond 0.5 and ratios
  // beyond 0.05 … 20 back just inside.
  if (sc.eta <= 0.0f) sc.eta = -sc.eta;
  if (sc.eta >= 0.5f) sc.eta = sc.eta / 1000.0f + 0.45f;
  if (sc.axratio <= 0.05f) sc.axratio = sc.axratio / 1000.0f + 0.05f;
  if (sc.axratio >= 20.0f) sc.axratio = 20.0f - sc.axratio / 1000.0f;
  sc.d_max = sc.d_trial;
  return TrialStart::ready;
}

TrialSetup trial_setup(const TrialScalars& sc, real ln_alpha) {
  const AnalysisState& st = state();
  TrialSetup t{};  // value-initialised: padding is zero, so setups compare bytewise
  t.d = sc.d_trial;
  t.ln_alpha = ln_alpha;
  t.alpha = std::exp(ln_alpha);
  t.eta = sc.eta;
  t.n_pr = st.data3.n_pr;
  t.n_extra = sc.n_extra;
  t.prior_mode = st.cputime.prior_mode;
  // The ratio shapes only the ellipsoid prior and the interparticle priors; elsewhere
  // any value gives the same solution, so trials that differ only there are the same.
  t.axratio = (t.prior_mode == 'M' || t.prior_mode == 'Q' || t.n_extra > 0) ? sc.axratio : 1.0f;
  t.transform = st.data15.transform;
  t.nfit = st.data8.nfit;
  t.maxit_steps = st.data9.maxit_steps;
  t.background = st.data7.f[1001] != 0.0f;
  t.n_data = st.data4.n_data;
  t.n_added = st.data1.n_added;
  t.q = st.data3.q;
  t.y = st.data3.iq;
  t.var = st.data3.sd;
  t.c_smear = st.data25.c_smear;
  t.smear_power = st.data25.smear_power;
  t.solver = run_options().solver;
  return t;
}

bool same_setup(const TrialSetup& a, const TrialSetup& b) {
  return std::memcmp(&a, &b, sizeof(TrialSetup)) == 0;
}

void compute_trial(const TrialSetup& t, EvaluationWorkspace& ws, TrialOutcome& out) {
  mark_untouched(out.f, cap::kMaxUnknown + 1);
  mark_untouched(out.w, cap::kMaxUnknown + 1);
  mark_untouched(out.r, cap::kMaxUnknown + 1);
  out.has_good = false;
  out.has_n_half = false;
  out.log_det = 0.0f;
  out.alpha_s = 0.0f;
  out.e_float = 0.0f;
  out.e_double = 0.0;

  RegularisedProblem problem{};
  problem.d = t.d;
  problem.alpha = t.alpha;
  problem.eta = t.eta;
  problem.axratio = t.axratio;
  problem.n_pr = t.n_pr;
  problem.n_extra = t.n_extra;
  problem.transform = t.transform;
  problem.prior_mode = t.prior_mode;
  problem.nfit = t.nfit;
  problem.maxit_steps = t.maxit_steps;
  problem.background = t.background;
  problem.n_data = t.n_data;
  problem.n_added = t.n_added;
  problem.q = t.q;
  problem.y = t.y;
  problem.var = t.var;
  problem.c_smear = t.c_smear;
  problem.smear_power = t.smear_power;
  problem.solver = t.solver;
  out.sol = RegularisedResult{};
  out.end = regularised_solution(problem, ws.regularised, out.f, ws.m, out.w, out.r, out.sol);
  if (out.end != RegularisedEnd::normal) return;

  const RegularisedResult& sol = out.sol;
  if (sol.in_double) {
    // What the posterior spread of the solution is formed from, should it be recorded.
    const FixedPointWork& fp = ws.regularised.fixed_point;
    out.fixed_point.b = fp.b;
    out.fixed_point.prior_map = fp.prior_map;
    out.fixed_point.f = fp.f;
    out.fixed_point.w = fp.w;
    // converged solver: every term in double precision at its solution
    out.alpha_s = static_cast<real>(std::exp(static_cast<double>(t.ln_alpha)) * sol.S_double);
    out.e_double = log_evidence_double(t, ws, out);
    return;
  }
  evidence_log_det(t, ws, out);
  // E = α·S − χ²/2 − ½·log det − ln d − ln α
  const real alpha = t.alpha;
  out.alpha_s = alpha * sol.S;
  real e = out.alpha_s - static_cast<real>(t.n_data) * (sol.chi2_red * 0.5f) -
           0.5f * out.log_det - std::log(std::fabs(t.d)) - std::log(alpha);
  if (t.transform == 'C') e += 20.0f * alpha * sol.S;
  if (t.eta > 1e-5f) e -= std::log(std::fabs(t.eta));
  out.e_float = e;
}

namespace {

// Outcomes of the last trials computed on the driver's thread, by setup. The minimiser
// comes back to points it has already evaluated (the optimum of a line search is
// evaluated again as the start of the next, the final evaluation repeats the optimum); an
// equal setup gives an equal outcome, so these are taken over instead of solved again.
class RecentTrials {
 public:
  const TrialOutcome& outcome_of(const TrialSetup& setup) {
    for (Entry& e : entries_) {
      if (e.outcome && same_setup(e.setup, setup)) return *e.outcome;
    }
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kKept;
    if (!e.outcome) e.outcome = std::make_unique<TrialOutcome>();
    e.setup = setup;
    compute_trial(setup, driver_workspace(), *e.outcome);
    return *e.outcome;
  }

 private:
  static constexpr int kKept = 8;
  struct Entry {
    TrialSetup setup{};
    std::unique_ptr<TrialOutcome> outcome;
  };
  Entry entries_[kKept];
  int next_ = 0;
};

RecentTrials& recent_trials() { return current_run().part<RecentTrials>(); }

// The evaluation's effects on the analysis state, the screen and the budget, from the
// outcome of its setup, in the order of the method.
real finish_trial(real x[], real ln_alpha, const TrialOutcome& out, bool& stop) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  Data3& d3 = s.data3;
  const int nfit = s.data8.nfit;

  // What the regularised solution leaves in the state.
  copy_touched(out.f, s.data7.f, cap::kMaxUnknown + 1);
  copy_touched(out.w, d3.reg_weight, cap::kMaxUnknown + 1);
  copy_touched(out.r, d3.r, cap::kMaxUnknown + 1);
  const RegularisedResult& sol = out.sol;
  if (out.end != RegularisedEnd::bad_input) {
    d1.d_trial = sol.d_trial;
    d1.extra_step = 3;
    s.data2.chi2_red = sol.chi2_red;
    s.data10.conv_threshold = sol.conv_threshold;
    s.data10.check = sol.check;
  }
  if (out.end != RegularisedEnd::normal) {
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return out.end == RegularisedEnd::gradient_guard ? sol.guard_value : kImpossibleDiameter;
  }

  s.data2.log_det = out.log_det;
  if (out.has_n_half) s.data2.n_half = out.n_half;
  if (out.has_good && d3.n_sol > 0) d3.solutions[d3.n_sol][row::kGoodParams] = out.good;
  const real alpha_s = out.alpha_s;
  real e;
  if (sol.in_double) {
    double e_double = out.e_double;
    if (s.data8.ratio_mode == 'E') {
      const double ratio = s.data5.axratio;
      e_double += std::log(std::fmax(ratio, 1.0 / ratio));
    }
    e = static_cast<real>(e_double);
    if (d1.eta > 1e-5f) print_line(FreeLine().text("eta > 0.00001"));
  } else {
    e = out.e_float;
    if (d1.eta > 1e-5f) print_line(FreeLine().text("eta > 0.00001"));
    const real axratio = s.data5.axratio;
    if (s.data8.ratio_mode == 'E') e += std::log(std::fmax(axratio, 1.0f / axratio));
  }
  const real check = s.data10.check;
  const real conv_threshold = s.data10.conv_threshold;
  if (conv_threshold > check) e = unconverged_log_evidence(e);
  const real result = -e;

  print_table_row(sol.n_it, ln_alpha, alpha_s, result);

  // Budget of inner iterations and elapsed time, read now.
  s.data11.iter_total += sol.n_it;
  const real elapsed = elapsed_seconds();
  if (s.data11.iter_total >= s.data11.iter_limit || elapsed >= s.cputime.max_seconds) {
    current_run().part<BudgetStop>().elapsed = elapsed;
    stop = true;
    return result;
  }

  if (d3.n_sol > 0) {
    const int column = d3.n_sol;
    record_solution(x, sol, ln_alpha, e, result);
    // Solutions far below the best take no weight worth a covariance.
    const bool worth = sol.in_double && spread_worth_computing(static_cast<double>(e),
                                                               static_cast<double>(sol.chi2_red));
    keep_solution_spread(column, worth ? converged_spread(out.fixed_point, sol.first,
                                                          static_cast<double>(std::exp(ln_alpha)))
                                       : SolutionSpread{});
  }

  axial_ratio_step(nfit, result);
  return result;
}

}  // namespace

real func(real x[], bool& stop, TrialsAhead* ahead) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  Data3& d3 = s.data3;
  const int nfit = s.data8.nfit;

  TrialScalars sc = trial_scalars();
  real ln_alpha = 0.0f;
  const TrialStart start = start_trial(x, sc, ln_alpha);
  set_trial_scalars(sc);
  if (start == TrialStart::no_layout) {
    // No layout for this count: the trial cannot be scored.
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return kImpossibleDiameter;
  }
  if (start == TrialStart::impossible_diameter) {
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

  const TrialSetup setup = trial_setup(sc, ln_alpha);
  const TrialOutcome* outcome = ahead != nullptr ? ahead->take(setup) : nullptr;
  if (outcome == nullptr) outcome = &recent_trials().outcome_of(setup);
  return finish_trial(x, ln_alpha, *outcome, stop);
}

namespace {

// The driver's workspace of one analysis, made on its first trial. Not cleared: every
// computation writes what it reads (and its pages are taken from the system only as they
// are used, up to 20 MB on the largest grid).
struct DriverWorkspace {
  std::unique_ptr<EvaluationWorkspace> workspace;
};

}  // namespace

EvaluationWorkspace& driver_workspace() {
  DriverWorkspace& driver = current_run().part<DriverWorkspace>();
  if (!driver.workspace) driver.workspace.reset(new EvaluationWorkspace);
  return *driver.workspace;
}
