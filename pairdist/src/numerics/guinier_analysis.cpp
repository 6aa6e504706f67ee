// Guinier analysis (see guinier_analysis.h). Every candidate window [a, b] of consecutive
// points is fitted by weighted least squares, ln I = ln I(0) − (Rg²/3)·q², weights
// (I/sd)² = 1/var(ln I), from running sums so that all windows cost O(n²) together.
#include "guinier_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxQRg = 1.3;          // the Guinier law holds to q·Rg ≈ 1.3
constexpr double kMaxStartQRg = 1.0;     // a window must begin well inside that range
// A window that ends before q·Rg = kMinEndQRg is taken only when none of the same tolerance
// reaches it: where the low-q points are dense (q spaced logarithmically), the longest window
// in points can lie wholly below q·Rg ≈ 0.6, too short a lever to show the curvature that an
// aggregates' tail adds, while the particle's own range reaches 1.3.
constexpr double kMinEndQRg = 0.8;
constexpr int kMinPoints = 5;            // fewest points of a window
// A window must determine Rg: its relative standard error at most kMaxRgError, and the
// window spanning at least kMinQRgSpan in q·Rg (a short stretch of a curve's decay far out
// is straight too, with a small and meaningless Rg).
constexpr double kMaxRgError = 0.1;
constexpr double kMinQRgSpan = 0.3;
// A window that does not begin at the curve's first point must lie inside a range the curve
// reaches well past: a stretch whose Rg is so small that the last point lies below q·Rg =
// kMinLastQRg is the decay of the curve far out (under an aggregates' wiggles it can be
// straight), not a particle the data resolve. (A window from the first point is the lowest-q
// range itself, also when the curve ends soon after it.)
constexpr double kMinLastQRg = 2.0;
// A window that does not begin at the curve's first point must also be followed by the decay
// of a particle's curve: past q·Rg = kMinLastQRg (or over the last kFallPoints points, where
// fewer lie there) the intensities, their median, lie below kMaxFallRatio of the line's value
// at the window's end. A flat background under the curve far out is straight too, with a
// small Rg, but the curve stays on it.
constexpr double kMaxFallRatio = 0.5;
constexpr int kFallPoints = 5;
constexpr int kMaxFallSamples = 256;  // a dense curve's points past the window, every k-th
constexpr int kMinHalf = 3;              // fewest points of each half in the consistency test
// χ² of a straight line over dof degrees of freedom exceeds dof + kChi2Score·√(2·dof) by
// chance about once in a hundred windows.
constexpr double kChi2Score = 2.33;
// The slopes of the two halves of a window differ by more than kHalvesScore standard
// errors about once in a hundred consistent windows.
constexpr double kHalvesScore = 2.58;
// The widening of the tests when no window passes them.
constexpr double kTolerances[] = {1.0, 2.0, 4.0};
// Points below the window: a combined score beyond kTrendScore is an upturn (downturn), and
// it must stay beyond kTrendScoreWithoutOne without its most deviant point, so that a single
// outlier is not a trend.
constexpr double kTrendScore = 4.0;
constexpr double kTrendScoreWithoutOne = 3.0;
// Elongated particles depart from the Guinier line by themselves, their low-q points a few
// per cent above a line fitted further out: an upturn or downturn must also reach
// kMinExcessPercent at one of the points below the window.
constexpr double kMinExcessPercent = 5.0;
constexpr double kLargestExcessPercent = 1e6;  // reported excess at most this (in %)
// Window ends searched per axis at most: a denser curve has its windows start and end on
// every k-th point, so that the search stays bounded (about 10⁶ windows) however many
// points the curve has. Curves up to this many points are searched point by point.
constexpr int kMaxWindowEnds = 2000;
// A straight stretch above the chosen window whose Rg is smaller by more than this factor is a
// different scatterer; at most this many times is the window moved out to such a stretch.
constexpr double kAggregateRgRatio = 1.5;
constexpr int kAggregateRounds = 2;

// Running sums of w, w·x, w·y, w·x², w·x·y, w·y² over points 0 … k − 1.
struct Sums {
  double w = 0.0, wx = 0.0, wy = 0.0, wxx = 0.0, wxy = 0.0, wyy = 0.0;
};

Sums difference(const Sums& hi, const Sums& lo) {
  return {hi.w - lo.w, hi.wx - lo.wx, hi.wy - lo.wy, hi.wxx - lo.wxx, hi.wxy - lo.wxy,
          hi.wyy - lo.wyy};
}

