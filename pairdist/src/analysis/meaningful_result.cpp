// Checks of a meaningful solution (see meaningful_result.h).
#include "meaningful_result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Four significant digits, e.g. 3.14159 gives "3.142" and 0.2 gives "0.2".
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// The q values of the curve inside the analysis's q-range, sorted.
std::vector<double> q_in_range(const Curve& curve, const AnalysisOptions& options) {
  // The bounds are those after with_dialogue_limits, not the raw options, and both ends are
  // inclusive.
  const AnalysisOptions o = with_dialogue_limits(options);
  std::vector<double> q;
  for (double v : curve.q) {
    if (v >= o.qmin && v <= o.qmax) q.push_back(v);
  }
  // The sort puts the largest q last, for the resolution test, and it brings equal values
  // together, which std::unique needs.
  std::sort(q.begin(), q.end());
  return q;
}

std::string volume_fraction_reason(const char* which, double value) {
  return which + number(value) + " is beyond the range of the interparticle model (0 to " +
         number(kMaxVolumeFraction) +
         "): it corrects for the nearest neighbours of a dilute solution only, so at a higher "
         "volume fraction its sizes and I(0) are wrong; dilute the sample or analyse "
         "without --volume-fraction";
}

}  // namespace

std::string reason_not_to_run(const Curve& curve, const AnalysisOptions& options) {
  std::vector<double> q = q_in_range(curve, options);
  // Duplicates are dropped before counting, e.g. q values 0.01, 0.01, 0.02, 0.03 and 0.04 count as
  // 4 distinct, below kMinDistinctQ = 5, so the run is refused.
  q.erase(std::unique(q.begin(), q.end()), q.end());
  if (q.size() < static_cast<std::size_t>(kMinDistinctQ)) {
    return "only " + std::to_string(q.size()) + " distinct q value" + (q.size() == 1 ? "" : "s") +
           " in the q-range; a p(r) needs at least " + std::to_string(kMinDistinctQ);
  }
  // An unset optional compares as less than any number, so without a start volume fraction this
  // test never fires and the dereference below happens only when a value is set.
  if (options.volume_fraction > kMaxVolumeFraction) {
    return volume_fraction_reason("the start volume fraction ", *options.volume_fraction);
  }
  return "";
}

std::string reason_result_not_meaningful(const CurveResult& r, const Curve& curve,
                                         const AnalysisOptions& options) {
  // The checks run in order and the first that fails gives the reason.
  if (!std::isfinite(r.chi2.value)) {
    return "chi-square per point is not a finite number the run could print: the fit does "
           "not describe the data (check the smearing width and the standard deviations)";
  }
  if (!std::isfinite(r.evidence.value)) {
    return "the evidence is not a finite number the run could print: the solutions cannot be "
           "weighed against each other";
  }
  const std::vector<double> q = q_in_range(curve, options);
  // Skipped when no q lies in range or dmax is NaN; e.g. q_max = 0.5 gives pi/0.5 ≈ 6.283 Å, so a
  // dmax of 5 Å is not meaningful.
  if (!q.empty() && std::isfinite(r.dmax.value) && q.back() > 0.0) {
    const double resolution = kPi / q.back();
    if (r.dmax.value < resolution) {
      return "the maximum diameter " + number(r.dmax.value) +
             " Å is below the resolution of the data, pi/q_max = " + number(resolution) +
             " Å: the curve cannot show a particle this small";
    }
  }
  // The fit fails only when its value minus its spread still exceeds the limit, e.g. 0.30 ± 0.05
  // gives 0.25 and fails, while 0.24 ± 0.05 gives 0.19 and passes; a NaN spread counts as zero.
  if (std::isfinite(r.volume_fraction.value) &&
      r.volume_fraction.value - (std::isfinite(r.volume_fraction.spread) ? r.volume_fraction.spread : 0.0) >
          kMaxVolumeFraction) {
    return volume_fraction_reason("the fitted volume fraction ", r.volume_fraction.value);
  }
  return "";
}
