// Singular value decomposition: small known cases, reconstruction and orthogonality on
// random matrices, eigenvalues of symmetric positive definite matrices against a
// double-precision Jacobi reference, refusal of bad input, and the good-parameter pairing.
#include "svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "jacobi_reference.h"

namespace {

// Tolerances are scaled by a size. For example, with n = 30 and entries up to 1, the
// reconstruction tolerance is 2e-5 · 30 · 1 = 6e-4.
constexpr double kTolFloat = 2e-5;  // relative, for results built from O(n) float operations

// Element (i, j) is stored at j·rows + i, so data.data() can be passed to svdcmp with rows as the
// leading dimension.
struct Matrix {
  int rows;
  int cols;
  std::vector<real> data;  // column-major, leading dimension = rows
  Matrix(int m, int n) : rows(m), cols(n), data(static_cast<size_t>(m) * n, 0.0f) {}
  real& operator()(int i, int j) { return data[static_cast<size_t>(j) * rows + i]; }
  real operator()(int i, int j) const { return data[static_cast<size_t>(j) * rows + i]; }
};

// A fixed seed makes each case give the same matrix on every run. Entries are uniform in [-1, 1).
Matrix random_matrix(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  Matrix a(m, n);
  for (real& x : a.data) x = uniform(gen);
  return a;
}

}  // namespace

// For a 1×1 matrix the singular value is |value|, and v is ±1. The product a·w·v must give back
// the signed input, so any sign is carried by a or v.
TEST(Svdcmp, OneByOneGivesTheMagnitudeAndASignInV) {
  for (real value : {3.5f, -2.25f}) {
    real a = value;
    real w = 0.0f;
    real v = 0.0f;
    ASSERT_EQ(svdcmp(&a, 1, 1, 1, 1, &w, &v), SvdStatus::converged);
    EXPECT_FLOAT_EQ(w, std::fabs(value));
    EXPECT_FLOAT_EQ(std::fabs(v), 1.0f);
    EXPECT_FLOAT_EQ(a * w * v, value);  // U·W·Vᵀ
  }
}

// w[i] is compared with |diagonal[i]| at the same index. This checks that svdcmp leaves a diagonal
// input's singular values in their original places and does not sort them.
TEST(Svdcmp, DiagonalMatrixKeepsTheOrderOfItsDiagonal) {
  const real diagonal[] = {3.0f, -1.0f, 5.0f, 0.5f, 2.0f};
  const int n = 5;
  Matrix a(n, n);
  for (int i = 0; i < n; ++i) a(i, i) = diagonal[i];
  real w[n];
  Matrix v(n, n);
  ASSERT_EQ(svdcmp(a.data.data(), n, n, n, n, w, v.data.data()), SvdStatus::converged);
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(w[i], std::fabs(diagonal[i])) << i;
}

TEST(Svdcmp, ReconstructsRandomMatricesWithOrthonormalFactors) {
  struct Case {
    int m;
    int n;
    int ld;  // leading dimension larger than the matrix, as the callers pass
  };
  // In {3, 3, 1000} the leading dimension is far above the row count. Rows m … ld−1 of each column
  // stay zero in a.
  const Case cases[] = {{7, 5, 7}, {30, 30, 40}, {60, 25, 64}, {3, 3, 1000}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.m << " x " << k.n << " ld " << k.ld);
    const Matrix original = random_matrix(k.m, k.n, static_cast<unsigned>(k.m * 31 + k.n));
    std::vector<real> a(static_cast<size_t>(k.ld) * k.n, 0.0f);
    for (int j = 0; j < k.n; ++j)
      for (int i = 0; i < k.m; ++i) a[static_cast<size_t>(j) * k.ld + i] = original(i, j);
    std::vector<real> w(k.n);
    std::vector<real> v(static_cast<size_t>(k.ld) * k.n);
    ASSERT_EQ(svdcmp(a.data(), k.m, k.n, k.ld, k.ld, w.data(), v.data()), SvdStatus::converged);
    // After the call, a holds U in place, and v uses the same leading dimension ld.
    auto U = [&](int i, int j) { return static_cast<double>(a[static_cast<size_t>(j) * k.ld + i]); };
    auto V = [&](int i, int j) { return static_cast<double>(v[static_cast<size_t>(j) * k.ld + i]); };

    // The largest entry's magnitude scales the reconstruction tolerance, together with the n terms
    // in each sum.
    double norm = 0.0;
    for (real x : original.data) norm = std::max(norm, std::fabs(static_cast<double>(x)));
    for (int i = 0; i < k.m; ++i) {
      for (int j = 0; j < k.n; ++j) {
        double sum = 0.0;
        for (int l = 0; l < k.n; ++l) sum += U(i, l) * w[l] * V(j, l);
        ASSERT_NEAR(sum, original(i, j), kTolFloat * k.n * norm) << i << ", " << j;
      }
    }
    // Every singular value must be non-negative. UᵀU is summed over the m rows and VᵀV over the n
    // rows, and both must be the identity.
    for (int p = 0; p < k.n; ++p) {
      EXPECT_GE(w[p], 0.0f);
      for (int q = 0; q < k.n; ++q) {
        double utu = 0.0, vtv = 0.0;
        for (int i = 0; i < k.m; ++i) utu += U(i, p) * U(i, q);
        for (int i = 0; i < k.n; ++i) vtv += V(i, p) * V(i, q);
        EXPECT_NEAR(utu, p == q ? 1.0 : 0.0, kTolFloat * k.m) << p << ", " << q;
        EXPECT_NEAR(vtv, p == q ? 1.0 : 0.0, kTolFloat * k.n) << p << ", " << q;
      }
    }
  }
}

