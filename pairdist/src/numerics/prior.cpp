// Prior (default) solution and r grid of one inversion: sphere or ellipsoid p(r) for the
// p(r) points, the excluded-volume hole and the structure term for the interparticle
// unknowns, and the root finder `xx` of the entropy update. Single precision throughout.
#include "prior.h"

#include <cmath>
#include <limits>

namespace {

constexpr real kPi = 3.1415927f;
constexpr real kFourPi = 12.56636f;  // the ellipsoid formulas use this rounded 4π
constexpr int kExtraStep = 3;        // the extra grid steps by 2·3 = 6 p(r) steps
constexpr int kMaxNewton = 200;      // bound on the iterations of `xx`

// Hard-sphere hole H(w), w = 2r/d, used to calibrate the structure prior.
real hard_sphere_hole(real w) {
  if (w <= 2.0f) {
    const real w3 = w * w * w;
    return 1.0f - 0.1875f * w3 + 0.05625f * w3 * w - w3 * w3 / 2240.0f;
  }
  if (w <= 4.0f) {
    const real w3 = w * w * w;
    return 0.3125f * w3 + 8.0f - 144.0f / (35.0f * w) - 18.0f * w / 5.0f -
           9.0f * w3 * w / 160.0f + w3 * w3 / 2240.0f;
  }
  return 1e-15f;
}

// Empirical structure term G(x), x = 20 r/d: a sum of three Gaussians.
real structure_term(real x) {
  const real u1 = (x - 26.129f) / 9.79245f;
  const real u2 = (x - 41.9965f) / 6.92455f;
  const real u3 = (x - 56.6519f) / 4.86883f;
  return 5.37407f * std::exp(-(u1 * u1)) - 0.67996f * std::exp(-(u2 * u2)) +
         0.0898459f * std::exp(-(u3 * u3));
}

}  // namespace

bool prior(real* m, int n_pr, real* r, real& step, const PriorShape& shape, real& d_trial) {
  const int n_extra = shape.n_extra;
  if (n_pr < 1 || n_pr > cap::kMaxPr || (n_extra != 0 && n_extra != n_pr) ||
      n_pr + n_extra > cap::kMaxUnknown) {
    return false;
  }
  const int h = n_extra / 2;

  // Grid and sphere shape: p(r) = 4π r² (1 − 1.5x + 0.5x³), x = r/S, S = n_pr·Δ_in.
  const real step_in = step;
  const real s_in = static_cast<real>(n_pr) * step_in;
  d_trial = s_in;
  r[0] = 0.0f;
  for (int j = 1; j <= n_pr; ++j) r[j] = static_cast<real>(j) * step_in;
  for (int j = 0; j <= n_pr; ++j) {
    const real rj = static_cast<real>(j) * step_in;
    const real x = rj / s_in;
    const real shape_j = rj > s_in ? 0.0f : 1.0f - 1.5f * x + 0.5f * x * x * x;
    m[j] = r[j] * r[j] * (shape_j * 4.0f * kPi);
  }

  if (shape.prior_mode == 'M' || shape.prior_mode == 'Q') {
    ellips(m, n_pr, shape.d_max, shape.axratio);
  }

  // Final step and the extra grid r(n_pr+k) = 6k·Δ of the excluded-volume half.
  step = shape.d_max / static_cast<real>(n_pr);
  const real s = static_cast<real>(n_pr) * step;
  d_trial = s;
  for (int k = 1; k <= h; ++k) r[n_pr + k] = static_cast<real>(2 * kExtraStep * k) * step;

  // Depth of the hard-sphere hole (only for the axial-ratio code 1000): min1 ≤ 0.
  real min1 = 0.0f;
  if (shape.axratio == 1000.0f && h >= 1) {
    for (int j = n_pr + 1; j <= n_pr + h; ++j) {
      const real w = 2.0f * r[j] / s;
      m[j] = -hard_sphere_hole(w) * r[j] * r[j];
      if (m[j] < min1) min1 = m[j];
    }
  }

  excl(r, m, s, shape.axratio, n_pr);

  // Structure half on the same r values, scaled so that its peak is 0.341 of the hole depth.
  real max2 = 0.0f;
  const real x_scale = 20.0f / s;
  for (int j = n_pr + h + 1; j <= n_pr + n_extra; ++j) {
    const int k = j - n_pr - h;
    r[j] = static_cast<real>(2 * kExtraStep * k) * step;
    m[j] = structure_term(r[j] * x_scale) * (x_scale * x_scale);
    if (m[j] > max2) max2 = m[j];
  }
  const real depth_factor = max2 > 0.0f ? -(min1 / max2) * 0.341f : 0.0f;
  for (int j = n_pr + h + 1; j <= n_pr + n_extra; ++j) m[j] *= depth_factor;

  // Interparticle priors grow with the volume fraction and the particle's elongation.
  for (int j = n_pr + 1; j <= n_pr + n_extra; ++j) {
    if (shape.axratio < 1.0f) {
      m[j] = m[j] * shape.eta / shape.axratio;
    } else {
      m[j] = m[j] * shape.eta * shape.axratio * shape.axratio;
    }
  }
  return true;
}

