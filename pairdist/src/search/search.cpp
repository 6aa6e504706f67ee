// Hyperparameter search `hyperparameter_search`: trial vector and directions,
// the starting ln α, the moment start of the axial ratio, the minimiser and the
// final evaluation. Single precision throughout.
#include "search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "alpha_estimate.h"
#include "dialogue_answers.h"
#include "evidence.h"
#include "failure_figures.h"
#include "format.h"
#include "hard_sphere_start.h"
#include "interparticle_model.h"
#include "posterior_spread.h"
#include "powell.h"
#include "speculative_trials.h"

namespace {

constexpr int kDirectionsLd = 4;        // leading dimension of the directions table
const std::string kBlankLine(42, ' ');

// Direction j (0-based) gets the diagonal entry `step`.
void set_step(real directions[], int j, real step) { directions[j + j * kDirectionsLd] = step; }

// Starting axial ratio from the moments of the first solution: the prolate
// estimate halved towards 1, kept within 0.9 … 1.1.
void ratio_from_moments(real hyper[], real directions[]) {
  AnalysisState& s = state();
  const real* f = s.data7.f;
  const real* r = s.data3.r;
  real s0 = 0.0f;  // Σ f(j), signed
  real m1 = 0.0f;  // Σ r(j)^k·|f(j)|, k = 1 and 3
  real m3 = 0.0f;
  for (int j = 1; j <= s.data3.n_pr; ++j) {
    const real af = std::fabs(f[j]);
    s0 += f[j];
    m1 += r[j] * af;
    m3 += r[j] * r[j] * r[j] * af;
  }
  const real mean_r = m1 / s0;
  const real x = (m3 / s0) / (mean_r * mean_r * mean_r);
  const real prolate = pro(x);
  print_line(FreeLine().text("Ratio estimated from p(r) = ").real(prolate).real(obl(x)));
  real rho = 1.1f;
  real step = 0.11f;
  if (prolate < 2.0f) {
    rho = 0.5f * prolate + 0.5f;
    if (rho >= 1.1f) {
      rho = 1.1f;
      step = 0.11f;
    } else if (rho <= 0.9f) {
      rho = 0.9f;
      step = 0.09f;
    } else {
      step = 0.1f * rho;
    }
  }
  s.data5.axratio = rho;
  hyper[1] = rho;
  set_step(directions, 1, step);
}

}  // namespace

int initial_trial(const TrialLayout& t, real hyper[4], real directions[16]) {
  for (int c = 0; c < 4; ++c) hyper[c] = 0.0f;
  for (int c = 0; c < kDirectionsLd * kDirectionsLd; ++c) directions[c] = 0.0f;
  const real s_d = t.dmax_step_factor;
  const real s_a = t.log_alpha_step_factor;
  if (t.nfit == 4) {
    hyper[0] = t.eta_est;
    hyper[1] = t.dmax_est;
    hyper[2] = t.axratio;
    hyper[3] = t.log_alpha_est;
    set_step(directions, 0, 0.1f * t.eta_est);
    set_step(directions, 1, 0.05f * t.dmax_est * s_d);
    set_step(directions, 2, 0.1f * t.axratio);
    set_step(directions, 3, 0.5f * s_a);
    return 2;
  }
  if (t.nfit == 3 && t.eta_est == 0.0f) {
    hyper[0] = t.dmax_est;
    hyper[1] = t.axratio;
    hyper[2] = t.log_alpha_est;
    set_step(directions, 0, 0.05f * t.dmax_est * s_d);
    set_step(directions, 1, 0.1f * t.axratio);
    set_step(directions, 2, 0.1f * s_a);
    return 1;
  }
  if (t.nfit == 3) {
    hyper[0] = t.eta_est;
    hyper[1] = t.dmax_est;
    hyper[2] = t.log_alpha_est;
    set_step(directions, 0, 0.1f * t.eta_est);
    set_step(directions, 1, 0.05f * t.dmax_est * s_d);
    set_step(directions, 2, 0.1f * s_a);
    return -1;
  }
  hyper[0] = t.dmax_est;
  hyper[1] = t.log_alpha_est;
  set_step(directions, 0, 0.05f * t.dmax_est * s_d);
  set_step(directions, 1, 0.1f * s_a);
  return -1;
}

std::string iteration_table_header() {
  return FreeLine()
      .text(state().screen.background == 'Y'
                ? " ite   diam  log(alpha)    chi    axratio    check     backg   -evidence"
                : " ite   diam  log(alpha)    chi    axratio    check      eta   -evidence")
      .str();
}

