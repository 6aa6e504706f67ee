// Error estimation and averaging (see averaging.h). All arithmetic is single
// precision. T(i, k) is row i of solution column k.
#include "averaging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "data_summary.h"
#include "dialogue_answers.h"
#include "evidence.h"
#include "format.h"
#include "hyper_posterior.h"
#include "intensity_scale.h"
#include "interparticle_model.h"
#include "io.h"
#include "posterior_spread.h"
#include "posterior_spreads.h"
#include "random.h"
#include "regularised_solution.h"
#include "result_files.h"
#include "run_options.h"
#include "trans.h"
#include "trials_ahead.h"

namespace {

constexpr int kMaxAveraged = 990;  // columns the averaging may cover
constexpr int kLowQPoints = 20;    // points added below the first q for the fit

real& T(int i, int k) { return state().data3.solutions[k][i]; }

// Columns that hold a recorded solution: n_sol − 1, or all of them once the
// recording has wrapped around.
int filled_columns(bool wrapped) {
  return wrapped ? cap::kMaxSolutions : state().data3.n_sol - 1;
}

// True when the recording has wrapped around: the next column to fill already
// holds a solution (every recorded solution has a positive diameter row, and
// unused columns are zero).
bool recording_wrapped() {
  const int next = state().data3.n_sol;
  return next >= 1 && next <= cap::kMaxSolutions && T(row::kDmax, next) != 0.0f;
}

// True when the log evidence of column k was cleared by a failed evaluation
// while the column still holds an earlier solution (a recording that has
// wrapped around): log_ev(k) is 0 but the column's own minus log evidence is
// not. Such a slot no longer knows the evidence of what it holds. A solution
// whose log evidence really is 0 keeps −0 in that row and is not affected.
bool log_evidence_cleared(int k) {
  return state().data3.log_ev[k] == 0.0f && T(row::kNegLogEv, k) != 0.0f;
}

// Evaluates the trial on a copy (the evaluation may clamp a component) and
// notes whether it recorded a solution and whether the recording wrapped.
real evaluate(const real hyper[4], bool& stop, bool& wrapped, TrialsAhead* ahead) {
  real x[4] = {hyper[0], hyper[1], hyper[2], hyper[3]};
  const int before = state().data3.n_sol;
  const real v = func(x, stop, ahead);
  if (state().data3.n_sol < before) wrapped = true;
  return v;
}

// Position (1-based) of the axial ratio in hyper, 0 when it is not fitted.
int ratio_position() {
  const AnalysisState& st = state();
  if (st.data8.nfit == 4) return 3;
  if (st.data8.nfit == 3 && st.data6.eta_est == 0.0f) return 2;
  return 0;
}

// X̄ = Σ w(k)·X_k and σ = √(Σ w(k)·(X̄ − X_k)²) over the values X_k. A
// solution of weight 0 adds nothing, even when its value is undefined (a
// diameter so short that its p(r) vanishes on the common grid has no Rg).
MeanSpread weighted(int total, const real* w, const real* values) {
  real mean = 0.0f;
  for (int k = 1; k <= total; ++k) {
    if (w[k] != 0.0f) mean += w[k] * values[k];
  }
  real var = 0.0f;
  for (int k = 1; k <= total; ++k) {
    if (w[k] != 0.0f) var += w[k] * (mean - values[k]) * (mean - values[k]);
  }
  return {mean, std::sqrt(var)};
}

MeanSpread weighted_row(int total, const real* w, int row, real* scratch) {
  for (int k = 1; k <= total; ++k) scratch[k] = T(row, k);
  return weighted(total, w, scratch);
}

// Linear interpolation of the unknowns u(first … last), placed at spacing h
// from 0 (unknown first at h), onto the points x(from … to): zero before the
// first unknown is reached from 0, nothing beyond the last unknown.
// `tail_to_zero` adds the interval after the last unknown, falling to 0 there.
void interpolate(const real* col, int first, int last, real h, const real* x, int from, int to,
                 real* g, bool tail_to_zero) {
  const int intervals = last - first + 1 + (tail_to_zero ? 1 : 0);
  for (int i = 1; i <= intervals; ++i) {
    const real lo = static_cast<real>(i - 1) * h;
    const real hi = static_cast<real>(i) * h;
    for (int l = from; l <= to; ++l) {
      if (!(lo < x[l] && x[l] <= hi)) continue;
      const real t = (x[l] - lo) / h;
      const int j = first + i - 1;  // the unknown at the top of the interval
      if (i == 1) {
        g[l] = t * col[first];
      } else if (j > last) {
        g[l] = (1.0f - t) * col[last];
      } else {
        g[l] = (1.0f - t) * col[j - 1] + t * col[j];
      }
    }
  }
}

// Relative spreads s(1 … 4) of the random solutions (fixed components keep 0) and s5.
void random_spreads(const ErrorPhaseSetup& setup, real spread[4], real& s5) {
  for (int c = 0; c < 4; ++c) spread[c] = 0.1f;
  if (setup.d_step_factor <= 0.5f) spread[setup.d_position - 1] = 0.0f;
  if (setup.alpha_step_factor <= 0.5f) spread[setup.alpha_position - 1] = 0.0f;
  if (setup.ratio_fixed && ratio_position() > 0) spread[ratio_position() - 1] = 0.0f;
  s5 = fifth_draw_spread(spread, setup.alpha_position);
}

// One random trial around p*: hyper(c) := (u − 0.5)·p*(c)·s(c)·xmult + p*(c) for
// c = 1 … 4, then the fifth draw re-draws hyper(nfit).
void random_trial(const real p_star[4], const real spread[4], real s5, real xmult, int nfit,
                  int& idum, Ran1State* own, real hyper[4]) {
  for (int c = 0; c < 4; ++c) {
    const real u = own != nullptr ? ran1(idum, *own) : ran1(idum);
    hyper[c] = (u - 0.5f) * p_star[c] * spread[c] * xmult + p_star[c];
  }
  const real u = own != nullptr ? ran1(idum, *own) : ran1(idum);
  hyper[nfit - 1] = (u - 0.5f) * p_star[nfit - 1] * s5 * xmult + p_star[nfit - 1];
}

// The trials of the error phase as they will come when no random draw fails (xmult stays
// 3): the optimum, the four 3 % steps, the n_err random solutions; computed ahead.
std::unique_ptr<TrialsAhead> trials_ahead(const real p_star[4], const ErrorPhaseSetup& setup,
                                          int n_err, int n_search) {
  if (evaluation_threads() <= 1) return nullptr;
  std::vector<std::array<real, 4>> trials;
  trials.push_back({p_star[0], p_star[1], p_star[2], p_star[3]});
  for (int c = 0; c < 4; ++c) {
    std::array<real, 4> step = {p_star[0], p_star[1], p_star[2], p_star[3]};
    step[c] = p_star[c] * 1.03f;
    trials.push_back(step);
  }
  if (n_err + n_search > kMaxAveraged) n_err = kMaxAveraged - n_search;
  // The seed comes from the volume fraction the optimum's evaluation leaves.
  real x[4] = {p_star[0], p_star[1], p_star[2], p_star[3]};
  TrialScalars sc = trial_scalars();
  real ln_alpha = 0.0f;
  start_trial(x, sc, ln_alpha);
  int idum = seed_from_volume_fraction(sc.eta);
  Ran1State sequence{};
  real spread[4];
  real s5 = 0.0f;
  random_spreads(setup, spread, s5);
  const int nfit = state().data8.nfit;
  for (int draw = 0; draw < n_err; ++draw) {
    real hyper[4];
    random_trial(p_star, spread, s5, 3.0f, nfit, idum, &sequence, hyper);
    trials.push_back({hyper[0], hyper[1], hyper[2], hyper[3]});
  }
  return std::make_unique<TrialsAhead>(trials);
}

}  // namespace

