// Transformation matrix: background column, q = 0 rows, appended rows, extra columns, the
// 'K' kernel cut-off, slit smearing against a direct quadrature of the slit integral, the
// hard-sphere structure factor on the p(r) columns, and J0 against the library's
// double-precision Bessel function.
#include "trans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "hard_sphere_structure.h"

namespace {

// Leading dimension of `g_a`: element (i, j) sits at `j * kLd + (i - 1)`, so every `n_data` passed
// to `trans` must stay at or below it; the refusal test passes 4 against five points on purpose.
constexpr int kLd = 1000;
// Relative tolerance for single-precision elements; tests scale it by the grid step, since each
// element carries that step as a factor.
constexpr double kTolFloat = 2e-6;

// Grid as `prior` lays it out: r(j) = jΔ, then the extra grid 6kΔ twice.
struct Grid {
  std::vector<real> r;
  // Sized `kMaxUnknown + 1` so index 0 stays free for the background column and `trans` can index
  // any unknown; e.g. n_pr = 20, n_extra = 20, d = 60 gives Δ = 3, r[20] = 60, r[21] = 18, r[30] =
  // 180 and r[31] = 18 again.
  Grid(int n_pr, int n_extra, real d) : r(cap::kMaxUnknown + 1, 0.0f) {
    const real dr = d / static_cast<real>(n_pr);
    for (int j = 1; j <= n_pr; ++j) r[j] = static_cast<real>(j) * dr;
    // Integer halving: for an odd `n_extra` the second run of the extra grid gets the one point
    // more.
    const int h = n_extra / 2;
    for (int k = 1; k <= h; ++k) r[n_pr + k] = static_cast<real>(6 * k) * dr;
    for (int k = 1; k <= n_extra - h; ++k) r[n_pr + h + k] = static_cast<real>(6 * k) * dr;
  }
};

// One-based like the matrix rows, with q[0] unused; e.g. q0 = 0.01, dq = 0.013 gives q[3] = 0.036.
std::vector<real> q_points(int n, real q0, real dq) {
  std::vector<real> q(n + 1, 0.0f);
  for (int i = 1; i <= n; ++i) q[i] = q0 + static_cast<real>(i - 1) * dq;
  return q;
}

// Only `n_data` rows, no appended rows or extra columns, the 'D' kernel, d_max 60 and a smearing
// constant of 0, which the tests treat as unsmeared.
TransSetup plain(int n_data) { return TransSetup{n_data, 0, 0, 'D', 60.0f, 0.0f, 0.0f}; }

// Shared by every test and overwritten by each `trans` call, so a test that compares two calls
// copies the first result out before the second.
std::vector<real> g_a(static_cast<size_t>(cap::kMaxUnknown + 1) * kLd);
// Row i is one-based and column j zero-based, with column 0 being the background.
real element(int i, int j) { return g_a[static_cast<size_t>(j) * kLd + (i - 1)]; }

// ∫₀^T w(t)·S(|q|)·sinc(|q|·r) dt / ∫₀^T w(t) dt, |q| = √(q² + t²), by composite Simpson in
// double; S = 1 unless a structure factor is given.
double slit_average(double q, double r, double c, int power, double t_max,
                    const std::function<double(double)>& structure = nullptr) {
  // Composite Simpson needs an even interval count; the weights run 1, 4, 2, …, 2, 4, 1.
  const int n = 20000;
  const double h = t_max / n;
  double num = 0.0, den = 0.0;
  for (int l = 0; l <= n; ++l) {
    const double t = l * h;
    // With power 2 this is a Gaussian in t; the tests pick t_max where c²·t^power reaches 100,
    // e.g. c = 40, t = 0.25.
    const double weight = std::exp(-c * c * std::pow(t, power));
    const double q_slit = std::sqrt(q * q + t * t);
    const double x = q_slit * r;
    const double simpson = (l == 0 || l == n) ? 1.0 : (l % 2 ? 4.0 : 2.0);
    const double s = structure ? structure(q_slit) : 1.0;
    // sinc is taken as its limit 1 at x = 0, which occurs for q = 0 at t = 0.
    num += simpson * weight * s * (x == 0.0 ? 1.0 : std::sin(x) / x);
    den += simpson * weight;
  }
  // Dividing by the summed weights cancels the h/3 factor and the profile's normalisation, so a
  // constant integrand returns itself.
  return num / den;
}

}  // namespace

