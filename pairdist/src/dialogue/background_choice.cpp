// The flat background read from the data (see background_choice.h).
#include "background_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run_context.h"

namespace {

constexpr int kMinCurvePoints = 20;  // shorter curves are not judged
constexpr int kMinPoints = 10;       // fewest points averaged
constexpr int kFraction = 5;         // the last 1/kFraction of the points
// A mean this many standard errors below zero happens by chance about once in 30 000 curves.
constexpr double kBelowScore = 4.0;

}  // namespace

HighQLevel high_q_level(const std::vector<double>& i, const std::vector<double>& sd) {
  HighQLevel level;
  const int n = static_cast<int>(std::min(i.size(), sd.size()));
  if (n < kMinCurvePoints) return level;
  const int count = std::max(kMinPoints, n / kFraction);
  double sum_w = 0.0;
  double sum_wi = 0.0;
  for (int k = n - count; k < n; ++k) {
    if (!(sd[k] > 0.0) || !std::isfinite(i[k]) || !std::isfinite(sd[k])) continue;
    const double w = 1.0 / (sd[k] * sd[k]);
    sum_w += w;
    sum_wi += w * i[k];
    ++level.points;
  }
  if (level.points < kMinPoints || !(sum_w > 0.0)) {
    level.points = 0;
    return level;
  }
  level.mean = sum_wi / sum_w;
  level.z = level.mean * std::sqrt(sum_w);
  level.below_zero = level.z < -kBelowScore;
  return level;
}

BackgroundChoice& background_choice() { return current_run().part<BackgroundChoice>(); }

std::vector<std::string> background_choice_warnings(const BackgroundChoice& choice) {
  if (!choice.automatic) return {};
  char text[512];
  std::snprintf(text, sizeof text,
                "Warning: the last %d points lie below zero on average (%.4g, %.0f standard "
                "errors): the buffer subtracted too strongly? a flat background was fitted; "
                "answer N to the background question (--no-background) to fit none",
                choice.high_q.points, choice.high_q.mean, -choice.high_q.z);
  return {text};
}