ErrorPhaseSetup error_phase_setup(const SearchResult& search) {
  const DialogueAnswers& d = dialogue_answers();
  ErrorPhaseSetup s{};
  for (int c = 0; c < 4; ++c) s.hyper[c] = search.hyper[c];
  s.n_search = search.n_search;
  s.d_position = search.d_position;
  s.alpha_position = search.alpha_position;
  s.d_step_factor = d.dmax_step_factor;
  s.alpha_step_factor = d.log_alpha_step_factor;
  s.ratio_fixed = d.ratio_fixed;
  return s;
}

real fifth_draw_spread(const real spreads[4], int alpha_position) {
  return spreads[alpha_position - 1];
}

ExtraSolutions extra_solutions(const ErrorPhaseSetup& setup) {
  AnalysisState& st = state();
  ExtraSolutions out{};
  // A search of more than 1000 evaluations has wrapped the recording around:
  // then every column holds a solution, whatever n_sol − 1 says.
  bool wrapped = recording_wrapped();
  const int n_search = wrapped ? cap::kMaxSolutions : setup.n_search;
  if (st.data8.error_calc != 'Y') {
    out.total = std::min(n_search, kMaxAveraged);
    out.n_calc = n_search;
    return out;
  }
  int n_err = st.data8.n_err;
  print_line(FreeLine().text(" Calculating errors in").integer(n_err).text(" points"));
  print_line(FreeLine().text(" using").integer(n_err - n_search).text(" points"));

  real hyper[4] = {setup.hyper[0], setup.hyper[1], setup.hyper[2], setup.hyper[3]};
  // A higher inner iteration limit for the extra solutions.
  st.data9.maxit_steps += 5;
  std::unique_ptr<TrialsAhead> ahead = trials_ahead(hyper, setup, n_err, n_search);
  evaluate(hyper, out.stop, wrapped, ahead.get());
  if (out.stop) return out;

  int total = n_err + n_search;
  if (total > kMaxAveraged) {
    total = kMaxAveraged;
    n_err = kMaxAveraged - n_search;
  }
  out.n_calc = total + 10;

  // Seed from the volume fraction left by the evaluation at the optimum
  // (1e-8 when it is not fitted, giving -10).
  int idum = seed_from_volume_fraction(st.data1.eta);

  // One component at a time raised by 3 %.
  real p_star[4] = {hyper[0], hyper[1], hyper[2], hyper[3]};
  for (int c = 0; c < 4; ++c) {
    real step[4] = {p_star[0], p_star[1], p_star[2], p_star[3]};
    step[c] = p_star[c] * 1.03f;
    evaluate(step, out.stop, wrapped, ahead.get());
    if (out.stop) return out;
  }

  // Relative spreads of the random solutions; fixed components keep theirs.
  real spread[4];
  real s5 = 0.0f;
  random_spreads(setup, spread, s5);
  const int nfit = st.data8.nfit;
  real xmult = 3.0f;

  for (int draw = 0; draw < n_err; ++draw) {
    random_trial(p_star, spread, s5, xmult, nfit, idum, nullptr, hyper);
    const real v = evaluate(hyper, out.stop, wrapped, ahead.get());
    if (out.stop) return out;
    if (v >= 9.0e8f) {
      xmult = 0.5f * xmult;
      print_line(FreeLine().text("xmult reduced to ").real(xmult));
      if (xmult <= 0.001f) {
        print_line(FreeLine());
        print_line(FreeLine().text("Error in calculation of errors!"));
        print_line(FreeLine().real(xmult));
      }
    }
  }
  // Evaluations that record nothing (an impossible diameter) leave fewer
  // columns than counted; average only those that hold a solution.
  out.total = std::min(total, filled_columns(wrapped));
  return out;
}