// The weighted straight line y = alpha + beta·x through a window.
struct Line {
  bool ok = false;
  double alpha = 0.0, beta = 0.0;
  double var_alpha = 0.0, var_beta = 0.0, cov = 0.0;  // from the weights alone
  double chi2 = 0.0;
};

Line fit(const Sums& s) {
  Line l;
  if (!(s.w > 0.0)) return l;
  const double x_mean = s.wx / s.w;
  const double y_mean = s.wy / s.w;
  const double sxx = s.wxx - s.wx * x_mean;  // Σw(x − x̄)²
  const double sxy = s.wxy - s.wx * y_mean;  // Σw(x − x̄)(y − ȳ)
  const double syy = s.wyy - s.wy * y_mean;  // Σw(y − ȳ)²
  if (!(sxx > 0.0)) return l;
  l.ok = true;
  l.beta = sxy / sxx;
  l.alpha = y_mean - l.beta * x_mean;
  l.var_beta = 1.0 / sxx;
  l.var_alpha = 1.0 / s.w + x_mean * x_mean / sxx;
  l.cov = -x_mean / sxx;
  l.chi2 = std::max(0.0, syy - sxy * l.beta);  // Σw(y − α − βx)²
  return l;
}

struct Candidate {
  int a = 0, b = 0;
  Line line;
};

// The weighted straight lines of every window of the curve, from running sums over x = q²,
// y = ln I, w = (I/sd)²; a point with I ≤ 0 has no logarithm and breaks windows.
class WindowFits {
 public:
  WindowFits(const double* q, const double* i, const double* sd, int n)
      : sums_(static_cast<std::size_t>(n) + 1), unusable_before_(static_cast<std::size_t>(n) + 1, 0) {
    for (int k = 0; k < n; ++k) {
      Sums s = sums_[k];
      const bool usable = i[k] > 0.0 && sd[k] > 0.0 && std::isfinite(i[k]) && std::isfinite(sd[k]);
      unusable_before_[k + 1] = unusable_before_[k] + (usable ? 0 : 1);
      if (usable) {
        const double x = q[k] * q[k];
        const double y = std::log(i[k]);
        const double w = (i[k] / sd[k]) * (i[k] / sd[k]);
        s.w += w;
        s.wx += w * x;
        s.wy += w * y;
        s.wxx += w * x * x;
        s.wxy += w * x * y;
        s.wyy += w * y * y;
      }
      sums_[k + 1] = s;
    }
  }
  Line line(int a, int b) const { return fit(difference(sums_[b + 1], sums_[a])); }
  // Whether points a … b all have a logarithm.
  bool usable(int a, int b) const { return unusable_before_[b + 1] == unusable_before_[a]; }

 private:
  std::vector<Sums> sums_;
  std::vector<int> unusable_before_;  // over 0 … k − 1
};

// Whether window a … b of the n points with line l and radius of gyration rg meets the
// Guinier conditions: q·Rg at its ends (and at the curve's last point for a window further
// out), its span in q·Rg and the relative error of Rg.
bool guinier_conditions(const double* q, int n, int a, int b, const Line& l, double rg) {
  if (q[a] * rg > kMaxStartQRg || q[b] * rg > kMaxQRg) return false;
  if (a > 0 && q[n - 1] * rg < kMinLastQRg) return false;
  if ((q[b] - q[a]) * rg < kMinQRgSpan) return false;
  const double rg_sigma = 1.5 * std::sqrt(l.var_beta) / rg;  // σ(Rg) = 3σ(β)/(2Rg)
  return rg_sigma <= kMaxRgError * rg;
}

// Whether the curve falls past window a … b (line l, radius of gyration rg) as a particle's
// does; a window from the first point, or one that ends too close to the curve's end to tell
// (fewer than 3 points after it), always does.
bool falls_past(const double* q, const double* i, int n, int a, int b, const Line& l, double rg) {
  if (a == 0 || n - 1 - b < 3) return true;
  std::vector<double> far;
  const int stride = std::max(1, (n - b - 1) / kMaxFallSamples);
  for (int k = n - 1; k > b; k -= stride) {
    if (q[k] * rg >= kMinLastQRg) far.push_back(i[k]);
  }
  if (static_cast<int>(far.size()) < kFallPoints) {
    far.assign(i + std::max(b + 1, n - kFallPoints), i + n);
  }
  const auto middle = far.begin() + static_cast<std::ptrdiff_t>(far.size() / 2);
  std::nth_element(far.begin(), middle, far.end());
  return *middle < kMaxFallRatio * std::exp(l.alpha + l.beta * q[b] * q[b]);
}

