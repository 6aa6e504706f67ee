// Singular value decomposition a = U·diag(w)·Vᵀ by Householder bidiagonalisation and
// implicit-shift QR (Golub–Reinsch). Column-major, 0-based: element (i, j) at a[j·mp + i].
// The evidence uses it for the eigenvalues of symmetric positive semi-definite matrices.
#pragma once

#include "state.h"

enum class SvdStatus {
  converged,     // every singular value passed the splitting test
  bad_size,      // m, n outside 1 … 1000 or larger than mp / np: nothing was done
  not_converged  // the QR sweeps of some value hit their bound (non-finite input)
};

// Decomposes the m × n matrix a (m, n ≤ 1000) in place.
//   a   in: the matrix, leading dimension mp; out: U (m × n, orthonormal columns)
//   w   out, w[0 … n−1]: the singular values, all ≥ 0, NOT sorted: they come in the order
//       the diagonalisation leaves them (a diagonal matrix keeps its own order)
//   v   out, V (n × n, not Vᵀ), leading dimension np
// Finite input always converges. Sweeps are bounded (far beyond what finite input needs),
// so NaN or infinity ends with not_converged instead of looping.
SvdStatus svdcmp(real* a, int m, int n, int mp, int np, real* w, real* v);

// The singular values alone, bit for bit those of svdcmp (U and V are never built, which
// saves most of the work). a is overwritten with intermediate values; w as above.
SvdStatus singular_values(real* a, int m, int n, int mp, real* w);

// Number of good parameters Σ λ_i/(α + λ_i) from the singular values of G (w_g) and of
// I + G/α (w_reg), both symmetric with the same eigenvectors: the i-th largest value of one
// belongs to the i-th largest of the other, so both are paired in descending order rather
// than by index (svdcmp's order differs between the two). Returns Σ w_g(i)/(α·w_reg(i)).
//   n ≤ 1000; the arrays are not changed.
real good_parameters(const real* w_g, const real* w_reg, int n, real alpha);