real normalise_weights(int total) {
  AnalysisState& st = state();
  real* log_ev = st.data3.log_ev;
  real e_max = -1.0e20f;
  int best = 0;
  // A cleared slot would otherwise count as the most probable solution (a log
  // evidence of 0 against real ones far below) and take all the weight.
  bool cleared[cap::kMaxSolutions + 1] = {};
  for (int k = 1; k <= total; ++k) {
    cleared[k] = log_evidence_cleared(k);
    if (!cleared[k] && log_ev[k] > e_max) {
      e_max = log_ev[k];
      best = k;
    }
  }
  if (best == 0) return e_max;
  real c = T(row::kChi2, best);
  if (c <= 0.01f) c = 0.01f;
  if (c >= 100.0f) c = 100.0f;
  // w(k) = (exp(log_ev(k) − E_max))^(1/c), then normalised to sum 1; a
  // cleared slot takes no weight.
  real sum = 0.0f;
  for (int k = 1; k <= total; ++k) {
    log_ev[k] = cleared[k] ? 0.0f : std::pow(std::exp(log_ev[k] - e_max), 1.0f / c);
    sum += log_ev[k];
  }
  for (int k = 1; k <= total; ++k) log_ev[k] /= sum;
  return e_max;
}

int make_common_grid(int total) {
  AnalysisState& st = state();
  const real* w = st.data3.log_ev;
  int heaviest = 1;
  for (int k = 1; k <= total; ++k) {
    if (w[k] >= w[heaviest]) heaviest = k;
  }
  st.data1.d_max = 1.2f * T(row::kDmax, heaviest);
  const int n = 2 * static_cast<int>(1.2f * static_cast<real>(st.data3.n_pr) * 0.5f);
  const real d = st.data1.d_max;
  real* r = st.data3.r;
  r[0] = 0.0f;
  for (int l = 1; l <= n; ++l) r[l] = static_cast<real>(l) * d / static_cast<real>(n);
  // The extended halves: excluded volume, then structure, at 6j·d/n.
  for (int j = 1; j <= n / 2; ++j) {
    r[n + j] = static_cast<real>(6 * j) * d / static_cast<real>(n);
    r[n + n / 2 + j] = r[n + j];
  }
  return n;
}

