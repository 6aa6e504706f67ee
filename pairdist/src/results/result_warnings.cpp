// Checks of a finished analysis (see result_warnings.h).
#include "result_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr double kChi2Low = 0.5;
constexpr double kChi2High = 1.5;
constexpr double kZeroFraction = 0.2;    // p(r) zero over more than a fifth of its range
constexpr double kZeroLevel = 1e-3;      // "zero": at most 1e-3 of the largest p(r)
constexpr double kEdgeFraction = 0.01;   // heaviest diameter within 1 % of the range's end
constexpr double kGuinierQRg = 1.3;
constexpr int kGuinierPoints = 5;
constexpr double kGuinierMismatch = 0.05;
constexpr double kQMaxPerAngstrom = 1.0;

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string d_range_text(const WarningInputs& in) {
  double lo = 0.0;
  double hi = 0.0;
  weighted_d_range(in.d, in.w, lo, hi);
  return "d from " + number(lo) + " to " + number(hi) + " holds 90 % of the evidence weight";
}

}  // namespace

void weighted_d_range(const std::vector<double>& d, const std::vector<double>& w, double& lo,
                      double& hi) {
  std::vector<int> order(d.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return d[a] < d[b]; });
  const double total = std::accumulate(w.begin(), w.end(), 0.0);
  lo = hi = d.empty() ? 0.0 : d[order.back()];
  // the diameters at which the cumulative weight first reaches 5 % and 95 %
  double cum = 0.0;
  bool lo_set = false;
  for (int k : order) {
    cum += w[k];
    if (!lo_set && cum >= 0.05 * total) {
      lo = d[k];
      lo_set = true;
    }
    if (cum >= 0.95 * total) {
      hi = d[k];
      break;
    }
  }
}

bool guinier_rg(const std::vector<double>& q, const std::vector<double>& i,
                const std::vector<double>& sd, double rg_guess, double& rg_out,
                double& rg_sigma, int& points) {
  rg_out = 0.0;
  rg_sigma = 0.0;
  points = 0;
  double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (std::size_t k = 0; k < q.size() && q[k] * rg_guess < kGuinierQRg; ++k) {
    if (!(i[k] > 0.0) || !(sd[k] > 0.0)) return false;
    const double x = q[k] * q[k];
    const double y = std::log(i[k]);
    const double wt = (i[k] / sd[k]) * (i[k] / sd[k]);  // 1/var(ln I)
    sw += wt;
    sx += wt * x;
    sy += wt * y;
    sxx += wt * x * x;
    sxy += wt * x * y;
    ++points;
  }
  if (points < kGuinierPoints) return false;
  const double den = sw * sxx - sx * sx;
  if (!(den > 0.0)) return false;
  const double slope = (sw * sxy - sx * sy) / den;
  const double slope_sigma = std::sqrt(sw / den);
  if (slope < 0.0) {
    rg_out = std::sqrt(-3.0 * slope);
    rg_sigma = 1.5 * slope_sigma / rg_out;  // d Rg = 3·d slope/(2·Rg)
  }
  return true;
}

