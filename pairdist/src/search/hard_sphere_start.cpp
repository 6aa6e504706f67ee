// Sphere-and-hard-sphere fit of the low-q data as a start (see hard_sphere_start.h).
#include "hard_sphere_start.h"

#include <algorithm>
#include <cmath>

#include "hard_sphere_structure.h"
#include "run_context.h"
#include "state.h"

namespace {

constexpr int kMinPoints = 5;
constexpr double kLowestFraction = 0.1;  // points end where I falls below this of its maximum
constexpr int kRadii = 80;
constexpr int kEtas = 46;  // η = 0, 0.01, …, 0.45
constexpr double kEtaStep = 0.01;

// Form factor of a homogeneous sphere, normalised to 1 at q = 0.
double sphere_form_factor(double x) {
  if (x < 1e-4) return 1.0 - x * x / 5.0;
  const double amplitude = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
  return amplitude * amplitude;
}

}  // namespace

HardSphereStart hard_sphere_start(const std::vector<double>& q, const std::vector<double>& y,
                                  const std::vector<double>& sd) {
  HardSphereStart best;
  const int n_all = static_cast<int>(std::min(q.size(), std::min(y.size(), sd.size())));
  int n = 0;
  double highest = 0.0;
  while (n < n_all && q[n] > 0.0 && sd[n] > 0.0 && y[n] >= kLowestFraction * highest) {
    highest = std::fmax(highest, y[n]);
    ++n;
  }
  if (n < kMinPoints || !(highest > 0.0)) return best;

  // Radii the points can tell apart: from q·R = 1 at the last point used to q·R = 3 at the first.
  const double r_low = 1.0 / q[n - 1];
  const double r_high = std::fmax(3.0 / q[0], 2.0 * r_low);
  const double ratio = std::pow(r_high / r_low, 1.0 / (kRadii - 1));
  std::vector<double> form(n);
  std::vector<double> model(n);
  double best_chi2 = HUGE_VAL;
  double radius = r_low;
  for (int a = 0; a < kRadii; ++a, radius *= ratio) {
    for (int i = 0; i < n; ++i) form[i] = sphere_form_factor(q[i] * radius);
    for (int e = 0; e < kEtas; ++e) {
      const double eta = kEtaStep * e;
      double my = 0.0;
      double mm = 0.0;
      for (int i = 0; i < n; ++i) {
        model[i] = form[i] * hard_sphere_structure_factor(q[i], 2.0 * radius, eta);
        const double w = 1.0 / (sd[i] * sd[i]);
        my += w * model[i] * y[i];
        mm += w * model[i] * model[i];
      }
      if (!(mm > 0.0)) continue;
      const double i0 = my / mm;
      double chi2 = 0.0;
      for (int i = 0; i < n; ++i) {
        const double r = (y[i] - i0 * model[i]) / sd[i];
        chi2 += r * r;
      }
      if (chi2 < best_chi2) {
        best_chi2 = chi2;
        best = HardSphereStart{true, radius, eta};
      }
    }
  }
  return best;
}

namespace {

// The start of the running analysis, once found.
struct StartOfData {
  bool found_once = false;
  HardSphereStart start;
};

}  // namespace

HardSphereStart hard_sphere_start_of_data() {
  StartOfData& kept = current_run().part<StartOfData>();
  if (kept.found_once) return kept.start;
  const AnalysisState& s = state();
  std::vector<double> q, y, sd;
  for (int i = 1; i <= s.data4.n_data - s.data1.n_added; ++i) {
    q.push_back(static_cast<double>(s.data3.q[i]));
    y.push_back(static_cast<double>(s.data3.iq[i]));
    sd.push_back(std::sqrt(static_cast<double>(s.data3.sd[i])));
  }
  kept = StartOfData{true, hard_sphere_start(q, y, sd)};
  return kept.start;
}