// Whether window x is longer than window y (have_y: y holds one), or as long with the
// better χ² per degree of freedom.
bool longer_or_straighter(const Candidate& x, const Candidate& y, bool have_y) {
  const int mx = x.b - x.a + 1;
  const int my = y.b - y.a + 1;
  return !have_y || mx > my || (mx == my && x.line.chi2 / (mx - 2) < y.line.chi2 / (my - 2));
}

// The longest window starting at or after point `from` whose Rg is below `rg_below` and that
// passes the tests at `tolerance` (it multiplies every score), among equally long ones the
// best χ²: the longest of those that reach q·Rg = kMinEndQRg when any does.
bool longest_window_at(const double* q, const double* i, int n, const WindowFits& fits, int from,
                       double rg_below, double tolerance, Candidate& best) {
  bool have_any = false, have_reaching = false;
  Candidate any, reaching;
  const int last_start = std::max(0, n / 2);
  const int stride = std::max(1, (n + kMaxWindowEnds - 1) / kMaxWindowEnds);
  for (int a = from; a <= last_start && a + kMinPoints <= n; a += stride) {
    for (int b = a + kMinPoints - 1; b < n; b += stride) {
      if (!fits.usable(a, b)) break;
      const int m = b - a + 1;
      const Line l = fits.line(a, b);
      if (!l.ok || !(l.beta < 0.0)) continue;
      const double rg = std::sqrt(-3.0 * l.beta);
      if (!(rg < rg_below) || !guinier_conditions(q, n, a, b, l, rg)) continue;
      const double dof = m - 2;
      if (l.chi2 > dof + tolerance * kChi2Score * std::sqrt(2.0 * dof)) continue;
      // consistency of the slope across the window's halves
      const int mid = a + m / 2 - 1;
      if (mid - a + 1 >= kMinHalf && b - mid >= kMinHalf) {
        const Line lo = fits.line(a, mid);
        const Line hi = fits.line(mid + 1, b);
        if (lo.ok && hi.ok && std::fabs(lo.beta - hi.beta) >
                                  tolerance * kHalvesScore * std::sqrt(lo.var_beta + hi.var_beta)) {
          continue;
        }
      }
      const Candidate c{a, b, l};
      const bool reaches = q[b] * rg >= kMinEndQRg;
      const bool better_any = longer_or_straighter(c, any, have_any);
      const bool better_reaching = reaches && longer_or_straighter(c, reaching, have_reaching);
      if (!(better_any || better_reaching) || !falls_past(q, i, n, a, b, l, rg)) continue;
      if (better_any) {
        any = c;
        have_any = true;
      }
      if (better_reaching) {
        reaching = c;
        have_reaching = true;
      }
    }
  }
  if (!have_any) return false;
  best = have_reaching ? reaching : any;
  return true;
}

// The longest acceptable window starting at or after point `from` whose Rg is below
// `rg_below`, preferring one that reaches q·Rg = kMinEndQRg. When no window passes the tests,
// they are widened step by step: a curve whose whole Guinier range carries some of an
// aggregates' tail still gets the window that holds least of it.
bool longest_window(const double* q, const double* i, int n, const WindowFits& fits, int from,
                    double rg_below, Candidate& best) {
  for (const double tolerance : kTolerances) {
    if (longest_window_at(q, i, n, fits, from, rg_below, tolerance, best)) return true;
  }
  return false;
}

// Where no window passes even the widened tests (the form-factor wiggles of large aggregates
// run through the particle's range), the straightest window that still meets the Guinier
// conditions (q·Rg, span, Rg error): the least χ² per degree of freedom, the longer on ties.
bool straightest_window(const double* q, const double* i, int n, const WindowFits& fits,
                        Candidate& best) {
  bool have = false;
  double best_score = HUGE_VAL;
  const int last_start = std::max(0, n / 2);
  const int stride = std::max(1, (n + kMaxWindowEnds - 1) / kMaxWindowEnds);
  for (int a = 0; a <= last_start && a + kMinPoints <= n; a += stride) {
    for (int b = a + kMinPoints - 1; b < n; b += stride) {
      if (!fits.usable(a, b)) break;
      const Line l = fits.line(a, b);
      if (!l.ok || !(l.beta < 0.0)) continue;
      const double rg = std::sqrt(-3.0 * l.beta);
      if (!guinier_conditions(q, n, a, b, l, rg)) continue;
      const double score = l.chi2 / (b - a - 1);
      const bool longer = b - a > best.b - best.a;
      const bool better = !have || score < best_score || (score == best_score && longer);
      if (better && falls_past(q, i, n, a, b, l, rg)) {
        best = {a, b, l};
        best_score = score;
        have = true;
      }
    }
  }
  return have;
}

