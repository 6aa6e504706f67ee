// Evidence evaluation `func`: one trial of the hyperparameters, scored by minus
// its log evidence on the driver's thread: started from the analysis state, its
// outcome taken from the trials computed ahead or computed here (trial.h), and
// finished into the state, the iteration table and the solution table.
// All arithmetic is single precision.
#include "evidence.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "evaluation_workspace.h"
#include "format.h"
#include "intensity_scale.h"
#include "posterior_spread.h"
#include "regularised_solution.h"
#include "run_clock.h"
#include "run_context.h"
#include "speculative_trials.h"
#include "trials_ahead.h"

namespace {

// Trials whose minus log evidence is at least this large are not kept as best.
constexpr real kBestLimit = 1e6f;

// Seconds elapsed when the budget ran out, for the stop line.
struct BudgetStop {
  real elapsed = 0.0f;
};

// Seconds since the run started (milliseconds of a steady clock).
real elapsed_seconds() {
  const AnalysisState& s = state();
  const std::uint32_t now = static_cast<std::uint32_t>(clock_ms());
  const std::uint32_t start = static_cast<std::uint32_t>(s.cputime.clock_start);
  return static_cast<real>(now - start) * 0.001f;
}

// Axial ratio after the moment update: a quarter of the way from the old
// ratio ρ towards the ratio that the p(r) moments suggest.
real moment_update(real rho) {
  const AnalysisState& s = state();
  const Data3& d3 = s.data3;
  real sum_f = 0.0f;
  real sum_fr = 0.0f;
  real sum_fr3 = 0.0f;
  for (int j = 2; j <= d3.n_pr; ++j) {
    const real f = s.data7.f[j];
    const real r = d3.r[j];
    sum_f += f;
    sum_fr += f * r;
    sum_fr3 += f * r * r * r;
  }
  const real r1 = sum_fr / sum_f;
  const real r3 = sum_fr3 / sum_f;
  const real z = r3 / (r1 * r1 * r1);  // z = ⟨r³⟩/⟨r⟩³
  real next;
  if (rho >= 1.0f) {
    // prolate estimate, nudged up by 0.0003
    next = 0.25f * (pro(z) + 0.0003f) + 0.75f * rho;
  } else if (z <= 1.4003198f) {
    next = 0.25123248f + 0.75f * rho;
  } else {
    // the oblate estimate, here without its floor of 0.1
    next = 0.25f * (1.0f - 0.73649f * std::pow(z - 1.4f, 0.190812f) - 1.6129f * (z - 1.5017f)) +
           0.75f * rho;
  }
  // A p(r) without usable moments (zero or non-finite sums) leaves the ratio.
  return std::isfinite(next) ? next : rho;
}

void clamp_ratio(real& ratio) {
  if (ratio <= 0.05f) ratio = 0.05f;
  if (ratio >= 20.0f) ratio = 20.0f;
}

// The posterior spread of a solution of the converged solver: the covariance of its unknowns
// is the inverse Hessian of χ²/2 + α·Σ(f − m)²/W at the solution (double precision). With
// interparticle unknowns the structure half's negative weights can make that Hessian
// indefinite; the spread is then the one the data noise causes through the solution's
// linear response, H⁻¹·b·H⁻¹.
SolutionSpread converged_spread(const FixedPointWork& fp, int first, double alpha) {
  const AnalysisState& s = state();
  const int n_pr = s.data3.n_pr;
  FixedPointProblem problem{};
  problem.first = first;
  problem.n_pr = n_pr;
  problem.alpha = alpha;
  const double dr = static_cast<double>(s.data1.d_max) / n_pr;
  const Eigen::MatrixXd hessian = objective_hessian(problem, fp);
  SolutionSpread spread = spread_from_hessian(hessian, fp.f, first, n_pr, dr);
  if (!spread.available && static_cast<int>(fp.f.size()) > n_pr - first + 1) {
    spread = spread_from_response(hessian, fp.b, fp.f, first, n_pr, dr);
  }
  return spread;
}

// One row of the iteration table: iterations I4, diameter F6.2, ln α F10.4,
// χ²/N F10.4, axial ratio F7.3, check F7.4, α·S E8.1, −ln evidence F10.1.
void print_table_row(int n_it, real ln_alpha, real alpha_s, real neg_log_ev) {
  const AnalysisState& s = state();
  print_line(FixedLine()
                 .x(1)
                 .i(n_it, 4)
                 .x(1)
                 .f(s.data1.d_max, 6, 2)
                 .x(1)
                 .f(given_log_alpha(ln_alpha), 10, 4)
                 .x(1)
                 .f(s.data2.chi2_red, 10, 4)
                 .x(1)
                 .f(s.data5.axratio, 7, 3)
                 .x(2)
                 .f(s.data10.check, 7, 4)
                 .x(1)
                 .e(alpha_s, 8, 1)
                 .x(1)
                 .f(neg_log_ev, 10, 1));
}

// Stores the solution and its parameters in column n_sol of the solution
// table and its log evidence e in log_ev(n_sol); moves on to the next column,
// back to the first after 1000. Keeps x as the best vector from the second
// recorded solution on while −ln evidence stays below 1e6.
void record_solution(const real x[], const RegularisedResult& sol, real ln_alpha, real e,
                     real neg_log_ev) {
  AnalysisState& s = state();
  Data3& d3 = s.data3;
  const int k = d3.n_sol;
  real* column = d3.solutions[k];
  for (int j = sol.first; j <= sol.n_unknowns; ++j) column[j] = s.data7.f[j];
  column[row::kAxratio] = s.data5.axratio;
  column[row::kNegLogEv] = neg_log_ev;
  column[row::kRegS] = sol.S;
  column[row::kCheck] = s.data10.check;
  column[row::kLnAlpha] = ln_alpha;
  column[row::kChi2] = s.data2.chi2_red;
  column[row::kDmax] = s.data1.d_max;
  d3.solution_eta[k] = s.data1.eta;
  d3.log_ev[k] = e;
  d3.n_sol += 1;
  if (d3.n_sol > cap::kMaxSolutions) {
    print_line(FreeLine().text("Error - too slow convergence => too many files"));
    print_line(FreeLine().text("Erasing first estimates  => max 1000 solutions"));
    d3.n_sol = 1;
  }
  if (d3.n_sol > 2 && neg_log_ev < kBestLimit) {
    for (int c = 0; c < 4; ++c) s.data16.best_hyper[c] = x[c];
    s.data16.best_neg_ev = neg_log_ev;
  }
}

// Re-estimates the axial ratio from the p(r) moments in the moments mode, once
// the search is under way and the solution converged; then keeps the ratio
// within 0.05 … 20 (except when the step is skipped or unconverged).
void axial_ratio_step(int nfit, real neg_log_ev) {
  AnalysisState& s = state();
  real& axratio = s.data5.axratio;
  if (nfit != 4) {
    if (s.data16.skip_ratio_update == 1) return;
    if (s.data10.conv_threshold >= s.data10.check) return;
    const int n_sol = s.data3.n_sol;
    if (n_sol >= 5 && n_sol <= 250 && s.data8.ratio_mode == 'M') {
      if (neg_log_ev >= kBestLimit) return;
      s.data5.axratio_old = axratio;
      axratio = moment_update(axratio);
    }
  }
  clamp_ratio(axratio);
}

}  // namespace