TEST(Trans, DebyeMatrixHasTheBackgroundColumnAndSincElements) {
  const int n_pr = 40, n_data = 30;
  const Grid grid(n_pr, 0, 60.0f);
  const std::vector<real> q = q_points(n_data, 0.01f, 0.013f);
  ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, plain(n_data)));
  // Δ is read back from the single-precision grid rather than recomputed as 60/40, so expected
  // values share its rounding.
  const double dr = grid.r[2] - grid.r[1];
  for (int i = 1; i <= n_data; ++i) {
    // Here Δ = 60/40 = 1.5, so every row of the background column must read 0.15, whatever q is.
    EXPECT_FLOAT_EQ(element(i, 0), static_cast<real>(0.1 * dr)) << i;
    for (int j : {1, 7, n_pr}) {
      const double x = static_cast<double>(q[i]) * grid.r[j];
      EXPECT_NEAR(element(i, j), dr * std::sin(x) / x, kTolFloat * dr) << i << ", " << j;
    }
  }
}

TEST(Trans, ZeroScatteringVectorGivesTheBackgroundValueInTheWholeRow) {
  const int n_pr = 20;
  const Grid grid(n_pr, 0, 60.0f);
  std::vector<real> q = q_points(3, 0.0f, 0.05f);
  for (char letter : {'D', 'B', 'C', 'S', 'K'}) {
    TransSetup setup = plain(3);
    setup.transform = letter;
    ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
    // With Δ = 60/20 = 3 the q = 0 row must equal 0.1·Δ = 0.3 in every column, for all five kernel
    // letters.
    for (int j = 0; j <= n_pr; ++j) EXPECT_FLOAT_EQ(element(1, j), 0.1f * 3.0f) << letter << j;
    // Guards against a matrix that is 0.3 everywhere, which would pass the row check.
    EXPECT_NE(element(2, 5), 0.3f) << letter;
  }
}

TEST(Trans, AppendedRowsConstrainOnlyTheExtraColumns) {
  const int n_pr = 20, n_extra = 20, n_data = 12, n_added = 4;
  const Grid grid(n_pr, n_extra, 60.0f);
  std::vector<real> q = q_points(n_data, 0.02f, 0.03f);
  // The last n_added points repeat earlier q values: with n_data 12 and n_added 4, q[9…12] =
  // q[5…8].
  for (int i = n_data - n_added + 1; i <= n_data; ++i) q[i] = q[i - n_added];
  for (real c_smear : {0.0f, 20.0f}) {
    const TransSetup setup{n_data, n_added, n_extra, 'D', 60.0f, c_smear, 2.0f};
    ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
    const double dx = grid.r[n_pr + 2] - grid.r[n_pr + 1];
    // Confirms that the extra grid steps by 6Δ = 18 before Δx is used as the extra columns'
    // weight.
    EXPECT_NEAR(dx, 6.0 * (grid.r[2] - grid.r[1]), 1e-5);
    for (int i = n_data - n_added + 1; i <= n_data; ++i) {
      // Appended rows carry nothing in the background and p(r) columns.
      for (int j = 0; j <= n_pr; ++j) EXPECT_EQ(element(i, j), 0.0f) << i << ", " << j;
      for (int j = n_pr + 1; j <= n_pr + n_extra; ++j) {
        const double x = static_cast<double>(q[i]) * grid.r[j];
        // The unsmeared Debye form is expected for both c_smear values, so the smearing does not
        // reach the extra columns of appended rows.
        EXPECT_NEAR(element(i, j), dx * std::sin(x) / x, kTolFloat * dx) << i << ", " << j;
        // The appended row repeats the extra part of its original point.
        EXPECT_EQ(element(i, j), element(i - n_added, j));
      }
    }
  }
}

