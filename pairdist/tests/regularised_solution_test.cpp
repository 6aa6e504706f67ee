// Regularised solution on the bundled sphere curve (R = 30, true diameter 60): convergence,
// fit and p(r) against the known answer, the fast sweep against the reference sweep, the
// sweep limits, the gradient guards, and the good-parameter count built on its normal matrix.
#include "regularised_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hard_sphere_structure.h"
#include "jacobi_reference.h"
#include "svd.h"

namespace {

const std::string kCurve = std::string(PAIRDIST_EXAMPLES) + "/dev_sphere_R30.dat";
const std::string kTruth = std::string(PAIRDIST_EXAMPLES) + "/dev_sphere_R30.truth.json";

// The curve as the driver hands it over: 1-based arrays, variances instead of sd; with
// `append_high_q` the points at q ≥ q_max/1.6 are repeated with zero intensity.
struct Curve {
  std::vector<real> q{0.0f};
  std::vector<real> y{0.0f};
  std::vector<real> var{0.0f};
  int n_added = 0;
  int n_data() const { return static_cast<int>(q.size()) - 1; }
};

Curve load_curve(bool append_high_q = false, const std::string& path = kCurve) {
  Curve c;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    real q, y, sd;
    if (!(fields >> q >> y >> sd)) continue;
    c.q.push_back(q);
    c.y.push_back(y);
    c.var.push_back(sd * sd);
  }
  if (append_high_q) {
    const int n = c.n_data();
    for (int i = 1; i <= n; ++i) {
      if (c.q[i] >= c.q[n] / 1.6f) ++c.n_added;
    }
    for (int i = n - c.n_added + 1; i <= n; ++i) {
      c.q.push_back(c.q[i]);
      c.var.push_back(c.var[i]);
      c.y.push_back(0.0f);
    }
  }
  return c;
}

// Numbers of the JSON array that follows `key` (after `from`, when given) in the truth file.
std::vector<double> json_array(const std::string& text, const std::string& key,
                               const std::string& from = "") {
  size_t pos = from.empty() ? 0 : text.find("\"" + from + "\"");
  pos = text.find("\"" + key + "\"", pos);
  const size_t open = text.find('[', pos);
  const size_t close = text.find(']', open);
  std::string body = text.substr(open + 1, close - open - 1);
  std::replace(body.begin(), body.end(), ',', ' ');
  std::istringstream numbers(body);
  std::vector<double> out;
  double x;
  while (numbers >> x) out.push_back(x);
  return out;
}

RegularisedProblem sphere_problem(const Curve& c, real d, real log_alpha, int n_pr = 50) {
  RegularisedProblem p{};
  p.d = d;
  p.alpha = std::exp(log_alpha);
  p.eta = 1e-8f;
  p.axratio = 1.0f;
  p.n_pr = n_pr;
  p.n_extra = 0;
  p.transform = 'D';
  p.prior_mode = 'O';
  p.nfit = 3;
  p.maxit_steps = 0;
  p.background = false;
  p.n_data = c.n_data();
  p.n_added = c.n_added;
  p.q = c.q.data();
  p.y = c.y.data();
  p.var = c.var.data();
  return p;
}

// Outputs of one run, in static storage like the program's own.
struct Run {
  real f[cap::kFSize];
  real m[cap::kMaxUnknown + 1];
  real w[cap::kMaxUnknown + 1];
  real r[cap::kMaxUnknown + 1];
  RegularisedResult result;
};

RegularisedWork g_work;
Run g_run;
Run g_other;

RegularisedEnd solve(const RegularisedProblem& p, Run& run = g_run) {
  return regularised_solution(p, g_work, run.f, run.m, run.w, run.r, run.result);
}

constexpr double kPi = 3.14159265358979;

}  // namespace