real pro(real x) {
  if (x <= 1.4003198f) return 0.9997057f;
  if (x < 1.617f) return 1.0f + 1.318f * std::pow(x - 1.4003198f, 0.47f) + 1.633f * (x - 1.4005f);
  return 1.0f + 1.603f * std::pow(x - 1.4f, 4.594f) + 3.1702f * (x - 1.30244f);
}

real obl(real x) {
  if (x <= 1.4003198f) return 1.0049299f;
  if (x >= 1.697f) return 0.1f;
  return 1.0f - 0.73649f * std::pow(x - 1.4f, 0.190812f) - 1.6129f * (x - 1.5017f);
}

real unconverged_log_evidence(real e) { return e <= 0.0f ? 30.0f * e : e / 30.0f; }

std::string budget_stop_line() {
  const AnalysisState& s = state();
  return FreeLine()
      .text("error4")
      .integer(s.data11.iter_total)
      .real(current_run().part<BudgetStop>().elapsed)
      .text(" > ")
      .integer(s.data11.iter_limit)
      .real(s.cputime.max_seconds)
      .str();
}

void set_trial_scalars(const TrialScalars& sc) {
  AnalysisState& s = state();
  s.data1.n_extra = sc.n_extra;
  s.data1.d_trial = sc.d_trial;
  s.data1.eta = sc.eta;
  s.data5.axratio = sc.axratio;
  s.data1.d_max = sc.d_max;
}

namespace {

// Outcomes of the last trials computed on the driver's thread, by setup. The minimiser
// comes back to points it has already evaluated (the optimum of a line search is
// evaluated again as the start of the next, the final evaluation repeats the optimum); an
// equal setup gives an equal outcome, so these are taken over instead of solved again.
class RecentTrials {
 public:
  // A trial computed speculatively (`speculative`, when given) is taken over from there.
  const TrialOutcome& outcome_of(const TrialSetup& setup, SpeculativeTrials* speculative) {
    for (Entry& e : entries_) {
      if (e.outcome && same_setup(e.setup, setup)) return *e.outcome;
    }
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kKept;
    e.setup = setup;
    if (speculative != nullptr && speculative->take(setup, e.outcome)) return *e.outcome;
    if (!e.outcome) e.outcome = std::make_unique<TrialOutcome>();
    compute_trial(setup, driver_workspace(), *e.outcome);
    return *e.outcome;
  }

 private:
  static constexpr int kKept = 8;
  struct Entry {
    TrialSetup setup{};
    std::unique_ptr<TrialOutcome> outcome;
  };
  Entry entries_[kKept];
  int next_ = 0;
};

RecentTrials& recent_trials() { return current_run().part<RecentTrials>(); }

// The evaluation's effects on the analysis state, the screen and the budget, from the
// outcome of its setup, in the order of the method.
real finish_trial(real x[], real ln_alpha, const TrialOutcome& out, bool& stop) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  Data3& d3 = s.data3;
  const int nfit = s.data8.nfit;

