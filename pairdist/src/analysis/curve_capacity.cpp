// Averaging a curve to the analysis's capacity (see curve_capacity.h).
#include "curve_capacity.h"

#include <algorithm>
#include <cmath>
#include <string>

void fit_to_capacity(Curve& curve, std::size_t capacity) {
  const std::size_t n = curve.q.size();
  // The curve is left untouched when it already fits, and also when capacity is 0.
  if (n <= capacity || capacity == 0) return;
  // Rounding up keeps the result within capacity. For example, 1001 points at capacity 300 give
  // groups of 4: 251 points, the last made from a single point.
  const std::size_t group = (n + capacity - 1) / capacity;  // points per averaged point
  Curve averaged;
  for (std::size_t start = 0; start < n; start += group) {
    const std::size_t end = std::min(n, start + group);
    const double count = static_cast<double>(end - start);
    // Sums of terms divided by the group's count and largest sd: no overflow
    // however large the values are.
    double q = 0.0, intensity = 0.0, largest_sd = 0.0;
    for (std::size_t k = start; k < end; ++k) {
      // Each point is the plain mean of its group's q and intensity.
      q += curve.q[k] / count;
      intensity += curve.intensity[k] / count;
      largest_sd = std::max(largest_sd, std::fabs(curve.sd[k]));
    }
    double relative_variance = 0.0;
    for (std::size_t k = start; k < end && largest_sd > 0.0; ++k) {
      relative_variance += (curve.sd[k] / largest_sd) * (curve.sd[k] / largest_sd);
    }
    averaged.q.push_back(q);
    averaged.intensity.push_back(intensity);
    // This is sqrt(Σ sd²)/count, the error of a mean of independent points. For example, sds 3 and
    // 4 give largest 4, a sum of 9/16 + 16/16 = 25/16, and 4·1.25/2 = 2.5. A group whose sds are
    // all zero keeps sd 0.
    averaged.sd.push_back(largest_sd * std::sqrt(relative_variance) / count);
  }
  curve.notes.push_back("the curve has " + std::to_string(n) + " points, more than the " +
                        std::to_string(capacity) + " the analysis reads: every " +
                        std::to_string(group) + " neighbouring points averaged to one (" +
                        std::to_string(averaged.q.size()) + " points), so that no point is left out");
  // Only q, intensity and sd are replaced; the curve's name and its other fields stay as they
  // were.
  curve.q = std::move(averaged.q);
  curve.intensity = std::move(averaged.intensity);
  curve.sd = std::move(averaged.sd);
}
