// Transformation matrix a(i, j) from the unknowns to the model intensity at q_i: the
// background column, the p(r) kernel columns (optionally slit-smeared) and the interparticle
// columns. Column-major with leading dimension ld; data rows are 1-based in q.
#include "trans.h"

#include <algorithm>
#include <cmath>

#include "hard_sphere_structure.h"
#include "interparticle_model.h"

namespace {

constexpr int kSlitNodes = 100;  // the slit integral uses nodes l = 0 … 100

constexpr int kMaxSubsteps = 4000;  // sub-step sines kept per data point for the 'K' kernel

// L = ⌊r/h⌋ sub-steps below r (0 when h is not positive), bounded for absurd ratios.
int substep_count(real r, real h) {
  const real ratio = r / h;
  if (!(ratio >= 1.0f)) return 0;
  return ratio > 1e6f ? 1000000 : static_cast<int>(ratio);
}

// 'K' kernel without the grid step: Σ_{l=1..L} t(r − t)·h·sin(q t)/(r³ q), t = l·h.
// sin_qt(l) = sin(q·l·h) for l ≤ n_cached when the caller has them, else formed here.
real substep_sum(real q, real r, real h, const real* sin_qt, int n_cached) {
  const int n_sub = substep_count(r, h);
  real sum = 0.0f;
  for (int l = 1; l <= n_sub; ++l) {
    const real t = static_cast<real>(l) * h;
    const real s = l <= n_cached ? sin_qt[l] : std::sin(q * t);
    sum += t * (r - t) * h * s / (r * r * r * q);
  }
  return sum;
}

// Kernel K(q, r) of the transformation letter, without the grid step. q, r > 0.
real kernel(char transform, real q, real r, real d_max) {
  const real x = q * r;
  switch (transform) {
    case 'B':
      return bessj0(x) / q;
    case 'C':
      return std::cos(x) / (q * q);
    case 'S': {
      const real amp = 3.0f * (std::sin(x) - x * std::cos(x)) / (x * x * x);
      return amp * amp;
    }
    case 'K':
      return substep_sum(q, r, d_max / 400.0f, nullptr, 0);
    default:
      return std::sin(x) / x;
  }
}

// Kernel of the extra (interparticle) columns: 'C', 'S', 'B' as above, Debye otherwise.
// At q·r = 0 the Debye and size kernels take their limit 1; the Bessel and cosine kernels,
// which diverge there, give 0.
real extra_kernel(char transform, real q, real r) {
  const bool at_origin = q * r == 0.0f;
  switch (transform) {
    case 'B':
    case 'C':
      return at_origin ? 0.0f : kernel(transform, q, r, 0.0f);
    case 'S':
      return at_origin ? 1.0f : kernel('S', q, r, 0.0f);
    default:
      return at_origin ? 1.0f : kernel('D', q, r, 0.0f);
  }
}

}  // namespace