TEST(Trans, ExtraColumnsUseTheirLetterWhileSmearedColumnsStayDebye) {
  const int n_pr = 20, n_extra = 20, n_data = 6;
  const Grid grid(n_pr, n_extra, 60.0f);
  const std::vector<real> q = q_points(n_data, 0.02f, 0.05f);
  TransSetup debye{n_data, 0, n_extra, 'D', 60.0f, 15.0f, 2.0f};
  ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, debye));
  // Keeps columns 0…n_pr of the smeared 'D' result, because the 'C' call below overwrites `g_a`.
  const std::vector<real> smeared_debye(g_a.begin(), g_a.begin() + (n_pr + 1) * kLd);
  TransSetup cosine = debye;
  cosine.transform = 'C';
  ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, cosine));
  const double dx = grid.r[n_pr + 2] - grid.r[n_pr + 1];
  for (int i = 1; i <= n_data; ++i) {
    for (int j = 1; j <= n_pr; ++j) EXPECT_EQ(element(i, j), smeared_debye[j * kLd + i - 1]);
    // A stride of 5 visits columns 21, 26, 31 and 36, which covers both runs of the extra grid.
    for (int j = n_pr + 1; j <= n_pr + n_extra; j += 5) {
      const double qi = q[i];
      const double expected = dx * std::cos(qi * grid.r[j]) / (qi * qi);
      // The bound scales with Δx/q², the largest magnitude a cosine element of this form can
      // reach.
      EXPECT_NEAR(element(i, j), expected, 1e-5 * std::fabs(dx / (qi * qi))) << i << ", " << j;
    }
  }
}

TEST(Trans, SmearedDebyeKernelMatchesTheSlitIntegral) {
  const int n_pr = 30, n_data = 8;
  const Grid grid(n_pr, 0, 90.0f);
  const std::vector<real> q = q_points(n_data, 0.005f, 0.04f);
  struct Case {
    real c;
    real power;
    double t_max;     // end of the slit the quadrature covers
    double tolerance; // relative to the unsmeared value at r → 0 (Δ)
  };
  // Gaussian profile: integral to where the weight has vanished. Sixth-power profile: the
  // 101-node rule covers t ≤ 4/(15c) with its last node not halved, so allow its O(τ) error.
  const Case cases[] = {{10.0f, 2.0f, 1.0, 1e-4}, {40.0f, 2.0f, 0.25, 1e-4},
                        {10.0f, 6.0f, 4.0 / 150.0, 1e-2}, {0.05f, 6.0f, 4.0 / 0.75, 1e-2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "c " << k.c << " power " << k.power);
    // The slit profile's exponent is passed as a real here but as an int to `slit_average`, so
    // only whole powers are tested.
    const TransSetup setup{n_data, 0, 0, 'D', 90.0f, k.c, k.power};
    ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
    const double dr = grid.r[2] - grid.r[1];
    for (int i = 1; i <= n_data; ++i) {
      // Smearing leaves the background column at 0.1·Δ = 0.3 for Δ = 90/30.
      EXPECT_FLOAT_EQ(element(i, 0), static_cast<real>(0.1 * dr));
      for (int j : {1, 5, 12, n_pr}) {
        const double expected =
            dr * slit_average(q[i], grid.r[j], k.c, static_cast<int>(k.power), k.t_max);
        EXPECT_NEAR(element(i, j), expected, k.tolerance * dr) << i << ", " << j;
      }
    }
  }
}

