// Choice of the interparticle model by the evidence (see model_choice.h).
#include "model_choice.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "data_range.h"
#include "format.h"
#include "hard_sphere_start.h"
#include "low_q_residuals.h"
#include "posterior_spread.h"
#include "trans.h"

namespace {

constexpr real kGuinierQRg = 1.3f;   // the low-q points of the residual test: q·Rg below this
constexpr int kLowQMinPoints = 5;
constexpr real kEtaDefault = 0.05f;  // start volume fraction when the deficit gives none
constexpr real kEtaLow = 0.01f;
constexpr real kEtaHigh = 0.3f;
constexpr double kSphereDiameterPerRg = 2.0 * 1.2909944487358056;  // 2·√(5/3)
constexpr real kSecondStartGap = 0.15f;  // relative distance of the diameters that asks for it

// The analysis state's search blocks and the posterior spreads of the recorded columns.
struct SearchSnapshot {
  SearchBlocks blocks;
  std::vector<SolutionSpread> spreads;
  double best_spread_log_ev = 0.0;
};

std::unique_ptr<SearchSnapshot> take_snapshot() {
  auto p = std::make_unique<SearchSnapshot>();
  p->blocks = state();
  p->spreads = kept_solution_spreads(p->best_spread_log_ev);
  return p;
}

void restore_snapshot(const SearchSnapshot& p) {
  static_cast<SearchBlocks&>(state()) = p.blocks;
  restore_solution_spreads(p.spreads, p.best_spread_log_ev);
}

// The recorded solution with the largest log evidence so far (a cleared slot holds 0), and
// that evidence and its chi-square per point.
struct BestSolution {
  double log_ev = -HUGE_VAL;
  double chi2 = HUGE_VAL;
};
BestSolution best_recorded_solution() {
  const Data3& d3 = state().data3;
  BestSolution best;
  for (int k = 1; k < d3.n_sol; ++k) {
    const double e = static_cast<double>(d3.log_ev[k]);
    if (e != 0.0 && std::isfinite(e) && e > best.log_ev) {
      best.log_ev = e;
      best.chi2 = static_cast<double>(d3.solutions[k][row::kChi2]);
    }
  }
  return best;
}

// A fit that may stand against the particle alone: the structure terms must not fit worse
// than it (or than χ²/N = 2); a search that ran away (η far outside 0 … 0.5, χ²/N
// astronomically high with a meaningless evidence) is no candidate.
constexpr double kAcceptedChi2 = 2.0;

// The structure terms are chosen only when their log evidence is higher by more than this
// (a Bayes factor above e^10): a repulsive sample gains thousands, while a stiff fit of a plain
// particle (a fixed log(alpha), say) can gain a few from them by chance.
constexpr double kDecisiveLogEvidence = 10.0;

// The fit of the solution the state holds (the last one evaluated: the search's optimum) at the
// data points in use, and its radius of gyration. False when the matrix cannot be formed.
bool fit_of_current_solution(std::vector<real>& fit, real& rg) {
  const AnalysisState& s = state();
  const int n_pr = s.data3.n_pr;
  const int n_data = s.data4.n_data;
  const int ld = n_data;
  std::vector<real> a(static_cast<std::size_t>(n_pr + s.data1.n_extra + 1) * ld);
  if (!trans(a.data(), s.data3.q, s.data3.r, n_pr, ld)) return false;
  const real* f = s.data7.f;
  fit.assign(n_data + 1, 0.0f);
  for (int i = 1; i <= n_data; ++i) {
    real sum = 0.0f;
    for (int j = 0; j <= n_pr; ++j) sum += a[static_cast<std::size_t>(j) * ld + (i - 1)] * f[j];
    fit[i] = sum;
  }
  real s0 = 0.0f;
  real s2 = 0.0f;
  for (int j = 1; j <= n_pr; ++j) {
    s0 += f[j];
    s2 += s.data3.r[j] * s.data3.r[j] * f[j];
  }
  rg = s0 > 0.0f ? std::sqrt(std::fabs(0.5f * s2 / s0)) : 0.0f;
  return true;
}

}  // namespace

real hard_sphere_eta_for_s0(double s0) {
  if (!(s0 > 0.0 && s0 < 1.0)) return kEtaDefault;
  // S(0) falls monotonically with η: bisection on 0 … 0.5.
  double lo = 0.0;
  double hi = 0.5;
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (lo + hi);
    const double s = std::pow(1.0 - mid, 4) / ((1.0 + 2.0 * mid) * (1.0 + 2.0 * mid));
    (s > s0 ? lo : hi) = mid;
  }
  const real eta = static_cast<real>(0.5 * (lo + hi));
  return std::fmin(kEtaHigh, std::fmax(kEtaLow, eta));
}