TEST(RegularisedSolution, MatchesTheIndependentModelAtTheTrueDiameter) {
  // Reference row of an independent model: 489 sweeps, χ²/N 5.0302, check 0.9990, α·S ≈ −2e2.
  const Curve c = load_curve();
  const RegularisedProblem p = sphere_problem(c, 60.0f, 17.0f);
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  const RegularisedResult& res = g_run.result;
  EXPECT_NEAR(res.n_it, 489, 2);
  EXPECT_NEAR(res.chi2_red, 5.0302, 5.0302 * 1e-3);
  EXPECT_GE(res.check, res.conv_threshold);
  EXPECT_FLOAT_EQ(res.conv_threshold, 0.999f);
  EXPECT_NEAR(p.alpha * res.S, -214.0, 10.0);
  EXPECT_NEAR(res.chi2, res.chi2_red * 120.0, 1e-3);
}

TEST(RegularisedSolution, ConvergesToTheTruePairDistributionAtASensibleAlpha) {
  const Curve c = load_curve();
  RegularisedProblem p = sphere_problem(c, 56.74f, 16.5f);
  p.maxit_steps = 5;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  const RegularisedResult& res = g_run.result;
  EXPECT_GE(res.check, res.conv_threshold);
  EXPECT_LT(res.n_it, 2000);
  EXPECT_NEAR(res.chi2_red, 1.0, 0.15);

  // The fit's p(r) is 4π times the true one (I(q) = 4π ∫ p(r) sin(qr)/(qr) dr).
  std::ifstream in(kTruth);
  const std::string truth((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<double> r_true = json_array(truth, "r", "pr_true");
  const std::vector<double> p_true = json_array(truth, "p", "pr_true");
  ASSERT_EQ(r_true.size(), p_true.size());
  ASSERT_GT(r_true.size(), 10u);
  auto true_at = [&](double r) {
    if (r >= r_true.back()) return 0.0;
    const auto hi = std::upper_bound(r_true.begin(), r_true.end(), r) - r_true.begin();
    const double t = (r - r_true[hi - 1]) / (r_true[hi] - r_true[hi - 1]);
    return 4.0 * kPi * ((1.0 - t) * p_true[hi - 1] + t * p_true[hi]);
  };
  double sxy = 0.0, sxx = 0.0, syy = 0.0, sx = 0.0, sy = 0.0, area = 0.0;
  const int n = p.n_pr;
  for (int j = 1; j <= n; ++j) {
    const double x = g_run.f[j];
    const double y = true_at(g_run.r[j]);
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
    area += x * (g_run.r[2] - g_run.r[1]);
  }
  const double cov = sxy - sx * sy / n;
  const double correlation = cov / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
  EXPECT_GT(correlation, 0.99);
  EXPECT_NEAR(area, 0.17734, 0.17734 * 0.02);  // I(0) of the curve
}

TEST(RegularisedSolution, FastSweepAgreesWithFreshSums) {
  // Converged and limit-bound cases: the kept-current b·f must not move the solution
  // beyond float rounding.
  const Curve c = load_curve(true);
  struct Case {
    const char* name;
    real log_alpha;
    int n_extra;
  };
  const Case cases[] = {{"converged", 17.0f, 0}, {"at the limit", 14.0f, 0}, {"interparticle", 15.0f, 50}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RegularisedProblem p = sphere_problem(c, 60.0f, k.log_alpha);
    if (k.n_extra == 0) {
      p.n_data = c.n_data() - c.n_added;
      p.n_added = 0;
    } else {
      p.n_extra = k.n_extra;
      p.eta = 0.01f;
      p.nfit = 4;
    }
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    ASSERT_EQ(regularised_solution_reference(p, g_work, g_other.f, g_other.m, g_other.w, g_other.r,
                                             g_other.result),
              RegularisedEnd::normal);
    EXPECT_NEAR(g_run.result.n_it, g_other.result.n_it, 2);
    EXPECT_NEAR(g_run.result.chi2_red, g_other.result.chi2_red, 1e-3 * g_other.result.chi2_red);
    real f_max = 0.0f;
    real diff_max = 0.0f;
    for (int j = 1; j <= g_run.result.n_unknowns; ++j) {
      f_max = std::max(f_max, std::fabs(g_other.f[j]));
      diff_max = std::max(diff_max, std::fabs(g_run.f[j] - g_other.f[j]));
    }
    EXPECT_LT(diff_max, 1e-3f * f_max);
  }
}

TEST(RegularisedSolution, SweepLimitFollowsGridSizeOuterIterationsAndPriorMode) {
  // ln α = 6 never converges, so every run ends at its limit.
  const Curve c = load_curve();
  struct Case {
    int n_pr;
    int maxit_steps;
    char prior_mode;
    int limit;
  };
  const Case cases[] = {
      {59, 0, 'O', 1000}, {60, 0, 'O', 500},  {79, 1, 'O', 700},  {80, 0, 'O', 1000},
      {50, 3, 'O', 1600}, {50, 35, 'O', 2000}, {50, 0, 'M', 700}, {70, 0, 'Q', 350},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "n_pr " << k.n_pr << " maxit " << k.maxit_steps << " mode "
                                    << k.prior_mode);
    RegularisedProblem p = sphere_problem(c, 60.0f, 6.0f, k.n_pr);
    p.maxit_steps = k.maxit_steps;
    p.prior_mode = k.prior_mode;
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    EXPECT_EQ(g_run.result.n_it, k.limit);
    EXPECT_LT(g_run.result.check, g_run.result.conv_threshold);
  }
}

TEST(RegularisedSolution, EllipsoidPriorConvergesWithTheLowerThreshold) {
  const Curve c = load_curve();
  RegularisedProblem p = sphere_problem(c, 60.0f, 17.0f);
  p.prior_mode = 'M';
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_FLOAT_EQ(g_run.result.conv_threshold, 0.99f);
  EXPECT_GE(g_run.result.check, 0.99f);
  EXPECT_LT(g_run.result.n_it, 700);
  // The sphere's own shape as prior: the fit is as good as the noise allows.
  EXPECT_NEAR(g_run.result.chi2_red, 1.0f, 0.1f);
  for (int j = 1; j <= p.n_pr; ++j) EXPECT_GT(g_run.m[j], 0.0f) << j;
}

TEST(RegularisedSolution, EntropyRegulariserKeepsPairDistributionPositive) {
  const Curve c = load_curve();
  RegularisedProblem p = sphere_problem(c, 60.0f, 12.0f);
  p.prior_mode = 'Q';
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_NEAR(g_run.result.chi2_red, 1.0f, 0.1f);
  EXPECT_TRUE(std::isfinite(g_run.result.check));
  EXPECT_TRUE(std::isfinite(g_run.result.S));
  EXPECT_LE(g_run.result.S, 0.0f);  // f − m − f ln(f/m) ≤ 0
  for (int j = 1; j <= p.n_pr; ++j) EXPECT_GT(g_run.f[j], 0.0f) << j;
}

TEST(RegularisedSolution, EntropyRegulariserLeavesNegativeInterparticlePriorsQuadratic) {
  // The excluded-volume prior is negative, where the entropy has no meaning.
  const Curve c = load_curve(true);
  RegularisedProblem p = sphere_problem(c, 60.0f, 12.0f);
  p.prior_mode = 'Q';
  p.n_extra = p.n_pr;
  p.eta = 0.02f;
  p.nfit = 4;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  for (int j = 0; j <= g_run.result.n_unknowns; ++j) ASSERT_TRUE(std::isfinite(g_run.f[j])) << j;
  EXPECT_TRUE(std::isfinite(g_run.result.check));
}

TEST(RegularisedSolution, BackgroundIsSolvedOnlyWhenSwitchedOn) {
  // A flat offset added to the data is picked up by the background unknown f(0).
  Curve c = load_curve();
  RegularisedProblem p = sphere_problem(c, 60.0f, 17.0f);
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_EQ(g_run.f[0], 0.0f);
  for (int j = 0; j <= p.n_pr; ++j) EXPECT_EQ(g_work.b[0][j], 0.0f);

  const real offset = 0.01f;
  for (size_t i = 1; i < c.y.size(); ++i) c.y[i] += offset;
  p = sphere_problem(c, 60.0f, 17.0f);
  p.background = true;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_EQ(g_run.result.first, 0);
  const real background_level = 0.1f * (g_run.r[2] - g_run.r[1]) * g_run.f[0];
  EXPECT_NEAR(background_level, offset, 0.2f * offset);
}

TEST(RegularisedSolution, InterparticleUnknownsStayFinite) {
  const Curve c = load_curve(true);
  RegularisedProblem p = sphere_problem(c, 60.0f, 16.0f);
  p.n_extra = p.n_pr;
  p.eta = 0.02f;
  p.nfit = 4;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_EQ(g_run.result.n_unknowns, 100);
  for (int j = 0; j <= 100; ++j) ASSERT_TRUE(std::isfinite(g_run.f[j])) << j;
  // Excluded-volume unknowns keep their weight and the extra grid steps by 6Δ.
  EXPECT_FLOAT_EQ(g_run.w[51], 1e-4f);
  EXPECT_NEAR(g_run.r[52] - g_run.r[51], 6.0f * (g_run.r[2] - g_run.r[1]), 1e-4f);
  EXPECT_LT(g_run.result.chi2_red, 5.0f);
}

TEST(RegularisedSolution, GradientGuardEndsARunWithoutSignal) {
  // Zero intensities without positivity: prior, solution and both gradients stay zero.
  Curve c = load_curve();
  for (size_t i = 1; i < c.y.size(); ++i) c.y[i] = 0.0f;
  RegularisedProblem p = sphere_problem(c, 60.0f, 17.0f);
  p.transform = 'N';
  ASSERT_EQ(solve(p), RegularisedEnd::gradient_guard);
  EXPECT_EQ(g_run.result.n_it, 2);
  EXPECT_TRUE(std::isfinite(g_run.result.guard_value));
  EXPECT_GE(g_run.result.guard_value, 1e15f);
}

TEST(RegularisedSolution, RefusesInputOutsideItsCapacities) {
  const Curve c = load_curve();
  struct Case {
    const char* name;
    void (*spoil)(RegularisedProblem&);
  };
  const Case cases[] = {
      {"too many p(r) points", [](RegularisedProblem& p) { p.n_pr = cap::kMaxPr + 1; }},
      {"extra count not 0 or n_pr", [](RegularisedProblem& p) { p.n_extra = 7; }},
      {"too many data points", [](RegularisedProblem& p) { p.n_data = cap::kMaxData + 1; }},
      {"zero alpha", [](RegularisedProblem& p) { p.alpha = 0.0f; }},
      {"infinite alpha", [](RegularisedProblem& p) { p.alpha = INFINITY; }},
      {"negative diameter", [](RegularisedProblem& p) { p.d = -60.0f; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RegularisedProblem p = sphere_problem(c, 60.0f, 17.0f);
    k.spoil(p);
    EXPECT_EQ(solve(p), RegularisedEnd::bad_input);
  }
}

TEST(GoodParameters, PairsEigenvaluesOfTheEvidenceMatricesOnRealCases) {
  // G(j, i) = √f(j)·√f(i)·b(j, i) and I + G/α share their eigenvectors; the count
  // Σ λ/(α + λ) needs each eigenvalue of one with the matching one of the other. The
  // decomposition returns the two sets in different orders once α is small.
  const Curve c = load_curve();
  static real g[cap::kMaxUnknown * cap::kMaxUnknown];
  static real g_reg[cap::kMaxUnknown * cap::kMaxUnknown];
  static real v[cap::kMaxUnknown * cap::kMaxUnknown];
  int order_differs = 0;
  for (real log_alpha : {6.0f, 7.0f, 8.0f, 10.0f, 12.0f, 14.0f, 17.0f}) {
    SCOPED_TRACE(log_alpha);
    const RegularisedProblem p = sphere_problem(c, 60.0f, log_alpha);
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    const int n = p.n_pr;
    const real alpha = p.alpha;
    std::vector<double> g_double(static_cast<size_t>(n) * n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        const real gij = std::sqrt(std::fabs(g_run.f[j])) * std::sqrt(std::fabs(g_run.f[i])) *
                         g_work.b[i][j];
        g[(i - 1) * n + (j - 1)] = gij;
        g_reg[(i - 1) * n + (j - 1)] = gij / alpha + (i == j ? 1.0f : 0.0f);
        g_double[(i - 1) * n + (j - 1)] = std::sqrt(std::fabs(static_cast<double>(g_run.f[j]))) *
                                          std::sqrt(std::fabs(static_cast<double>(g_run.f[i]))) *
                                          g_work.b[i][j];
      }
    }
    real w_g[cap::kMaxUnknown];
    real w_reg[cap::kMaxUnknown];
    ASSERT_EQ(svdcmp(g, n, n, n, n, w_g, v), SvdStatus::converged);
    ASSERT_EQ(svdcmp(g_reg, n, n, n, n, w_reg, v), SvdStatus::converged);

    double by_index = 0.0;
    for (int i = 0; i < n; ++i) by_index += w_g[i] / (static_cast<double>(alpha) * w_reg[i]);
    const double paired = good_parameters(w_g, w_reg, n, alpha);
    if (std::fabs(by_index - paired) > 0.05 * paired) ++order_differs;

    // Reference: exact eigenvalues of the same G. Float decompositions resolve the small
    // eigenvalues only to about 6e-8·‖G‖, which biases any count upwards at small α, so
    // the comparison is made where that noise is small against α.
    if (log_alpha >= 10.0f) {
      double expected = 0.0;
      for (double lambda : jacobi_eigenvalues(g_double, n)) expected += lambda / (alpha + lambda);
      EXPECT_NEAR(paired, expected, 0.02 * expected);
    }
  }
  EXPECT_GT(order_differs, 0) << "no case shows the order difference";
}

// The converged solver on the same curve: cases of prior and background, each solved at a
// fixed diameter and log(alpha) where the sweeps run into their limit.
TEST(ConvergedSolution, SettlesWithCheckAboveTheThresholdWhereTheSweepsStopAtTheirLimit) {
  const Curve c = load_curve();
  struct Case {
    const char* name;
    char prior_mode;
    bool background;
  };
  const Case cases[] = {{"smoothness", 'O', false},
                        {"smoothness, background", 'O', true},
                        {"ellipsoid", 'M', false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RegularisedProblem p = sphere_problem(c, 60.0f, 14.0f);
    p.prior_mode = k.prior_mode;
    p.background = k.background;
    if (k.prior_mode == 'O') {
      // The sweeps stop at their limit L = 1000 short of the threshold.
      p.solver = SolverMode::classic;
      ASSERT_EQ(solve(p), RegularisedEnd::normal);
      EXPECT_EQ(g_run.result.n_it, 1000);
      EXPECT_LT(g_run.result.check, g_run.result.conv_threshold);
    }
    p.solver = SolverMode::converged;
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    const RegularisedResult& res = g_run.result;
    EXPECT_TRUE(res.in_double);
    EXPECT_TRUE(res.settled);
    EXPECT_EQ(res.n_it, res.fixed_point_steps);
    EXPECT_LT(res.n_it, 100);
    EXPECT_GE(res.check, res.conv_threshold);
    EXPECT_GT(res.check_double, 1.0 - 1e-6);
    EXPECT_NEAR(res.chi2_double / c.n_data(), res.chi2_red, 1e-6 * res.chi2_red);
    // The single-precision solution handed on is the double one, rounded.
    const FixedPointWork& fp = g_work.fixed_point;
    const int first = res.first;
    double largest = 0.0;
    for (int j = 1; j <= p.n_pr; ++j) largest = std::max(largest, std::fabs(fp.f(j - first)));
    for (int j = 1; j <= p.n_pr; ++j) {
      const double fixed = fp.f(j - first);
      EXPECT_NEAR(g_run.f[j], fixed, 1e-7 * largest) << j;
    }
  }
}

TEST(ConvergedSolution, BackgroundUnknownRecoversAKnownFlatBackground) {
  // A noise-free sphere curve (R = 30, I(0) = 0.17734) plus a flat background, out to
  // q = 2 where the background outweighs the particle (a shorter range lets p(r) near r = 0
  // stand in for much of it), with sd of 1 % plus a constant.
  Curve c;
  const double radius = 30.0;
  const double i0 = 0.17734;
  const double flat = 2e-4;
  for (int i = 1; i <= 200; ++i) {
    const double q = 0.01 * i;
    const double x = q * radius;
    const double amplitude = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
    const double intensity = i0 * amplitude * amplitude + flat;
    const double sd = 0.01 * intensity + 2e-5;
    c.q.push_back(static_cast<real>(q));
    c.y.push_back(static_cast<real>(intensity));
    c.var.push_back(static_cast<real>(sd * sd));
  }
  // The background column of the transformation holds 0.1·Δr: the level is 0.1·Δr·f(0).
  auto level = [] { return 0.1 * (g_run.r[2] - g_run.r[1]) * g_run.f[0]; };
  RegularisedProblem p = sphere_problem(c, 60.0f, 12.0f);
  p.background = true;
  p.maxit_steps = 30;
  p.solver = SolverMode::converged;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  ASSERT_TRUE(g_run.result.settled);
  EXPECT_LT(g_run.result.chi2_red, 0.05);
  EXPECT_NEAR(level(), flat, 0.1 * flat);
  const double converged_level = level();

  // With a background the converged solver's prior is the neighbour average of p(r)/r², which
  // keeps the level within 1 % here; the classic sweeps (plain neighbour average, settling
  // within their limit) let p(r) near r = 0 take a few per cent of it.
  EXPECT_NEAR(converged_level, flat, 0.01 * flat);
  p.solver = SolverMode::classic;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  ASSERT_GE(g_run.result.check, g_run.result.conv_threshold);
  EXPECT_NEAR(level(), flat, 0.1 * flat);
  EXPECT_LT(std::fabs(converged_level - flat), std::fabs(level() - flat));
}

TEST(ConvergedSolution, HardSphereStructureFactorLeavesTheParticleAloneInPr) {
  // A noise-free sphere curve (R = 30, I(0) = 0.17734) times the hard-sphere structure factor
  // of its own diameter at volume fraction 0.1, sd 1 % plus a constant: with the structure
  // factor the solution settles on the particle's p(r) (its area I(0)/(4π)), without it the
  // depressed low q cannot be fitted.
  Curve c;
  const double radius = 30.0;
  const double i0 = 0.17734;
  const double eta = 0.1;
  for (int i = 1; i <= 150; ++i) {
    const double q = 0.004 + 0.003 * i;
    const double x = q * radius;
    const double amplitude = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
    const double intensity =
        i0 * amplitude * amplitude * hard_sphere_structure_factor(q, 2.0 * radius, eta);
    const double sd = 0.01 * intensity + 2e-5;
    c.q.push_back(static_cast<real>(q));
    c.y.push_back(static_cast<real>(intensity));
    c.var.push_back(static_cast<real>(sd * sd));
  }
  const int n_pr = 50;
  // the p(r) support ends one grid step beyond d: at the sphere's diameter
  RegularisedProblem p = sphere_problem(c, static_cast<real>(2.0 * radius * n_pr / (n_pr + 1)),
                                        14.0f, n_pr);
  p.solver = SolverMode::converged;
  p.eta = static_cast<real>(eta);
  p.hard_spheres = true;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  ASSERT_TRUE(g_run.result.settled);
  EXPECT_LT(g_run.result.chi2_red, 0.1);
  const double dr = g_run.r[2] - g_run.r[1];
  double area = 0.0;
  for (int j = 1; j <= n_pr; ++j) area += g_run.f[j] * dr;
  // the transformation's kernel is sin(qr)/(qr)·Δr, so the area under f is I(0)
  EXPECT_NEAR(area, i0, 0.01 * i0);

  p.hard_spheres = false;
  ASSERT_EQ(solve(p), RegularisedEnd::normal);
  EXPECT_GT(g_run.result.chi2_red, 10.0);
}

TEST(ConvergedSolution, SettlesStronglyRegularisedTrialsWhereTheRelaxationStalls) {
  // The sphere curve on its own scale (I and sd divided by the largest I, as the analysis
  // holds it): at these weights the relaxed steps stop making progress after a few tens of
  // steps, and the trial used to fall back to a thousand sweeps short of the threshold.
  Curve c = load_curve();
  const real top = *std::max_element(c.y.begin() + 1, c.y.end());
  for (int i = 1; i <= c.n_data(); ++i) {
    c.y[i] /= top;
    c.var[i] /= top * top;
  }
  struct Case {
    real d, log_alpha;
  };
  for (const Case k : {Case{15.0f, 29.0f}, Case{20.0f, 31.0f}, Case{25.0f, 27.0f}}) {
    SCOPED_TRACE(testing::Message() << "d " << k.d << " ln alpha " << k.log_alpha);
    RegularisedProblem p = sphere_problem(c, k.d, k.log_alpha);
    p.solver = SolverMode::converged;
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    const RegularisedResult& res = g_run.result;
    EXPECT_TRUE(res.settled);
    EXPECT_LT(res.n_it, 200);
    EXPECT_GE(res.check, res.conv_threshold);
    // the solution solves the fixed-point system built with its own prior and weights
    const FixedPointWork& fp = g_work.fixed_point;
    const Eigen::VectorXd left = fp.system * fp.f;
    EXPECT_LE((left - fp.rhs).lpNorm<Eigen::Infinity>(), 1e-6 * fp.rhs.lpNorm<Eigen::Infinity>());
  }
}

TEST(ConvergedSolution, ChiSquareChangesSmoothlyWithTheDiameter) {
  // The fixed point is a smooth function of the diameter when its normal equations are exact.
  // A sphere of radius 25 Å (noise-free intensities, the simulated curves' errors) at one α:
  // over d = 48 … 51 Å in steps of 0.25 Å, χ² (5 … 80 here) bends by a fraction of a unit
  // from step to step. Normal equations rounded to single precision (ill-conditioned as they
  // are) made it jump by tens of units between neighbouring diameters.
  const Curve c = load_curve(false, std::string(PAIRDIST_TEST_DATA) + "/sphere_R25_noise_free.dat");
  ASSERT_EQ(c.n_data(), 150);
  std::vector<double> chi2;
  for (int step = 0; step <= 12; ++step) {
    RegularisedProblem p = sphere_problem(c, 48.0f + 0.25f * static_cast<real>(step), 14.5f);
    p.solver = SolverMode::converged;
    ASSERT_EQ(solve(p), RegularisedEnd::normal);
    ASSERT_TRUE(g_run.result.settled);
    chi2.push_back(g_run.result.chi2_double);
  }
  for (std::size_t i = 1; i + 1 < chi2.size(); ++i) {
    const double bend = chi2[i + 1] - 2.0 * chi2[i] + chi2[i - 1];
    EXPECT_LT(std::fabs(bend), 2.0) << "d = " << 48.0 + 0.25 * static_cast<double>(i) << ": χ² "
                                    << chi2[i - 1] << ", " << chi2[i] << ", " << chi2[i + 1];
  }
}
