// Singular value decomposition by Householder bidiagonalisation with scaling, accumulation
// of the right- and left-hand transformations, and implicit-shift QR diagonalisation from
// the last singular value to the first. Column-major, 0-based, single precision.
// Differs from the textbook routine: the hypotenuse is √(a² + b²) as it stands, the values
// are left unsorted, and the QR sweeps per value are bounded only far beyond what finite
// input needs (non-finite input is refused up front).
#include "svd.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Sweeps allowed per singular value; finite input needs a handful.
constexpr int kMaxSweeps = 1000;

real hypotenuse(real a, real b) { return std::sqrt(a * a + b * b); }

// |a| with the sign of b (+|a| for b = ±0).
real with_sign(real a, real b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

// The decomposition; kVectors false leaves out everything that only builds U and V (their
// accumulation and the rotations applied to them). The singular values never depend on U
// or V, so both forms give them bit for bit alike.
template <bool kVectors>
SvdStatus decompose(real* a, int m, int n, int mp, int np, real* w, real* v) {
  if (m < 1 || n < 1 || m > cap::kMaxUnknown || n > cap::kMaxUnknown || m > mp ||
      (kVectors && n > np)) {
    return SvdStatus::bad_size;
  }
  auto A = [a, mp](int i, int j) -> real& { return a[static_cast<long>(j) * mp + i]; };
  auto V = [v, np](int i, int j) -> real& { return v[static_cast<long>(j) * np + i]; };

  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      if (!std::isfinite(A(i, j))) return SvdStatus::not_converged;
    }
  }

  real rv1[cap::kMaxUnknown];  // super-diagonal of the bidiagonal form
  real g = 0.0f;
  real scale = 0.0f;
  real anorm = 0.0f;
  int l = 0;

  // Householder reduction to bidiagonal form.
  for (int i = 0; i < n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = 0.0f;
    real s = 0.0f;
    scale = 0.0f;
    if (i < m) {
      for (int k = i; k < m; ++k) scale += std::fabs(A(k, i));
      if (scale != 0.0f) {
        for (int k = i; k < m; ++k) {
          A(k, i) /= scale;
          s += A(k, i) * A(k, i);
        }
        const real f = A(i, i);
        g = -with_sign(std::sqrt(s), f);
        const real h = f * g - s;
        A(i, i) = f - g;
        for (int j = l; j < n; ++j) {
          s = 0.0f;
          for (int k = i; k < m; ++k) s += A(k, i) * A(k, j);
          const real fj = s / h;
          for (int k = i; k < m; ++k) A(k, j) += fj * A(k, i);
        }
        for (int k = i; k < m; ++k) A(k, i) *= scale;
      }
    }
    w[i] = scale * g;
    g = 0.0f;
    s = 0.0f;
    scale = 0.0f;
    if (i < m && i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0.0f) {
        for (int k = l; k < n; ++k) {
          A(i, k) /= scale;
          s += A(i, k) * A(i, k);
        }
        const real f = A(i, l);
        g = -with_sign(std::sqrt(s), f);
        const real h = f * g - s;
        A(i, l) = f - g;
        for (int k = l; k < n; ++k) rv1[k] = A(i, k) / h;
        for (int j = l; j < m; ++j) {
          s = 0.0f;
          for (int k = l; k < n; ++k) s += A(j, k) * A(i, k);
          for (int k = l; k < n; ++k) A(j, k) += s * rv1[k];
        }
        for (int k = l; k < n; ++k) A(i, k) *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }

  // Accumulation of the right-hand transformations into V.
  for (int i = n - 1; kVectors && i >= 0; --i) {
    if (i < n - 1) {
      if (g != 0.0f) {
        // Double division avoids a possible underflow.
        for (int j = l; j < n; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
        for (int j = l; j < n; ++j) {
          real s = 0.0f;
          for (int k = l; k < n; ++k) s += A(i, k) * V(k, j);
          for (int k = l; k < n; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (int j = l; j < n; ++j) {
        V(i, j) = 0.0f;
        V(j, i) = 0.0f;
      }
    }
    V(i, i) = 1.0f;
    g = rv1[i];
    l = i;
  }

  // Accumulation of the left-hand transformations into U (in a).
  for (int i = std::min(m, n) - 1; kVectors && i >= 0; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j < n; ++j) A(i, j) = 0.0f;
    if (g != 0.0f) {
      g = 1.0f / g;
      for (int j = l; j < n; ++j) {
        real s = 0.0f;
        for (int k = l; k < m; ++k) s += A(k, i) * A(k, j);
        const real f = (s / A(i, i)) * g;
        for (int k = i; k < m; ++k) A(k, j) += f * A(k, i);
      }
      for (int j = i; j < m; ++j) A(j, i) *= g;
    } else {
      for (int j = i; j < m; ++j) A(j, i) = 0.0f;
    }
    A(i, i) += 1.0f;
  }

  // Diagonalisation of the bidiagonal form: implicit-shift QR sweeps, last value first.
  for (int k = n - 1; k >= 0; --k) {
    for (int sweep = 1;; ++sweep) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        // rv1[0] is always zero, so l = 0 ends the search.
        if (l == 0 || std::fabs(rv1[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (cancel) {
        // w[nm] is negligible: cancel rv1[l] by rotations from the left.
        real c = 0.0f;
        real s = 1.0f;
        for (int i = l; i <= k; ++i) {
          const real f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          real h = hypotenuse(f, g);
          w[i] = h;
          h = 1.0f / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; kVectors && j < m; ++j) {
            const real y = A(j, nm);
            const real z = A(j, i);
            A(j, nm) = y * c + z * s;
            A(j, i) = z * c - y * s;
          }
        }
      }
      real z = w[k];
      if (l == k) {
        // Converged: make the singular value non-negative.
        if (z < 0.0f) {
          w[k] = -z;
          for (int j = 0; kVectors && j < n; ++j) V(j, k) = -V(j, k);
        }
        break;
      }
      if (sweep >= kMaxSweeps) return SvdStatus::not_converged;

      // Shift from the bottom 2 × 2 minor.
      real x = w[l];
      nm = k - 1;
      real y = w[nm];
      g = rv1[nm];
      real h = rv1[k];
      real f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0f * h * y);
      g = hypotenuse(f, 1.0f);
      f = ((x - z) * (x + z) + h * ((y / (f + with_sign(g, f))) - h)) / x;

      // Next QR transformation.
      real c = 1.0f;
      real s = 1.0f;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = hypotenuse(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 0; kVectors && jj < n; ++jj) {
          x = V(jj, j);
          z = V(jj, i);
          V(jj, j) = x * c + z * s;
          V(jj, i) = z * c - x * s;
        }
        z = hypotenuse(f, h);
        w[j] = z;
        if (z != 0.0f) {
          z = 1.0f / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 0; kVectors && jj < m; ++jj) {
          y = A(jj, j);
          z = A(jj, i);
          A(jj, j) = y * c + z * s;
          A(jj, i) = z * c - y * s;
        }
      }
      rv1[l] = 0.0f;
      rv1[k] = f;
      w[k] = x;
    }
  }
  return SvdStatus::converged;
}

}  // namespace

SvdStatus svdcmp(real* a, int m, int n, int mp, int np, real* w, real* v) {
  return decompose<true>(a, m, n, mp, np, w, v);
}

SvdStatus singular_values(real* a, int m, int n, int mp, real* w) {
  return decompose<false>(a, m, n, mp, 0, w, nullptr);
}

real good_parameters(const real* w_g, const real* w_reg, int n, real alpha) {
  if (n < 1 || n > cap::kMaxUnknown) return 0.0f;
  real g_sorted[cap::kMaxUnknown];
  real reg_sorted[cap::kMaxUnknown];
  std::copy(w_g, w_g + n, g_sorted);
  std::copy(w_reg, w_reg + n, reg_sorted);
  std::sort(g_sorted, g_sorted + n, std::greater<real>());
  std::sort(reg_sorted, reg_sorted + n, std::greater<real>());
  // Σ λ_i / (α·(1 + λ_i/α)) = Σ λ_i/(α + λ_i), eigenvalue by eigenvalue
  real sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += g_sorted[i] / (alpha * reg_sorted[i]);
  return sum;
}