void regrid_solutions(int total, int n) {
  AnalysisState& st = state();
  const int n_pr = st.data3.n_pr;
  const int a = static_cast<int>(1.5f * static_cast<real>(n_pr));
  const real* r = st.data3.r;
  real g[cap::kMaxUnknown + 1];
  for (int k = 1; k <= total; ++k) {
    real* col = st.data3.solutions[k];
    const real dr = T(row::kDmax, k) / static_cast<real>(n_pr);
    // Background coefficient to background level.
    col[0] = 0.1f * col[0] * dr;
    std::fill(g, g + 2 * n + 1, 0.0f);
    // p(r): points at i·dr with 0 at r = 0 and 0 beyond (n_pr + 1)·dr.
    interpolate(col, 1, n_pr, dr, r, 1, n, g, true);
    // Excluded-volume and structure halves at spacing 6·dr, nothing beyond.
    interpolate(col, n_pr + 1, a, 6.0f * dr, r, n + 1, n + n / 2, g, false);
    interpolate(col, a + 1, 2 * n_pr, 6.0f * dr, r, n + n / 2 + 1, 2 * n, g, false);
    std::copy(g + 1, g + 2 * n + 1, col + 1);
  }
}

// The solutions of a curve analysed on its own scale (intensity_scale.h) back in the units
// of the data: p(r), background and interparticle unknowns times the scale, their kept
// spreads with them, the regulariser value as it grows with the scale, ln α that of the given
// curve, and the data as given. The log evidence stays that of the curve on its own scale.
void restore_intensity_scale(int total) {
  const IntensityScale& scale = intensity_scale();
  const real factor = scale.factor;
  if (factor == 1.0f) return;
  AnalysisState& st = state();
  const int degree = regulariser_degree(st.data15.transform, st.cputime.prior_mode);
  const real s_factor = degree == 1 ? factor : factor * factor;
  for (int k = 1; k <= total; ++k) {
    for (int i = 0; i < cap::kFirstParamRow; ++i) T(i, k) *= factor;
    T(row::kRegS, k) *= s_factor;
    T(row::kLnAlpha, k) -= scale.log_alpha_shift;
  }
  scale_solution_spreads(static_cast<double>(factor));
  real* iq = st.data3.iq;
  real* var = st.data3.sd;
  for (int i = 1; i <= st.data4.n_data; ++i) {
    iq[i] *= factor;
    var[i] *= factor * factor;
  }
}

void mean_and_variance(int total, int n) {
  AnalysisState& st = state();
  const real* w = st.data3.log_ev;
  real* f = st.data7.f;
  for (int l = 0; l <= 2 * n; ++l) {
    real mean = 0.0f;
    for (int k = 1; k <= total; ++k) mean += w[k] * T(l, k);
    real var = 0.0f;
    for (int k = 1; k <= total; ++k) var += w[k] * (T(l, k) - mean) * (T(l, k) - mean);
    f[l] = mean;
    f[1001 + l] = var;
  }
}

