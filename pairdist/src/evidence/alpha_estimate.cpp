// Regularisation-weight estimate `alpha_e`: grid search over ln α and the
// maximum diameter for the best converged evidence.
#include "alpha_estimate.h"

#include <array>
#include <vector>

#include "evidence.h"
#include "format.h"
#include "intensity_scale.h"
#include "trials_ahead.h"

namespace {

constexpr real kNoneYet = 1e10f;
constexpr int kLnAlphaFirst = -6;
constexpr int kLnAlphaLast = 28;
constexpr int kLnAlphaStep = 2;
constexpr int kDiameterFactors = 12;  // d = c·d_est/8, c = 1 … 12
constexpr int kGivenDiameterFactor = 8;

}  // namespace

int diameter_position() {
  const AnalysisState& s = state();
  switch (s.data8.nfit) {
    case 4: return 1;
    case 3: return s.data6.eta_est != 0.0f ? 1 : 0;
    default: return 0;
  }
}

AlphaEstimateStatus alpha_e(real x[], int& flag) {
  const AnalysisState& s = state();
  const int nfit = s.data8.nfit;
  const real dmax_est = s.data6.dmax_est;
  const int d_pos = diameter_position();
  const int first_factor = flag == 1 ? kGivenDiameterFactor : 1;
  const int last_factor = flag == 1 ? kGivenDiameterFactor : kDiameterFactors;

  // Every grid trial is known now: they are computed ahead, and taken over in order.
  std::vector<std::array<real, 4>> grid;
  for (int ln_alpha = kLnAlphaFirst; ln_alpha <= kLnAlphaLast; ln_alpha += kLnAlphaStep) {
    for (int c = first_factor; c <= last_factor; ++c) {
      std::array<real, 4> trial = {x[0], x[1], x[2], x[3]};
      trial[d_pos] = static_cast<real>(c) * dmax_est * 0.125f;
      trial[nfit - 1] = static_cast<real>(ln_alpha);
      grid.push_back(trial);
    }
  }
  TrialsAhead ahead(grid);

  real best = kNoneYet;
  real best_d = 0.0f;
  real best_ln_alpha = 0.0f;
  for (int ln_alpha = kLnAlphaFirst; ln_alpha <= kLnAlphaLast; ln_alpha += kLnAlphaStep) {
    for (int c = first_factor; c <= last_factor; ++c) {
      const real d = static_cast<real>(c) * dmax_est * 0.125f;
      x[d_pos] = d;
      x[nfit - 1] = static_cast<real>(ln_alpha);
      bool stop = false;
      const real v = func(x, stop, &ahead);
      if (stop) return AlphaEstimateStatus::kBudgetExhausted;
      // Only converged solutions count; ties go to the later grid point. A
      // diameter that func rejects computes no solution, so the check left
      // from an earlier evaluation says nothing about it.
      if (v <= best && diameter_possible(d) && s.data10.check >= s.data10.conv_threshold) {
        best = v;
        best_d = d;
        best_ln_alpha = static_cast<real>(ln_alpha);
      }
    }
  }
  flag = 2;
  print_line(FreeLine());

  if (best < kNoneYet) {
    const real start_ln_alpha = best_ln_alpha + 0.5f;
    print_line(FreeLine().text("Using alpha_est = ").real(given_log_alpha(start_ln_alpha)).text(" and d_max = ").real(best_d));
    print_line(FreeLine());
    x[nfit - 1] = start_ln_alpha;
    x[d_pos] = best_d;
    return AlphaEstimateStatus::kFound;
  }
  print_line(FreeLine().text(
      "Problem - no usable alpha found.                       Try entering other parameter values"));
  print_line(FreeLine());
  return AlphaEstimateStatus::kNoUsableAlpha;
}