std::vector<std::string> result_warnings(const WarningInputs& in) {
  std::vector<std::string> out;
  // Data below the fit at low q: the particle's own curve cannot bend down there; a
  // structure factor below 1 (repulsion) can.
  double low_q_score = 0.0;
  const bool below_fit = in.rg > 0.0 &&
                         low_q_residual_score(in.q, in.i, in.sd, in.fit, in.rg, low_q_score) > 0 &&
                         low_q_score < kLowQBelowFit;
  const std::string repulsion =
      "interparticle repulsion? " +
      (in.repulsion_advice.empty() ? std::string("fit a structure factor with --volume-fraction")
                                   : in.repulsion_advice);
  if (in.chi2 < kChi2Low || in.chi2 > kChi2High) {
    if (in.chi2 > kChi2High && below_fit) {
      out.push_back("Warning: chi-square per point " + number(in.chi2) +
                    " is above 1.5 and the misfit sits at low q, where the data lie below the "
                    "fit (residual score " + number(low_q_score) + "): " + repulsion);
    } else {
      // Hard spheres of the particle's largest dimension misdescribe the interference of
      // elongated particles, and p(r) cannot make up for it.
      const std::string shape =
          in.hard_spheres && in.chi2 > kChi2High
              ? "; with the hard-sphere structure factor fitted, a particle far from spherical "
                "(which hard spheres of its diameter do not describe) gives this too: measure a "
                "more dilute sample"
              : "";
      out.push_back("Warning: chi-square per point " + number(in.chi2) +
                    " is outside 0.5 ... 1.5: check the scale of the standard deviations, or the "
                    "model is too stiff or too loose (try more p(r) points or another dmax)" +
                    shape);
    }
  }

  // p(r) zero over more than a fifth of its range below the mean diameter
  double p_max = 0.0;
  int inside = 0;
  for (std::size_t l = 0; l < in.p.size(); ++l) {
    if (in.r[l] <= in.d_mean) p_max = std::max(p_max, in.p[l]);
  }
  int zero = 0;
  for (std::size_t l = 0; l < in.p.size(); ++l) {
    if (in.r[l] > in.d_mean) continue;
    ++inside;
    if (in.p[l] <= kZeroLevel * p_max) ++zero;
  }
  const bool zero_fired = inside > 0 && p_max > 0.0 && zero > kZeroFraction * inside;
  if (zero_fired) {
    out.push_back("Warning: p(r) is zero over " + std::to_string(zero) + " of its " +
                  std::to_string(inside) + " points below the maximum diameter: Dmax is " +
                  "poorly determined; " + d_range_text(in) + " (try fixing dmax there)");
  }
  // evidence largest at the edge of the diameters tried
  if (!in.d_fixed && !zero_fired && !in.d.empty()) {
    const auto [lo_it, hi_it] = std::minmax_element(in.d.begin(), in.d.end());
    const double lo = *lo_it;
    const double hi = *hi_it;
    const int heaviest =
        static_cast<int>(std::max_element(in.w.begin(), in.w.end()) - in.w.begin());
    const double dh = in.d[heaviest];
    const double span = hi - lo;
    if (span > 0.01 * hi &&
        (dh <= lo + kEdgeFraction * span || dh >= hi - kEdgeFraction * span)) {
      out.push_back("Warning: the evidence is largest at the edge of the diameters tried (" +
                    number(lo) + " ... " + number(hi) + "): Dmax is poorly determined; " +
                    d_range_text(in) + " (try another dmax estimate, or fix dmax)");
    }
  }

  // Guinier Rg of the data against that of the p(r) solution's curve at the same points:
  // elongated shapes fall below the Guinier law within q·Rg < 1.3 by themselves.
  double rg_g = 0.0;
  double rg_g_sigma = 0.0;
  int points = 0;
  double rg_model = 0.0;
  double unused_sigma = 0.0;
  int unused_points = 0;
  if (in.rg > 0.0 && in.fit.size() == in.q.size() &&
      guinier_rg(in.q, in.i, in.sd, in.rg, rg_g, rg_g_sigma, points) &&
      guinier_rg(in.q, in.fit, in.sd, in.rg, rg_model, unused_sigma, unused_points) &&
      rg_model > 0.0) {
    const double diff = rg_g - rg_model;
    // a difference the noise of these few points explains is no finding
    if (rg_g == 0.0 ||
        (std::fabs(diff) > kGuinierMismatch * in.rg && std::fabs(diff) > 2.0 * rg_g_sigma)) {
      const std::string guinier =
          rg_g == 0.0 ? "the lowest-q points rise towards q = 0 (no Guinier Rg)"
                      : "Guinier Rg " + number(rg_g) + " of the " + std::to_string(points) +
                            " lowest-q points (q*Rg < 1.3) differs from the p(r) Rg " +
                            number(in.rg) + " (Guinier fit of the p(r) curve: " +
                            number(rg_model) + ") by " +
                            number(100.0 * std::fabs(diff) / rg_model) + " %";
      // A Guinier Rg below the curve's own: the lowest-q points bend down (repulsion), which
      // a larger qmin does not cure; above it they rise (aggregation).
      const bool bends_down = rg_g > 0.0 && diff < 0.0;
      out.push_back("Warning: " + guinier + ": " +
                    (bends_down ? repulsion : "aggregation or a low-q upturn? try a larger qmin"));
    }
  }

  // (a background fitted because the curve lies below zero has its own warning)
  if (in.background && !in.background_for_negative_data && in.back < 0.0 &&
      -in.back > 2.0 * in.back_spread) {
    out.push_back("Warning: the fitted background " + number(in.back) +
                  " is below zero by more than 2 sigma (sigma " + number(in.back_spread) +
                  "): check the buffer subtraction, or fit without background");
  }
  if (in.q_max > kQMaxPerAngstrom) {
    out.push_back("Warning: q_max " + number(in.q_max) +
                  " is above 1.0: q is probably in 1/nm (lengths are then in nm); give q in "
                  "1/Angstrom (divide by 10), or use --q-unit nm");
  }
  return out;
}
