// Spreads that the evidence carries (see posterior_spreads.h). The per-solution values are
// single precision; the fits and sums over solutions run in double.
#include "posterior_spreads.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data_summary.h"
#include "dialogue_answers.h"
#include "hyper_posterior.h"
#include "interparticle_model.h"
#include "posterior_spread.h"

namespace {

constexpr int kVolumeFractionColumn = -1;  // hyperparameter read from solution_eta, not a row

real T(int i, int k) { return state().data3.solutions[k][i]; }

}  // namespace

HyperPosterior hyper_posterior(int total) {
  const AnalysisState& st = state();
  const DialogueAnswers& answers = dialogue_answers();
  const real* w = st.data3.log_ev;
  // The hyperparameters the search varies: a fixed one moves only in the 3 % step of the
  // error phase. The axial ratio shapes only the ellipsoid prior; elsewhere it moves
  // without effect. The diameter, when free, is column 0.
  std::vector<int> rows;
  if (answers.dmax_step_factor > 0.5f) rows.push_back(row::kDmax);
  if (answers.log_alpha_step_factor > 0.5f) rows.push_back(row::kLnAlpha);
  const char mode = st.cputime.prior_mode;
  if ((mode == 'M' || mode == 'Q') && !answers.ratio_fixed) rows.push_back(row::kAxratio);
  // The volume fraction of the hard-sphere structure factor, last: I(0) depends on it most.
  if (hard_sphere_product_model(st)) rows.push_back(kVolumeFractionColumn);
  Eigen::MatrixXd coords(total, static_cast<int>(rows.size()));
  std::vector<double> weights(total);
  for (int k = 1; k <= total; ++k) {
    for (std::size_t c = 0; c < rows.size(); ++c) {
      const real x = rows[c] == kVolumeFractionColumn ? st.data3.solution_eta[k] : T(rows[c], k);
      coords(k - 1, static_cast<int>(c)) = static_cast<double>(x);
    }
    weights[k - 1] = static_cast<double>(w[k]);
  }
  return HyperPosterior(coords, weights);
}

void hyper_pr_variance(int total, int n, const HyperPosterior& hyper) {
  real* f = state().data7.f;
  std::vector<double> values(total);
  for (int l = 0; l <= n; ++l) {
    for (int k = 1; k <= total; ++k) values[k - 1] = static_cast<double>(T(l, k));
    f[1001 + l] = static_cast<real>(hyper.propagated_variance(values));
  }
}

void hyper_parameter_spreads(int total, const real* i0, const HyperPosterior& hyper,
                             AveragedResults& out) {
  std::vector<double> values(total);
  for (int k = 1; k <= total; ++k) values[k - 1] = static_cast<double>(i0[k]);
  out.i0.spread = static_cast<real>(std::sqrt(hyper.propagated_variance(values)));
  for (int k = 1; k <= total; ++k) values[k - 1] = static_cast<double>(T(row::kRg, k));
  out.rg.spread = static_cast<real>(std::sqrt(hyper.propagated_variance(values)));
  // a fixed diameter keeps the spread of the discrete sample
  if (dialogue_answers().dmax_step_factor > 0.5f) {
    out.d.spread = static_cast<real>(std::sqrt(hyper.variance(0)));
  }
  if (out.hard_spheres) {
    const double var = hyper.variance(hyper.dimension() - 1);
    if (var > 0.0) out.volume_fraction.spread = static_cast<real>(std::sqrt(var));
  }
}

void alpha_width_spreads(int total, const real* i0, AveragedResults& out) {
  const DialogueAnswers& answers = dialogue_answers();
  if (answers.log_alpha_step_factor <= 0.5f || !(out.good.mean > 0.0f)) return;
  const double least = std::sqrt(2.0 / static_cast<double>(out.good.mean));
  const double have = static_cast<double>(out.ln_alpha.spread);
  if (have >= least) return;
  const double missing2 = least * least - have * have;
  const bool d_free = answers.dmax_step_factor > 0.5f;
  Eigen::MatrixXd coords(total, d_free ? 2 : 1);
  std::vector<double> weights(total);
  std::vector<double> i0_values(total);
  std::vector<double> rg_values(total);
  for (int k = 1; k <= total; ++k) {
    coords(k - 1, 0) = static_cast<double>(T(row::kLnAlpha, k));
    if (d_free) coords(k - 1, 1) = static_cast<double>(T(row::kDmax, k));
    weights[k - 1] = static_cast<double>(state().data3.log_ev[k]);
    i0_values[k - 1] = static_cast<double>(i0[k]);
    rg_values[k - 1] = static_cast<double>(T(row::kRg, k));
  }
  auto widen = [missing2](MeanSpread& x, double slope) {
    const double s = static_cast<double>(x.spread);
    x.spread = static_cast<real>(std::sqrt(s * s + slope * slope * missing2));
  };
  widen(out.i0, weighted_slope(coords, weights, i0_values, 0, least));
  widen(out.rg, weighted_slope(coords, weights, rg_values, 0, least));
  out.ln_alpha.spread = static_cast<real>(least);
}