void per_solution_values(int total, real* i0) {
  AnalysisState& st = state();
  const int n = st.data3.n_pr;
  const real* r = st.data3.r;
  const real dr_c = st.data1.d_max / static_cast<real>(n);
  // The particles' forward scattering is the area under p(r). The classic sum also holds the
  // background level (row 0) times the grid spacing, which with a fitted background raises
  // I(0) by an amount that grows with the grid's spacing.
  const int first = run_options().solver == SolverMode::converged ? 1 : 0;
  for (int k = 1; k <= total; ++k) {
    real sum0 = 0.0f;
    for (int l = first; l <= n; ++l) sum0 += T(l, k);
    i0[k] = dr_c * sum0;
    // Moments of the signed p(r): S, M1, M2, M3.
    real s = 0.0f, m1 = 0.0f, m2 = 0.0f, m3 = 0.0f;
    for (int l = 1; l <= n; ++l) {
      const real p = T(l, k);
      s += p;
      m1 += r[l] * p;
      m2 += r[l] * r[l] * p;
      m3 += r[l] * r[l] * r[l] * p;
    }
    const real rg = std::sqrt(std::fabs(0.5f * m2 / s));
    const real mean_r = m1 / s;
    const real x = (m3 / s) / (mean_r * mean_r * mean_r);
    real excl_sum = 0.0f;
    for (int l = n + 1; l <= n + n / 2; ++l) excl_sum += T(l, k);
    const real b_m = (r[2] - r[1]) * s;
    const real b_n = 0.125f * (r[n + 2] - r[n + 1]) * excl_sum;
    T(row::kOblateRatio, k) = obl(x);
    T(row::kOne, k) = 1.0f;
    T(row::kRg, k) = rg;
    T(row::kExclRatio, k) = -b_n / b_m;
    T(row::kProlateRatio, k) = pro(x);
  }
}

void fitted_intensities(AveragedResults& out) {
  AnalysisState& st = state();
  real* q = st.data3.q;
  // Extend q by 20 points below the first data point.
  st.data4.n_data += kLowQPoints;
  const int n_data = st.data4.n_data;
  for (int i = n_data; i > kLowQPoints; --i) q[i] = q[i - kLowQPoints];
  const real dq = q[kLowQPoints + 1] / 20.1f;
  for (int i = 1; i <= kLowQPoints; ++i) {
    q[i] = q[kLowQPoints + 1] - static_cast<real>(kLowQPoints + 1 - i) * dq;
  }
  if (q[1] <= 0.0f) q[1] = 1.0e-6f;

  const int n = st.data3.n_pr;
  const real* r = st.data3.r;
  real* f = st.data7.f;
  // Mean background level back to a coefficient.
  f[0] = 10.0f * f[0] / (r[2] - r[1]);

  real* a = &st.work.a[0][0];
  real* adec = &st.work.adec[0][0];
  const int ld = cap::kMatrixRows;
  TransSetup setup = trans_setup_of_state();
  // The hard-sphere structure factor of the mean solution: the weighted mean volume fraction
  // and the particle's diameter.
  if (out.hard_spheres) {
    setup.hs_eta = out.volume_fraction.mean;
    setup.hs_diameter = out.hs_diameter;
  }
  trans(a, q, r, n, ld, setup);
  // Smeared fit of the particle alone (background and p(r), no structure factor).
  std::vector<real> particle;
  if (out.hard_spheres) {
    particle.resize(static_cast<std::size_t>(n + 1) * ld);
    TransSetup alone = setup;
    alone.n_extra = 0;  // its columns 0 … n only
    alone.hs_eta = 0.0f;
    trans(particle.data(), q, r, n, ld, alone);
  }
  st.data25.c_smear = 0.0f;
  setup.c_smear = 0.0f;
  trans(adec, q, r, n, ld, setup);

  out.n_fit = n_data - st.data1.n_added;
  for (int i = 1; i <= out.n_fit; ++i) {
    real fit_s = 0.0f, fit_d = 0.0f, fit_p = 0.0f;
    for (int j = 0; j <= 2 * n; ++j) {
      fit_s += a[j * ld + (i - 1)] * f[j];
      fit_d += adec[j * ld + (i - 1)] * f[j];
      if (j == n) fit_p = fit_s;
    }
    if (out.hard_spheres) {
      fit_p = 0.0f;
      for (int j = 0; j <= n; ++j) fit_p += particle[static_cast<std::size_t>(j) * ld + (i - 1)] * f[j];
    }
    out.fit_s[i] = fit_s;
    out.fit_d[i] = fit_d;
    out.fit_p[i] = fit_p;
  }
}