SearchStatus search_with_model_choice(SearchResult& result) {
  InterparticleChoice& c = interparticle_choice();
  if (!c.automatic) return hyperparameter_search(result);

  const std::unique_ptr<SearchSnapshot> before = take_snapshot();
  const SearchStatus without = hyperparameter_search(result);
  if (without != SearchStatus::kDone) return without;
  const BestSolution best_without = best_recorded_solution();
  c.log_ev_without = best_without.log_ev;
  // Without a scored solution (too few points, say) there is nothing to compare: the run goes
  // on as it would, to its own stop.
  if (!std::isfinite(best_without.log_ev)) return without;

  // The gate: the data below the optimum's fit at low q.
  std::vector<real> fit;
  real rg = 0.0f;
  if (!fit_of_current_solution(fit, rg)) return without;
  const AnalysisState& s = state();
  std::vector<double> q, y, sd, at;
  for (int i = 1; i <= s.data4.n_data; ++i) {
    q.push_back(static_cast<double>(s.data3.q[i]));
    y.push_back(static_cast<double>(s.data3.iq[i]));
    sd.push_back(std::sqrt(static_cast<double>(s.data3.sd[i])));
    at.push_back(static_cast<double>(fit[i]));
  }
  c.low_q_points = low_q_residual_score(q, y, sd, at, static_cast<double>(rg), c.low_q_score);
  const DataRange& range = data_range();
  c.downturn = range.analysed && range.guinier.found && range.guinier.trend == LowQTrend::downturn;
  // Points rising above the Guinier line are aggregates: a repulsive structure factor lowers
  // the low-q intensity and cannot describe them, so it is not tried.
  c.upturn = range.analysed && range.guinier.found && range.guinier.trend == LowQTrend::upturn;
  // The same holds for aggregates a given qmin cut away: what they leave above it (their
  // form factor's tail, a Guinier line bent by them) is no repulsion either.
  c.upturn_below_qmin = range.analysed && !c.upturn && range.upturn_below_qmin;
  if (c.upturn || c.upturn_below_qmin) return without;
  // Too few low-q points to judge (a qmin that leaves none below q·Rg = 1.3) do not show that
  // the data need no structure factor: the second analysis runs.
  const bool deficit = c.low_q_points == 0 || c.low_q_score <= kLowQBelowFit;
  if (!deficit && !c.downturn) return without;

  // The start: the volume fraction of spheres with hard-sphere interference fitted to the
  // low-q data (the search centres its weight estimate on their diameter); failing that, the
  // volume fraction whose S(0) is the ratio of data to fit at the first point.
  const HardSphereStart spheres = hard_sphere_start_of_data();
  if (spheres.found) {
    c.eta_start = std::fmin(kEtaHigh, std::fmax(kEtaLow, static_cast<real>(spheres.eta)));
  } else {
    c.eta_start = fit[1] > 0.0f
                      ? hard_sphere_eta_for_s0(static_cast<double>(s.data3.iq[1] / fit[1]))
                      : kEtaDefault;
  }
  const std::unique_ptr<SearchSnapshot> after_without = take_snapshot();
  const SearchResult result_without = result;

  restore_snapshot(*before);
  AnalysisState& st = state();
  st.data6.eta_est = c.eta_start;
  print_line(FreeLine());
  print_line(FreeLine().text("Trying the hard-sphere structure factor, volume fraction from ")
                 .real(c.eta_start));
  c.tried = true;
  SearchResult result_with{};
  SearchStatus with = hyperparameter_search(result_with);
  BestSolution best_with = best_recorded_solution();
  // The evidence with structure terms can hold a second optimum far from the particle's (a
  // larger diameter with a smaller volume fraction, log evidence lower by tens), where the
  // weight estimate's coarse grid of diameters (steps of an eighth of the first estimate) may
  // lead the search. The radius of gyration of its solution is the particle's all the same:
  // when the diameter of a sphere of that Rg lies far from the diameter found, a second search
  // starts there, and the one with the higher evidence stays.
  std::vector<real> fit_with;
  real rg_with = 0.0f;
  const bool done = with == SearchStatus::kDone;
  const real d_with = done ? result_with.hyper[result_with.d_position - 1] : 0.0f;
  const bool rg_known = done && fit_of_current_solution(fit_with, rg_with);
  const real d_sphere = static_cast<real>(kSphereDiameterPerRg) * rg_with;
  if (rg_known && d_sphere > 0.0f && std::fabs(d_sphere - d_with) > kSecondStartGap * d_with) {
    const std::unique_ptr<SearchSnapshot> after_first = take_snapshot();
    restore_snapshot(*before);
    st.data6.eta_est = c.eta_start;
    st.data6.dmax_est = d_sphere;
    st.test.test = 1;  // log(alpha) estimated at that diameter
    print_line(FreeLine());
    print_line(FreeLine().text("Trying again from the diameter ").real(d_sphere));
    SearchResult result_second{};
    const SearchStatus second = hyperparameter_search(result_second);
    const BestSolution best_second = best_recorded_solution();
    if (second == SearchStatus::kDone && best_second.log_ev > best_with.log_ev) {
      result_with = result_second;
      best_with = best_second;
    } else {
      restore_snapshot(*after_first);
    }
  }
  c.with_failed = with != SearchStatus::kDone ||
                  !(best_with.chi2 <= std::fmax(best_without.chi2, kAcceptedChi2));
  if (!c.with_failed) c.log_ev_with = best_with.log_ev;
  if (!c.with_failed && c.log_ev_with > c.log_ev_without + kDecisiveLogEvidence) {
    c.chosen = true;
    result = result_with;
    return SearchStatus::kDone;
  }
  restore_snapshot(*after_without);
  result = result_without;
  return SearchStatus::kDone;
}