void add_posterior_pr_variance(int total, int n) {
  AnalysisState& st = state();
  const real* w = st.data3.log_ev;
  const real* r = st.data3.r;
  real* f = st.data7.f;
  for (int l = 0; l <= n; ++l) {
    double sum = 0.0;
    for (int k = 1; k <= total; ++k) {
      const SolutionSpread& s = solution_spread(k);
      if (w[k] == 0.0f || !s.available) continue;
      const double var = l == 0 ? s.var_level : interpolated_variance(s, r[l]);
      sum += static_cast<double>(w[k]) * var;
    }
    f[1001 + l] = static_cast<real>(static_cast<double>(f[1001 + l]) + sum);
  }
}

void add_posterior_parameter_variance(int total, AveragedResults& out) {
  const real* w = state().data3.log_ev;
  double var_i0 = 0.0;
  double var_rg = 0.0;
  for (int k = 1; k <= total; ++k) {
    const SolutionSpread& s = solution_spread(k);
    if (w[k] == 0.0f || !s.available) continue;
    var_i0 += static_cast<double>(w[k]) * s.var_area;  // I(0) is the area under p(r)
    var_rg += static_cast<double>(w[k]) * s.var_rg;
  }
  auto widen = [](MeanSpread& x, double var) {
    const double spread = static_cast<double>(x.spread);
    x.spread = static_cast<real>(std::sqrt(spread * spread + std::fabs(var)));
  };
  widen(out.i0, var_i0);
  widen(out.rg, var_rg);
}

void diameter_support_and_range(int total, int n_pr, AveragedResults& out) {
  const AnalysisState& st = state();
  if (dialogue_answers().dmax_step_factor <= 0.5f) {
    out.d_interval = true;
    out.d_low = out.d.mean;
    out.d_high = out.d.mean;
    return;
  }
  const double support = static_cast<double>(n_pr + 1) / static_cast<double>(n_pr);
  std::vector<double> d;
  std::vector<double> log_w;
  for (int k = 1; k <= total; ++k) {
    const real w = st.data3.log_ev[k];
    if (!(w > 0.0f)) continue;
    d.push_back(support * static_cast<double>(T(row::kDmax, k)));
    log_w.push_back(std::log(static_cast<double>(w)));
  }
  out.d.mean = static_cast<real>(support * static_cast<double>(out.d.mean));
  out.d.spread = static_cast<real>(support * static_cast<double>(out.d.spread));
  const DataSummary& data = data_summary();
  out.shannon = out.d.mean * (data.q_last - data.q_first) / 3.14159f;
  const EvidenceInterval range = evidence_interval(d, log_w, kDiameterEvidenceDrop);
  if (!range.valid || !(data.q_last > 0.0f)) return;
  // The data resolve p(r) to about π/q_max in r: a thinner tail beyond the evidence's
  // upper edge changes the curve within the noise. Below, the evidence falls steeply (the
  // data need p(r) out to there), and its own edge is the interval's.
  const double resolution = 3.141592653589793 / static_cast<double>(data.q_last);
  const double mean = static_cast<double>(out.d.mean);
  const double low = std::min(range.low, mean);
  const double high = std::max(range.high, mean) + resolution;
  out.d_interval = true;
  out.d_low = static_cast<real>(low);
  out.d_high = static_cast<real>(high);
  // Without a width of the evidence (all weight on one solution) the interval read as ±2σ.
  if (out.d.spread == 0.0f) out.d.spread = static_cast<real>(0.25 * (high - low));
}