bool prior(real* m, int n_pr, real* r, real& step) {
  AnalysisState& st = state();
  const PriorShape shape{st.data1.d_max, st.data1.eta, st.data5.axratio, st.data1.n_extra,
                         st.cputime.prior_mode};
  real d_trial = 0.0f;
  if (!prior(m, n_pr, r, step, shape, d_trial)) return false;
  st.data1.d_trial = d_trial;
  st.data1.extra_step = kExtraStep;
  return true;
}

void ellips(real* m, int n, real d, real b) {
  const real dr = d / static_cast<real>(n);
  if (b > 1.001f) {
    // Prolate: long axis d, short axis d/b.
    const real v = std::sqrt(b * b - 1.0f);
    const real at = std::atan(v);
    const real d_short = d / b;
    const real inner3 = 3.0f / (8.0f * b) + 1.0f / (4.0f * b * b * b) + 3.0f * b * at / (8.0f * v);
    const real inner1 = b * at / (2.0f * v) + 1.0f / (2.0f * b);
    for (int i = 0; i <= n; ++i) {
      const real ri = static_cast<real>(i) * dr;
      if (ri > d) {
        m[i] = 0.0f;
        continue;
      }
      const real x = ri / d_short;
      const real gamma = 0.5f * x * x * x * inner3 - 1.5f * x * inner1 + 1.0f;
      real cut = 0.0f;
      if (ri > d_short) {
        const real s = std::sqrt(x * x - 1.0f);
        cut = ((x + 2.0f * d_short / ri) * s + (x * x * x - 4.0f * ri / d_short) * std::atan(s)) *
              3.0f * b / (16.0f * v);
      }
      m[i] = std::fabs(ri * ri * kFourPi * (gamma - cut));
    }
  } else if (b < 0.999f) {
    // Oblate: long axis d, short axis d·b.
    const real l = std::sqrt(1.0f - b * b);
    const real at = std::atanh(l);
    const real inner3 = 3.0f / (8.0f * b) + 1.0f / (4.0f * b * b * b) + 3.0f * b * at / (8.0f * l);
    const real inner1 = b * at / (2.0f * l) + 1.0f / (2.0f * b);
    for (int i = 0; i <= n; ++i) {
      const real ri = static_cast<real>(i) * dr;
      if (ri > d) {
        m[i] = 0.0f;
        continue;
      }
      const real x = ri / d;
      real gamma;
      if (ri > d * b) {
        const real s = std::sqrt(1.0f - x * x);
        gamma = (s * (2.0f * d / ri + x) + (x * x * x - 4.0f * ri / d) * std::atanh(s)) * 3.0f * b /
                (16.0f * l);
      } else {
        gamma = 0.5f * x * x * x * inner3 - 1.5f * x * inner1 + 1.0f;
      }
      m[i] = std::fabs(ri * ri * kFourPi * gamma);
    }
  } else {
    // Near-sphere: the sphere of diameter d; m(0) is left as it was.
    for (int i = 1; i <= n; ++i) {
      const real ri = static_cast<real>(i) * dr;
      const real x = ri / d;
      m[i] = ri > d ? 0.0f : ri * ri * kFourPi * (1.0f - 1.5f * x + 0.5f * x * x * x);
    }
  }

  // Floor at 0.002 of the mean keeps every weight of the regulariser positive.
  real sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += m[i];
  const real floor = 0.002f * sum / static_cast<real>(n);
  for (int i = 1; i <= n; ++i) {
    if (m[i] < floor) m[i] = floor;
  }
}