void weighted_means(int total, const real* i0, AveragedResults& out, std::ostream* diagnostic) {
  AnalysisState& st = state();
  const real* w = st.data3.log_ev;
  std::vector<real> scratch_column(cap::kMaxSolutions + 1);
  real* scratch = scratch_column.data();
  out.i0 = weighted(total, w, i0);
  out.d = weighted_row(total, w, row::kDmax, scratch);
  st.data1.d_max = out.d.mean;
  out.chi2 = weighted_row(total, w, row::kChi2, scratch);
  out.ln_alpha = weighted_row(total, w, row::kLnAlpha, scratch);
  out.check = weighted_row(total, w, row::kCheck, scratch);
  out.pro = weighted_row(total, w, row::kProlateRatio, scratch);
  out.reg_s = weighted_row(total, w, row::kRegS, scratch);
  out.neg_log_ev = weighted_row(total, w, row::kNegLogEv, scratch);
  out.excl = weighted_row(total, w, row::kExclRatio, scratch);
  out.rg = weighted_row(total, w, row::kRg, scratch);
  out.axratio = weighted_row(total, w, row::kAxratio, scratch);
  out.good = weighted_row(total, w, row::kGoodParams, scratch);
  out.obl = weighted_row(total, w, row::kOblateRatio, scratch);
  if (diagnostic != nullptr) {
    for (int k = 1; k <= total; ++k) {
      write_line(*diagnostic,
                 FreeLine().integer(k).real(T(row::kGoodParams, k)).real(w[k]));
    }
  }
  const DataSummary& data = data_summary();
  out.shannon = out.d.mean * (data.q_last - data.q_first) / 3.14159f;
}

void average_solutions(const ExtraSolutions& extra, AveragedResults& out) {
  AnalysisState& st = state();
  const int total = extra.total;
  const int n_pr_search = st.data3.n_pr;
  out.total = total;
  out.n_calc = extra.n_calc;
  out.e_max = normalise_weights(total);
  restore_intensity_scale(total);
  const int n = make_common_grid(total);
  regrid_solutions(total, n);
  mean_and_variance(total, n);
  const bool posterior = run_options().solver == SolverMode::converged;
  const HyperPosterior hyper = posterior ? hyper_posterior(total) : HyperPosterior{};
  if (posterior) {
    if (hyper.valid()) hyper_pr_variance(total, n, hyper);
    add_posterior_pr_variance(total, n);
  }
  out.pr_sum = write_grid_files(n);
  st.data3.n_pr = n;
  st.data1.n_extra = n;

  std::vector<real> i0_column(cap::kMaxSolutions + 1);
  real* i0 = i0_column.data();
  per_solution_values(total, i0);
  out.hard_spheres = hard_sphere_product_model(st);
  out.volume_fraction = MeanSpread{0.0f, 0.0f};
  out.hs_diameter = 0.0f;
  if (out.hard_spheres) {
    out.volume_fraction = weighted(total, st.data3.log_ev, st.data3.solution_eta);
    std::vector<real> scratch(cap::kMaxSolutions + 1);
    const MeanSpread d = weighted_row(total, st.data3.log_ev, row::kDmax, scratch.data());
    out.hs_diameter = hard_sphere_diameter(d.mean, n_pr_search);
  }
  fitted_intensities(out);
  write_fit_files(out);

  OutputFile diagnostic = open_diagnostic_file();
  weighted_means(total, i0, out, &diagnostic);
  if (posterior) {
    if (hyper.valid()) hyper_parameter_spreads(total, i0, hyper, out);
    add_posterior_parameter_variance(total, out);
    alpha_width_spreads(total, i0, out);
    diameter_support_and_range(total, n_pr_search, out);
  }
  close_diagnostic_file(diagnostic);
}
