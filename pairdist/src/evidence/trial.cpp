// One trial of the hyperparameters, from the analysis state to its outcome: the start
// (decoding the trial vector into the scalars, the soft limits), the setup of the
// computation, and the computation itself (the regularised solution and its log
// evidence) on any thread in its own workspace. Evidence matrices are n_pr × n_pr (p(r)
// block) and (n_extra − n_extra/2)² (structure block), decomposed by `svdcmp`.
#include "trial.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "evaluation_workspace.h"
#include "interparticle_model.h"
#include "regularised_solution.h"
#include "run_options.h"
#include "svd.h"

namespace {

// Bit pattern of the outcome arrays' slots that the computation leaves alone: a
// signalling NaN with a payload no arithmetic produces.
constexpr std::uint32_t kUntouched = 0x7fa5a5a5u;

// Σ ln|w(i)| over the singular values of the n × n matrix in ws.evidence.
real log_det_of_evidence(EvaluationWorkspace& ws, int n) {
  singular_values(ws.evidence, n, n, n, ws.w);
  real sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += std::log(std::fabs(ws.w[i]));
  return sum;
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

  if (eta <= 1e-4f || n_extra == 0) {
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
  if (t.eta <= 1e-4f || t.n_extra == 0) {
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

}  // namespace

// Copies the slots the computation wrote from `from` to `to`.
void copy_touched(const real* from, real* to, int n) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &from[i], sizeof(bits));
    if (bits != kUntouched) to[i] = from[i];
  }
}

TrialScalars trial_scalars() {
  const AnalysisState& s = state();
  return {s.data1.n_extra, s.data1.d_trial, s.data1.eta, s.data5.axratio, s.data1.d_max};
}

TrialStart start_trial(real x[], TrialScalars& sc, real& ln_alpha) {
  const AnalysisState& s = state();
  if (s.data6.eta_est == 0.0f || hard_sphere_product_model(s)) sc.n_extra = 0;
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
  t.hard_spheres = hard_sphere_product_model(st);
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
  problem.hard_spheres = t.hard_spheres;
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