// "V +- S" of a fitted volume fraction; a spread of 0 (every averaged solution at the
// same value, e.g. at the bound 0, and no covariance for it) is said to be unknown.
static std::string volume_fraction_text(real eta, real eta_spread) {
  char text[120];
  if (eta_spread > 0.0f && std::isfinite(eta_spread)) {
    // a spread too small for four decimals in exponent form, never as 0.0000
    std::snprintf(text, sizeof text, eta_spread >= 5e-5f ? "%.4f +- %.4f" : "%.4f +- %.2e",
                  static_cast<double>(eta), static_cast<double>(eta_spread));
  } else {
    std::snprintf(text, sizeof text,
                  "%.4f +- n/a (the averaged solutions do not vary it)", static_cast<double>(eta));
  }
  return text;
}

std::string interparticle_line(real eta, real eta_spread) {
  const InterparticleChoice& c = interparticle_choice();
  const AnalysisState& s = state();
  char text[320];
  if (!c.automatic) {
    if (s.data6.eta_est != 0.0f) {
      std::snprintf(text, sizeof text,
                    "Interparticle model: hard-sphere, volume fraction given (start %.4g); "
                    "volume fraction %s",
                    static_cast<double>(s.data6.eta_est), volume_fraction_text(eta, eta_spread).c_str());
    } else {
      std::snprintf(text, sizeof text, "Interparticle model: none (no volume fraction fitted)");
    }
    return text;
  }
  if (!c.tried && (c.upturn || c.upturn_below_qmin)) {
    std::snprintf(text, sizeof text,
                  "Interparticle model: none; hard-sphere not tried: the %s rise above "
                  "the Guinier line (aggregation), which repulsion cannot cause; log evidence "
                  "without %.2f",
                  c.upturn ? "low-q points" : "points below the given qmin", c.log_ev_without);
    return text;
  }
  if (!c.tried) {
    std::snprintf(text, sizeof text,
                  "Interparticle model: none; hard-sphere not tried: no low-q deficit "
                  "(no Guinier downturn; residual score %.2f over %d points, tried below %.1f); "
                  "log evidence without %.2f",
                  c.low_q_score, c.low_q_points, kLowQBelowFit, c.log_ev_without);
    return text;
  }
  if (c.with_failed) {
    std::snprintf(text, sizeof text,
                  "Interparticle model: none; the hard-sphere search did not finish with a "
                  "usable fit; log evidence without %.2f",
                  c.log_ev_without);
    return text;
  }
  if (!c.chosen) {
    std::snprintf(text, sizeof text,
                  "Interparticle model: none by evidence; log evidence with %.2f, without %.2f",
                  c.log_ev_with, c.log_ev_without);
    return text;
  }
  std::snprintf(text, sizeof text,
                "Interparticle model: hard-sphere by evidence; volume fraction %s; "
                "log evidence with %.2f, without %.2f",
                volume_fraction_text(eta, eta_spread).c_str(), c.log_ev_with, c.log_ev_without);
  return text;
}

std::string repulsion_advice() {
  const InterparticleChoice& c = interparticle_choice();
  const AnalysisState& s = state();
  char text[360];
  if (c.automatic && c.tried && !c.with_failed) {
    std::snprintf(text, sizeof text,
                  "the hard-sphere structure factor was tried and %s by the evidence (log "
                  "evidence %.2f with, %.2f without)%s",
                  c.chosen ? "chosen" : "not chosen", c.log_ev_with, c.log_ev_without,
                  c.chosen ? "; where a misfit remains, the particle may be far from spherical, "
                             "which hard spheres of its diameter do not describe: measure a more "
                             "dilute sample"
                           : "");
    return text;
  }
  if (c.automatic && c.tried) {
    return "the hard-sphere search did not finish: try --volume-fraction with a start value";
  }
  if (s.data6.eta_est != 0.0f) {
    return "the hard-sphere structure terms are fitted: try another start --volume-fraction";
  }
  return "fit a structure factor with --volume-fraction auto or a start value (a larger qmin "
         "does not remove it)";
}
