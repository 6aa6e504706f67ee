// Residual test of a fit at low q (see low_q_residuals.h).
#include "low_q_residuals.h"

#include <algorithm>
#include <cmath>

namespace {

// The low-q points: those with q·rg below this, at least this many (the window of the
// Guinier check of the results report).
constexpr double kGuinierQRg = 1.3;
constexpr int kGuinierPoints = 5;

}  // namespace

int low_q_residual_score(const std::vector<double>& q, const std::vector<double>& i,
                         const std::vector<double>& sd, const std::vector<double>& fit,
                         double rg, double& score) {
  score = 0.0;
  int used = 0;
  double sum = 0.0;
  const std::size_t n = std::min({q.size(), i.size(), sd.size(), fit.size()});
  for (std::size_t k = 0; k < n && q[k] * rg < kGuinierQRg; ++k) {
    if (!(sd[k] > 0.0)) continue;
    sum += (i[k] - fit[k]) / sd[k];
    ++used;
  }
  if (used < kGuinierPoints) return 0;
  score = sum / std::sqrt(static_cast<double>(used));
  return used;
}
