// Cost of one regularised solution on the bundled sphere curve, at 50 and 100 p(r) points,
// with and without the interparticle unknowns, for the fast sweep (b·f kept current) and the
// reference sweep (fresh sums). Reports the time per sweep and the sweeps per evaluation.
//   pairdist_regularised_solution [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "regularised_solution.h"

namespace {

struct Curve {
  int n_data = 0;
  int n_added = 0;
  real q[cap::kMaxData + 1];
  real y[cap::kMaxData + 1];
  real var[cap::kMaxData + 1];
};

// The curve as the driver conditions it: variances, and with interparticle unknowns the
// points at q ≥ q_max/1.6 repeated with zero intensity.
bool load_curve(const std::string& path, bool interparticle, Curve& c) {
  std::ifstream in(path);
  std::string line;
  int n = 0;
  while (std::getline(in, line) && n < cap::kMaxData / 2) {
    std::istringstream fields(line);
    real q, y, sd;
    if (!(fields >> q >> y >> sd)) continue;
    ++n;
    c.q[n] = q;
    c.y[n] = y;
    c.var[n] = sd * sd;
  }
  if (n < 3) return false;
  c.n_data = n;
  c.n_added = 0;
  if (interparticle) {
    for (int i = 1; i <= n; ++i) {
      if (c.q[i] >= c.q[n] / 1.6f) ++c.n_added;
    }
    for (int i = n + 1; i <= n + c.n_added; ++i) {
      c.q[i] = c.q[i - c.n_added];
      c.var[i] = c.var[i - c.n_added];
      c.y[i] = 0.0f;
    }
    c.n_data += c.n_added;
  }
  return true;
}

RegularisedWork g_work;
real g_f[cap::kFSize];
real g_m[cap::kMaxUnknown + 1];
real g_w[cap::kMaxUnknown + 1];
real g_r[cap::kMaxUnknown + 1];

// args: n_pr, interparticle (0/1), reference sweep (0/1), ln α
void BM_RegularisedSolution(benchmark::State& state) {
  const int n_pr = static_cast<int>(state.range(0));
  const bool interparticle = state.range(1) != 0;
  const bool reference = state.range(2) != 0;
  const real log_alpha = static_cast<real>(state.range(3));
  static Curve curve;
  if (!load_curve(std::string(PAIRDIST_EXAMPLES) + "/dev_sphere_R30.dat", interparticle, curve)) {
    state.SkipWithError("cannot read the example curve");
    return;
  }
  RegularisedProblem p{};
  p.d = 60.0f;
  p.alpha = std::exp(log_alpha);
  p.eta = interparticle ? 0.01f : 1e-8f;
  p.axratio = 1.0f;
  p.n_pr = n_pr;
  p.n_extra = interparticle ? n_pr : 0;
  p.transform = 'D';
  p.prior_mode = 'O';
  p.nfit = interparticle ? 4 : 3;
  p.maxit_steps = 0;
  p.background = false;
  p.n_data = curve.n_data;
  p.n_added = curve.n_added;
  p.q = curve.q;
  p.y = curve.y;
  p.var = curve.var;

  RegularisedResult result{};
  double sweeps = 0.0;
  double nanoseconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const RegularisedEnd end = reference
                                   ? regularised_solution_reference(p, g_work, g_f, g_m, g_w, g_r, result)
                                   : regularised_solution(p, g_work, g_f, g_m, g_w, g_r, result);
    nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (end == RegularisedEnd::bad_input) {
      state.SkipWithError("bad input");
      return;
    }
    sweeps += result.n_it - 1;
    benchmark::DoNotOptimize(g_f[1]);
  }
  // Whole evaluation (preparation included) divided by its sweeps.
  state.counters["ns_per_sweep"] = nanoseconds / sweeps;
  state.counters["sweeps_per_eval"] = static_cast<double>(result.n_it - 1);
  state.counters["chi2_red"] = static_cast<double>(result.chi2_red);
  state.counters["check"] = static_cast<double>(result.check);
}

}  // namespace

// ln α = 14 runs every case to its sweep limit (the slow, common case of small α);
// ln α = 17 converges early on the 50-point grid, ln α = 25 after about 200 sweeps with the
// interparticle unknowns (so the preparation weighs more).
BENCHMARK(BM_RegularisedSolution)
    ->ArgNames({"n_pr", "extra", "reference", "ln_alpha"})
    ->Args({50, 0, 0, 14})
    ->Args({50, 0, 1, 14})
    ->Args({100, 0, 0, 14})
    ->Args({100, 0, 1, 14})
    ->Args({50, 1, 0, 14})
    ->Args({50, 1, 1, 14})
    ->Args({100, 1, 0, 14})
    ->Args({100, 1, 1, 14})
    ->Args({50, 0, 0, 17})
    ->Args({100, 1, 0, 25})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