SearchStatus hyperparameter_search(SearchResult& result) {
  AnalysisState& s = state();
  const DialogueAnswers& answers = dialogue_answers();

  // The empirical interparticle model solves a hole and structure unknown per p(r) point; the
  // hard-sphere structure factor product has none.
  s.data1.n_extra = hard_sphere_product_model(s) ? 0 : s.data3.n_pr;

  print_line(FreeLine().text(kBlankLine));
  print_line(FreeLine().text(kBlankLine));
  print_line(iteration_table_header());
  print_line(FreeLine());

  if (s.data6.eta_est == 0.0f) s.data8.nfit -= 1;
  const int nfit = s.data8.nfit;
  print_line(FreeLine());
  print_line(FreeLine().text("nfit = ").integer(nfit));
  print_line(FreeLine());
  // With the hard-sphere structure factor the diameter is also the spheres' interaction
  // diameter: a weight estimate over diameters far from the particle's finds a structure
  // factor that fits only the lowest points, and the search stays there. Unless a diameter was
  // given, the weight estimate is centred on spheres fitted to the low-q data.
  if (hard_sphere_product_model(s) && s.test.test == 0) {
    const HardSphereStart spheres = hard_sphere_start_of_data();
    if (spheres.found) {
      s.data6.dmax_est = static_cast<real>(2.0 * spheres.radius);
      print_line(FreeLine().text("Hard-sphere start: diameter").real(s.data6.dmax_est)
                     .text(" volume fraction").real(static_cast<real>(spheres.eta)));
    }
  }

  if (nfit == 3) print_line(FreeLine().text(" maxent *************"));
  const TrialLayout layout{nfit,
                           s.data6.dmax_est,
                           s.data6.eta_est,
                           s.data5.axratio,
                           s.data6.log_alpha_est,
                           answers.dmax_step_factor,
                           answers.log_alpha_step_factor};
  real hyper[4];
  real directions[kDirectionsLd * kDirectionsLd];
  const int ratio_position = initial_trial(layout, hyper, directions);
  result.d_position = diameter_position() + 1;
  result.alpha_position = nfit;

  s.data3.n_sol = 1;  // from now on every evaluation is recorded
  clear_solution_spreads();
  s.data16.skip_ratio_update = 1;

  if (s.data6.log_alpha_est == kLogAlphaToEstimate) {
    switch (alpha_e(hyper, s.test.test)) {
      case AlphaEstimateStatus::kFound: break;
      case AlphaEstimateStatus::kNoUsableAlpha: return SearchStatus::kNoUsableAlpha;
      case AlphaEstimateStatus::kBudgetExhausted: return SearchStatus::kBudgetExhausted;
    }
    if (s.cputime.prior_mode == 'M') hyper[2] += 1.0f;
  }
  s.test.test = 2;

  if (answers.ratio_fixed) {
    print_line(FreeLine().text("******************************"));
    // Freeze the axial ratio's own direction, in the layouts that hold it.
    if (ratio_position >= 0) set_step(directions, ratio_position, 0.0f);
  } else if (s.cputime.prior_mode == 'M' && s.data5.axratio == 1.0f && nfit == 3) {
    print_line(FreeLine().text("--------"));
    bool stop = false;
    func(hyper, stop);
    if (stop) return SearchStatus::kBudgetExhausted;
    ratio_from_moments(hyper, directions);
  }

  // A fixed ratio is not re-estimated from the moments either, in this search
  // or in the evaluations that follow it.
  s.data16.skip_ratio_update = answers.ratio_fixed ? 1 : 0;
  // The line searches name the points they may evaluate next; idle workers compute them.
  SpeculativeTrials speculative;
  const Objective evidence = [&speculative](real x[], bool& stop) {
    return func(x, stop, nullptr, &speculative);
  };
  const PointsAhead ahead = [&speculative](const std::vector<std::vector<real>>& points) {
    std::vector<std::array<real, 4>> xs;
    for (const std::vector<real>& point : points) {
      std::array<real, 4> x{};
      std::copy_n(point.begin(), std::min<std::size_t>(point.size(), 4), x.begin());
      xs.push_back(x);
    }
    speculative.offer(xs);
  };
  real fret = 0.0f;
  int iterations = 0;
  if (powell(evidence, hyper, directions, nfit, kDirectionsLd, answers.ftol, iterations, fret,
             s.f1com, &s.data9.maxit_steps, &ahead) == MinimiserStatus::kStopped) {
    return SearchStatus::kBudgetExhausted;
  }
  bool stop = false;
  func(hyper, stop);
  if (stop) return SearchStatus::kBudgetExhausted;
  // A diameter the evidence cannot evaluate (a given estimate of zero or less)
  // leaves no solution to report: stop as when no usable weight exists, instead
  // of averaging nothing into results that are not numbers.
  if (!diameter_possible(hyper[diameter_position()])) {
    print_line(FreeLine().text(
        "Problem - no usable diameter found.                    Try entering other parameter values"));
    print_line(FreeLine());
    return SearchStatus::kNoUsableAlpha;
  }

  print_line(FreeLine().text(kBlankLine));
  print_line(iteration_table_header());
  print_line(FreeLine().text(kBlankLine));

  for (int c = 0; c < 4; ++c) result.hyper[c] = hyper[c];
  result.iterations = iterations;
  result.n_search = s.data3.n_sol - 1;
  return SearchStatus::kDone;
}

std::optional<RunStop> search_stop(SearchStatus status) {
  switch (status) {
    case SearchStatus::kBudgetExhausted:
      return failure_stop(FailureCase::kIterationLimit, budget_stop_line());
    case SearchStatus::kNoUsableAlpha:
      return failure_stop(FailureCase::kNoUsableWeight);
    case SearchStatus::kDone:
      break;
  }
  return std::nullopt;
}