// The hard-sphere structure factor multiplies the particle's intensity, and the slit averages
// that product; the flat background is not the particles' and keeps its column.
TEST(Trans, HardSphereStructureFactorMultipliesTheParticleColumnsOnly) {
  const int n_pr = 30, n_data = 12;
  const Grid grid(n_pr, 0, 70.0f);
  const std::vector<real> q = q_points(n_data, 0.006f, 0.02f);
  constexpr real kEta = 0.15f;
  constexpr real kDiameter = 70.0f;
  const auto structure = [](double qv) {
    return hard_sphere_structure_factor(qv, kDiameter, kEta);
  };
  // The grid spans the sphere diameter, 70, over 30 steps.
  const double dr = grid.r[2] - grid.r[1];
  for (real c_smear : {0.0f, 10.0f}) {
    SCOPED_TRACE(testing::Message() << "c_smear " << c_smear);
    TransSetup setup{n_data, 0, 0, 'D', kDiameter, c_smear, 2.0f};
    ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
    // Unstructured reference for the same q, grid and smearing, copied before the structure factor
    // is switched on.
    const std::vector<real> alone(g_a.begin(), g_a.begin() + (n_pr + 1) * kLd);
    setup.hs_eta = kEta;
    setup.hs_diameter = kDiameter;
    ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
    for (int i = 1; i <= n_data; ++i) {
      EXPECT_EQ(element(i, 0), alone[i - 1]) << "background column, point " << i;
      for (int j : {1, 7, 19, n_pr}) {
        const double expected =
            c_smear == 0.0f ? structure(q[i]) * alone[j * kLd + i - 1]
                            : dr * slit_average(q[i], grid.r[j], c_smear, 2, 1.0, structure);
        EXPECT_NEAR(element(i, j), expected, 2e-4 * dr) << i << ", " << j;
      }
    }
  }
}

TEST(Trans, SubstepKernelIsZeroBelowItsFirstSubstep) {
  // 'K': Σ t(r − t)·h·sin(qt)/(r³q) over t = h, 2h, … < r with h = d_max/400.
  const int n_pr = 500, n_data = 3;
  // Δ = 100/500 = 0.2 while h = 100/400 = 0.25, so column 1 lies below the first substep.
  const Grid grid(n_pr, 0, 100.0f);  // r(1) = 0.2 < h = 0.25
  const std::vector<real> q = q_points(n_data, 0.05f, 0.05f);
  TransSetup setup = plain(n_data);
  setup.transform = 'K';
  setup.d_max = 100.0f;
  ASSERT_TRUE(trans(g_a.data(), q.data(), grid.r.data(), n_pr, kLd, setup));
  const double dr = 0.2, h = 0.25;
  for (int i = 1; i <= n_data; ++i) {
    EXPECT_EQ(element(i, 1), 0.0f);
    for (int j : {2, 100, 500}) {
      const double r = grid.r[j];
      double sum = 0.0;
      // The 1e-9 keeps the floor from falling one short when r is an exact multiple of h; e.g. r =
      // 0.4 gives one term at t = 0.25, and r = 100 gives 400 terms, the last of them zero because
      // r − t = 0.
      for (int l = 1; l <= static_cast<int>(r / h + 1e-9); ++l) {
        const double t = l * h;
        sum += t * (r - t) * dr * h * std::sin(q[i] * t) / (r * r * r * q[i]);
      }
      EXPECT_NEAR(element(i, j), sum, 1e-4 * std::fabs(sum) + 1e-9) << i << ", " << j;
    }
  }
}

TEST(Trans, RefusesSizesBeyondItsMatrix) {
  const Grid grid(20, 0, 60.0f);
  const std::vector<real> q = q_points(5, 0.01f, 0.01f);
  // A leading dimension of 4 cannot hold five rows, so `trans` must return false.
  EXPECT_FALSE(trans(g_a.data(), q.data(), grid.r.data(), 20, 4, plain(5)));
  TransSetup too_many_unknowns = plain(5);
  // n_pr + kMaxUnknown unknowns exceed the grid and matrix capacity.
  too_many_unknowns.n_extra = cap::kMaxUnknown;
  EXPECT_FALSE(trans(g_a.data(), q.data(), grid.r.data(), 20, kLd, too_many_unknowns));
}

TEST(Bessj0, AgreesWithTheDoublePrecisionBesselFunction) {
  for (real x : {0.0f, 0.3f, 1.0f, 2.404826f, 5.0f, 7.99f, 8.0f, 8.01f, 12.5f, 30.0f, 100.0f,
                 -3.0f, -20.0f}) {
    // J0 is even, so the reference takes |x|; the points bracket 8 closely and include J0's first
    // zero near 2.404826.
    const double expected = std::cyl_bessel_j(0.0, std::fabs(static_cast<double>(x)));
    EXPECT_NEAR(bessj0(x), expected, 5e-7) << x;
  }
}