void excl(const real* r, real* m, real s, real a, int n) {
  // Coefficients of E(y) = exp(−t y^u − m2 y² + G y⁴) as polynomials in the axial ratio a.
  const real a2 = a * a;
  const real a3 = a2 * a;
  real t;
  real m2;
  if (a > 3.33f) {
    t = -0.0153692f + 0.00450629f * a - 0.000248348f * a2;
    m2 = 0.0160596f - 0.00506421f * a + 0.000346191f * a2;
  } else if (a >= 0.8f && a <= 1.115f) {
    t = -0.00328017f + 0.00645582f * a - 0.00407438f * a2 + 0.000472864f * a3;
    m2 = 0.00277141f - 0.00496145f * a + 0.00258405f * a2 + 0.0000172976f * a3;
  } else {
    const real a4 = a3 * a;
    const real a5 = a4 * a;
    t = -0.000589684f - 0.00256838f * a + 0.00729263f * a2 - 0.00640898f * a3 +
        0.00204167f * a4 - 0.000217912f * a5;
    m2 = 0.000597595f + 0.00234489f * a - 0.00682305f * a2 + 0.00603866f * a3 -
         0.00192782f * a4 + 0.000206001f * a5;
  }
  const real u = a > 2.5f ? 1.96828f + 0.00197944f * a + 0.00507403f * a2 - 0.00122915f * a3
                          : 1.98567f;
  real g;
  if (a >= 3.4f) {
    g = 0.0f;
  } else if (a <= 1.0f) {
    g = -1.29272e-10f - 4.85954e-10f * a + 4.04391e-10f * a2 + 4.77001e-12f * a3;
  } else {
    g = 2.55382e-9f - 4.71816e-9f * a + 2.29874e-9f * a2 - 3.1314e-10f * a3;
  }

  const real y_scale = 200.0f / s;
  for (int j = n + 1; j <= n + n / 2; ++j) {
    const real y = y_scale * r[j];
    if (a >= 2.5f && y > 300.0f) {
      m[j] = 0.0f;
      continue;
    }
    const real y2 = y * y;
    const real e = std::exp(-t * std::pow(y, u) - m2 * y2 + g * y2 * y2);
    m[j] = -4.0f * kPi * r[j] * r[j] * e;
  }
}

// Root of w·e^w = e for a moderate right-hand side e > 0.
static real xx_small(real e) {
  if (e <= 0.004f) return std::sqrt(e + 0.25f) - 0.5f;  // root of w + w² = e
  real w = std::log(e + 1.0f);
  real h = std::exp(w);
  for (int it = 0; it < kMaxNewton; ++it) {
    // w := w·(1 − (h w − e)/(h w² + 1)), h = e^w
    w = w * (1.0f - (h * w - e) / (h * w * w + 1.0f));
    h = std::exp(w);
    if (std::fabs(w * h - e) / e < 1e-4f) break;
  }
  return w;
}

real xx(real a, real b) {
  if (!(a > 0.0f)) return 0.0f;  // a·e^b ≤ 0 has no positive root
  if (b < -50.0f) return 0.0f;
  const real e = a * std::exp(b);
  if (b <= 50.0f && e <= std::numeric_limits<real>::max()) return xx_small(e);

  // Large right-hand side (b > 50, or a·e^b beyond float range): solve ln w + w = c with
  // c = b + ln a, by w := w + g·(1/w + 1), g = c − (ln w + w).
  const real c = b + std::log(a);
  if (!(c > 0.0f)) return xx_small(std::exp(c));
  real w = c;
  for (int it = 0; it < kMaxNewton; ++it) {
    const real g = c - (std::log(w) + w);
    if (std::fabs(g / c) < 1e-4f) break;
    w = w + g * (1.0f / w + 1.0f);
  }
  return w;
}