// The window's line, Rg and I(0), and the test of the points below it against the line.
GuinierAnalysis analysis_of(const double* q, const double* i, const double* sd,
                            const Candidate& best) {
  GuinierAnalysis g;
  const Line& l = best.line;
  const int m = best.b - best.a + 1;
  const double chi2_dof = l.chi2 / (m - 2);
  // Errors from the weights, widened when the scatter about the line is larger than the
  // weights say.
  const double scale = std::max(1.0, chi2_dof);
  g.found = true;
  g.first = best.a;
  g.last = best.b;
  g.points = m;
  g.q_first = q[best.a];
  g.q_last = q[best.b];
  g.rg = std::sqrt(-3.0 * l.beta);
  g.rg_sigma = 1.5 * std::sqrt(l.var_beta * scale) / g.rg;  // dRg = 3·dβ/(2·Rg)
  g.i0 = std::exp(l.alpha);
  g.i0_sigma = g.i0 * std::sqrt(l.var_alpha * scale);
  g.qrg_first = g.q_first * g.rg;
  g.qrg_last = g.q_last * g.rg;
  g.chi2 = chi2_dof;
  // Points below the window against the extrapolated line, in intensity (so that any
  // intensity can be scored): z = (I − L)/√(sd² + (L·σ_lnL)²).
  g.below = best.a;
  if (g.below == 0) return g;
  std::vector<double> z(static_cast<std::size_t>(g.below));
  std::vector<double> excess(static_cast<std::size_t>(g.below));
  double z_sum = 0.0;
  for (int k = 0; k < g.below; ++k) {
    const double x = q[k] * q[k];
    const double line = std::exp(l.alpha + l.beta * x);
    const double var_ln = (l.var_alpha + x * x * l.var_beta + 2.0 * x * l.cov) * scale;
    z[k] = (i[k] - line) / std::sqrt(sd[k] * sd[k] + line * line * var_ln);
    // a point far from the window (unsorted q) can meet a line that has underflowed to 0
    excess[k] = 100.0 * (i[k] - line) / line;
    if (!std::isfinite(excess[k])) excess[k] = std::copysign(kLargestExcessPercent, i[k] - line);
    z_sum += z[k];
  }
  const double count = g.below;
  g.z = z_sum / std::sqrt(count);
  g.excess_first = excess[0];
  if (g.below >= 2) {
    const double z_max = *std::max_element(z.begin(), z.end());
    const double z_min = *std::min_element(z.begin(), z.end());
    const double up_without_one = (z_sum - z_max) / std::sqrt(count - 1.0);
    const double down_without_one = (z_sum - z_min) / std::sqrt(count - 1.0);
    const double excess_max = *std::max_element(excess.begin(), excess.end());
    const double excess_min = *std::min_element(excess.begin(), excess.end());
    if (g.z > kTrendScore && up_without_one > kTrendScoreWithoutOne &&
        excess_max >= kMinExcessPercent) {
      g.trend = LowQTrend::upturn;
    } else if (g.z < -kTrendScore && down_without_one < -kTrendScoreWithoutOne &&
               -excess_min >= kMinExcessPercent) {
      g.trend = LowQTrend::downturn;
    }
  }
  if (g.trend != LowQTrend::none) {
    g.departing = g.below;
    const bool up = g.trend == LowQTrend::upturn;
    g.excess_largest = up ? *std::max_element(excess.begin(), excess.end())
                          : *std::min_element(excess.begin(), excess.end());
  }
  return g;
}

}  // namespace

GuinierAnalysis guinier_analysis(const double* q, const double* i, const double* sd, int n) {
  if (n < kMinPoints) return GuinierAnalysis{};
  const WindowFits fits(q, i, sd, n);
  Candidate best;
  if (!longest_window(q, i, n, fits, 0, HUGE_VAL, best) &&
      !straightest_window(q, i, n, fits, best)) {
    return GuinierAnalysis{};
  }
  GuinierAnalysis g = analysis_of(q, i, sd, best);
  // Where aggregates dominate the lowest q, the longest straight stretch there can be their
  // own Guinier range (an Rg of 100 Å and more). A straight stretch further out with a much
  // smaller Rg, whose line the points below it rise above, is the particle's: it is taken
  // instead, and the aggregates' range counts among the points of the upturn.
  for (int round = 0; round < kAggregateRounds; ++round) {
    Candidate later;
    if (!longest_window(q, i, n, fits, best.a + 1, g.rg / kAggregateRgRatio, later)) break;
    const GuinierAnalysis particle = analysis_of(q, i, sd, later);
    if (particle.trend != LowQTrend::upturn) break;
    best = later;
    g = particle;
  }
  return g;
}