  // What the regularised solution leaves in the state.
  copy_touched(out.f, s.data7.f, cap::kMaxUnknown + 1);
  copy_touched(out.w, d3.reg_weight, cap::kMaxUnknown + 1);
  copy_touched(out.r, d3.r, cap::kMaxUnknown + 1);
  const RegularisedResult& sol = out.sol;
  if (out.end != RegularisedEnd::bad_input) {
    d1.d_trial = sol.d_trial;
    d1.extra_step = 3;
    s.data2.chi2_red = sol.chi2_red;
    s.data10.conv_threshold = sol.conv_threshold;
    s.data10.check = sol.check;
  }
  if (out.end != RegularisedEnd::normal) {
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return out.end == RegularisedEnd::gradient_guard ? sol.guard_value : kImpossibleDiameter;
  }

  s.data2.log_det = out.log_det;
  if (out.has_n_half) s.data2.n_half = out.n_half;
  if (out.has_good && d3.n_sol > 0) d3.solutions[d3.n_sol][row::kGoodParams] = out.good;
  const real alpha_s = out.alpha_s;
  real e;
  if (sol.in_double) {
    double e_double = out.e_double;
    if (s.data8.ratio_mode == 'E') {
      const double ratio = s.data5.axratio;
      e_double += std::log(std::fmax(ratio, 1.0 / ratio));
    }
    e = static_cast<real>(e_double);
    if (d1.eta > 1e-5f) print_line(FreeLine().text("eta > 0.00001"));
  } else {
    e = out.e_float;
    if (d1.eta > 1e-5f) print_line(FreeLine().text("eta > 0.00001"));
    const real axratio = s.data5.axratio;
    if (s.data8.ratio_mode == 'E') e += std::log(std::fmax(axratio, 1.0f / axratio));
  }
  const real check = s.data10.check;
  const real conv_threshold = s.data10.conv_threshold;
  if (conv_threshold > check) e = unconverged_log_evidence(e);
  const real result = -e;

  print_table_row(sol.n_it, ln_alpha, alpha_s, result);

  // Budget of inner iterations and elapsed time, read now.
  s.data11.iter_total += sol.n_it;
  const real elapsed = elapsed_seconds();
  if (s.data11.iter_total >= s.data11.iter_limit || elapsed >= s.cputime.max_seconds) {
    current_run().part<BudgetStop>().elapsed = elapsed;
    stop = true;
    return result;
  }

  if (d3.n_sol > 0) {
    const int column = d3.n_sol;
    record_solution(x, sol, ln_alpha, e, result);
    // Solutions far below the best take no weight worth a covariance.
    const bool worth = sol.in_double && spread_worth_computing(static_cast<double>(e),
                                                               static_cast<double>(sol.chi2_red));
    keep_solution_spread(column, worth ? converged_spread(out.fixed_point, sol.first,
                                                          static_cast<double>(std::exp(ln_alpha)))
                                       : SolutionSpread{});
  }

  axial_ratio_step(nfit, result);
  return result;
}

}  // namespace

real func(real x[], bool& stop, TrialsAhead* ahead, SpeculativeTrials* speculative) {
  AnalysisState& s = state();
  Data1& d1 = s.data1;
  Data3& d3 = s.data3;
  const int nfit = s.data8.nfit;

  TrialScalars sc = trial_scalars();
  real ln_alpha = 0.0f;
  const TrialStart start = start_trial(x, sc, ln_alpha);
  set_trial_scalars(sc);
  if (start == TrialStart::no_layout) {
    // No layout for this count: the trial cannot be scored.
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return kImpossibleDiameter;
  }
  if (start == TrialStart::impossible_diameter) {
    print_line(FreeLine()
                   .text("Problem!! Diameter = ")
                   .real(d1.d_trial)
                   .integer(nfit)
                   .real(x[0])
                   .real(x[1])
                   .real(x[2])
                   .real(x[3]));
    d1.d_trial = -d1.d_trial;
    if (d3.n_sol > 0) d3.log_ev[d3.n_sol] = 0.0f;
    return kImpossibleDiameter;
  }

  const TrialSetup setup = trial_setup(sc, ln_alpha);
  const TrialOutcome* outcome = ahead != nullptr ? ahead->take(setup) : nullptr;
  if (outcome == nullptr) outcome = &recent_trials().outcome_of(setup, speculative);
  return finish_trial(x, ln_alpha, *outcome, stop);
}

namespace {

// The driver's workspace of one analysis, made on its first trial. Not cleared: every
// computation writes what it reads (and its pages are taken from the system only as they
// are used, up to 20 MB on the largest grid).
struct DriverWorkspace {
  std::unique_ptr<EvaluationWorkspace> workspace;
};

}  // namespace

EvaluationWorkspace& driver_workspace() {
  DriverWorkspace& driver = current_run().part<DriverWorkspace>();
  if (!driver.workspace) driver.workspace.reset(new EvaluationWorkspace);
  return *driver.workspace;
}