bool trans(real* a, const real* q, const real* r, int n_pr, int ld, const TransSetup& setup) {
  const int n_data = setup.n_data;
  const int n_extra = setup.n_extra;
  if (n_pr < 2 || n_extra < 0 || n_pr + n_extra > cap::kMaxUnknown || ld < 1 ||
      n_data < 1 || n_data > ld || setup.n_added < 0 || setup.n_added > n_data) {
    return false;
  }
  const int n_main = n_data - setup.n_added;
  const real dr = r[2] - r[1];
  auto at = [a, ld](int i, int j) -> real& { return a[static_cast<long>(j) * ld + (i - 1)]; };
  const bool hard_spheres = setup.hs_eta > 0.0f;
  auto structure = [&setup, hard_spheres](real q_value) -> real {
    if (!hard_spheres) return 1.0f;
    return static_cast<real>(hard_sphere_structure_factor(
        static_cast<double>(q_value), static_cast<double>(setup.hs_diameter),
        static_cast<double>(setup.hs_eta)));
  };

  // Main block: the kernel times Δ; the background column (r = 0) and q = 0 rows get 0.1·Δ.
  if (setup.transform == 'K') {
    // The sub-step sines sin(q·l·h) depend only on the data point: form them once per row.
    const real h = setup.d_max / 400.0f;
    real sin_qt[kMaxSubsteps + 1];
    for (int i = 1; i <= n_main; ++i) {
      int n_cached = 0;
      if (q[i] != 0.0f) {
        for (int j = 1; j <= n_pr; ++j) n_cached = std::max(n_cached, substep_count(r[j], h));
        n_cached = std::min(n_cached, kMaxSubsteps);
        for (int l = 1; l <= n_cached; ++l) sin_qt[l] = std::sin(q[i] * (static_cast<real>(l) * h));
      }
      for (int j = 0; j <= n_pr; ++j) {
        if (q[i] == 0.0f || r[j] == 0.0f) {
          at(i, j) = 0.1f * dr;
        } else {
          at(i, j) = dr * substep_sum(q[i], r[j], h, sin_qt, n_cached);
        }
      }
    }
  } else {
    for (int j = 0; j <= n_pr; ++j) {
      for (int i = 1; i <= n_main; ++i) {
        if (q[i] == 0.0f || r[j] == 0.0f) {
          at(i, j) = 0.1f * dr;
        } else {
          at(i, j) = dr * kernel(setup.transform, q[i], r[j], setup.d_max);
        }
      }
    }
  }

  // The particles' interference multiplies their own intensity, not the background.
  if (hard_spheres && setup.c_smear == 0.0f) {
    for (int i = 1; i <= n_main; ++i) {
      const real s = structure(q[i]);
      for (int j = 1; j <= n_pr; ++j) at(i, j) *= s;
    }
  }

  // Slit smearing of the p(r) columns with the Debye kernel, whatever the letter:
  // a(i, j) = norm·(Σ_l w_l·g(√(q² + t_l²)·r) − ½ g(q r))·Δ, t_l = l·τ, trapezoid over the slit.
  if (setup.c_smear != 0.0f) {
    const real c = setup.c_smear;
    real weight[kSlitNodes + 1];
    real t2[kSlitNodes + 1];
    real norm;
    if (setup.smear_power == 6.0f) {
      const real tau = ((4.0f / c) / 15.0f) / 100.0f;
      real sum = 0.0f;
      for (int l = 0; l <= kSlitNodes; ++l) {
        const real t = static_cast<real>(l) * tau;
        const real t3 = t * t * t;
        weight[l] = std::exp(-c * c * (t3 * t3));
        t2[l] = t * t;
        sum += weight[l];
      }
      norm = 1.0f / (sum - 0.5f);
    } else {
      const real tau = (4.0f / c) / 100.0f;
      for (int l = 0; l <= kSlitNodes; ++l) {
        const real t = static_cast<real>(l) * tau;
        weight[l] = std::exp(-c * c * (t * t));
        t2[l] = t * t;
      }
      norm = (2.0f * c / 1.7724532f) * tau;  // 1.7724532 = √π
    }
    for (int i = 1; i <= n_data; ++i) {
      // |q| along the slit, √(q² + t_l²), the same for every r
      real q_slit[kSlitNodes + 1];
      const real q2 = q[i] * q[i];
      // the slit weights, times the structure factor along the slit when there is one
      real w_slit[kSlitNodes + 1];
      for (int l = 0; l <= kSlitNodes; ++l) {
        q_slit[l] = std::sqrt(q2 + t2[l]);
        w_slit[l] = hard_spheres ? weight[l] * structure(q_slit[l]) : weight[l];
      }
      const real s_centre = structure(q[i]);
      for (int j = 1; j <= n_pr; ++j) {
        real s = 0.0f;
        for (int l = 0; l <= kSlitNodes; ++l) {
          const real big_q = q_slit[l] * r[j];
          s += w_slit[l] * (big_q <= 1e-15f ? 1.0f : std::sin(big_q) / big_q);
        }
        const real qr = q[i] * r[j];
        const real h0 = s_centre * (qr <= 1e-15f ? 0.5f : 0.5f * std::sin(qr) / qr);
        at(i, j) = norm * (s - h0) * dr;
      }
    }
  }

  // Appended high-q rows constrain only the structure part.
  for (int j = 0; j <= n_pr; ++j) {
    for (int i = n_main + 1; i <= n_data; ++i) at(i, j) = 0.0f;
  }

  // Extra columns on the coarse grid, never smeared: Δx·K(q, r).
  if (n_extra > 0) {
    const real dx = r[n_pr + 2] - r[n_pr + 1];
    for (int j = n_pr + 1; j <= n_pr + n_extra; ++j) {
      for (int i = 1; i <= n_data; ++i) at(i, j) = dx * extra_kernel(setup.transform, q[i], r[j]);
    }
  }
  return true;
}

TransSetup trans_setup_of_state() {
  const AnalysisState& st = state();
  return TransSetup{st.data4.n_data,     st.data1.n_added, st.data1.n_extra,
                    st.data15.transform, st.data1.d_max,   st.data25.c_smear,
                    st.data25.smear_power};
}

bool trans(real* a, const real* q, const real* r, int n_pr, int ld) {
  const AnalysisState& st = state();
  TransSetup setup = trans_setup_of_state();
  if (hard_sphere_product_model(st)) {
    setup.hs_eta = st.data1.eta;
    setup.hs_diameter = hard_sphere_diameter(st.data1.d_max, n_pr);
  }
  return trans(a, q, r, n_pr, ld, setup);
}

real bessj0(real x) {
  const real ax = std::fabs(x);
  if (ax < 8.0f) {
    // Rational approximation in y = x², polynomials of degree five.
    const double y = static_cast<double>(x * x);
    const double num =
        57568490574.0 +
        y * (-13362590354.0 +
             y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double den =
        57568490411.0 +
        y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y * 1.0))));
    return static_cast<real>(num / den);
  }
  // Asymptotic form √(2/(π|x|))·(cos ξ·P1(y) − z·sin ξ·P2(y)), z = 8/|x|, y = z², ξ = |x| − π/4.
  const real z = 8.0f / ax;
  const double y = static_cast<double>(z * z);
  const real xi = ax - 0.7853982f;
  const double p1 =
      1.0 + y * (-0.1098628627e-2 + y * (0.2734510407e-4 + y * (-0.2073370639e-5 +
                                                                y * 0.2093887211e-6)));
  const double p2 =
      -0.1562499995e-1 +
      y * (0.1430488765e-3 + y * (-0.6911147651e-5 + y * (0.7621095161e-6 - y * 0.934935152e-7)));
  const double trig = static_cast<double>(std::cos(xi)) * p1 -
                      static_cast<double>(z) * static_cast<double>(std::sin(xi)) * p2;
  return static_cast<real>(static_cast<double>(std::sqrt(0.63661975f / ax)) * trig);
}