TEST(Svdcmp, SingularValuesOfSymmetricPositiveDefiniteMatricesAreItsEigenvalues) {
  for (int n : {4, 20, 50}) {
    SCOPED_TRACE(n);
    // S = BᵀB + n·I, built in double and rounded once.
    const Matrix b = random_matrix(n, n, 1234u + static_cast<unsigned>(n));
    std::vector<double> s(static_cast<size_t>(n) * n);
    Matrix a(n, n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        double sum = i == j ? n : 0.0;
        for (int k = 0; k < n; ++k) sum += static_cast<double>(b(k, i)) * b(k, j);
        a(i, j) = static_cast<real>(sum);
        // The reference receives the float-rounded entries, so both methods work on the same
        // matrix.
        s[static_cast<size_t>(j) * n + i] = a(i, j);
      }
    }
    std::vector<double> expected = jacobi_eigenvalues(s, n);
    std::vector<real> w(n);
    Matrix v(n, n);
    ASSERT_EQ(svdcmp(a.data.data(), n, n, n, n, w.data(), v.data.data()), SvdStatus::converged);
    std::vector<double> got(w.begin(), w.end());
    // Both lists are sorted ascending because svdcmp returns the values in no stated order. The
    // tolerance is relative to the largest eigenvalue.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], expected[i], kTolFloat * expected.back()) << i;
  }
}

TEST(Svdcmp, RefusesNonFiniteInputAndBadSizesWithoutLooping) {
  const int n = 6;
  // One NaN or infinity at (2, 3) must give not_converged and must not loop.
  for (real bad : {NAN, INFINITY}) {
    Matrix a = random_matrix(n, n, 7u);
    a(2, 3) = bad;
    real w[n];
    Matrix v(n, n);
    EXPECT_EQ(svdcmp(a.data.data(), n, n, n, n, w, v.data.data()), SvdStatus::not_converged);
  }
  Matrix a = random_matrix(n, n, 8u);
  real w[n];
  Matrix v(n, n);
  // A leading dimension of n−1 below m rows, zero columns, and 1001 rows each give bad_size.
  EXPECT_EQ(svdcmp(a.data.data(), n, n, n - 1, n, w, v.data.data()), SvdStatus::bad_size);
  EXPECT_EQ(svdcmp(a.data.data(), n, 0, n, n, w, v.data.data()), SvdStatus::bad_size);
  EXPECT_EQ(svdcmp(a.data.data(), 1001, 2, 1001, 2, w, v.data.data()), SvdStatus::bad_size);
}

// The sum of λ/(α+λ) with α = 10 is 1000/1010 + 1/11 + 10/20 + 0.1/10.1 ≈ 1.591. Pairing each λ
// with its 1 + λ/α by descending rank gives this value whatever order either list is in.
TEST(GoodParameters, PairsValuesInDescendingOrderWhateverOrderTheyCameIn) {
  // Eigenvalues λ of G and 1 + λ/α of I + G/α, listed in different orders.
  const real alpha = 10.0f;
  const real w_g[] = {1000.0f, 1.0f, 10.0f, 0.1f};
  const real w_reg[] = {1.01f, 2.0f, 101.0f, 1.1f};
  double expected = 0.0;
  for (real lambda : w_g) expected += lambda / (alpha + lambda);
  EXPECT_NEAR(good_parameters(w_g, w_reg, 4, alpha), expected, 1e-5 * expected);
  // Both arrays must still hold their values as given.
  EXPECT_EQ(w_g[1], 1.0f);  // inputs untouched
  EXPECT_EQ(w_reg[0], 1.01f);
}
