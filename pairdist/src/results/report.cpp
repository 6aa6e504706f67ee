// Results report (see report.h).
#include "report.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "background_choice.h"
#include "data_range.h"
#include "data_summary.h"
#include "dialogue_answers.h"
#include "format.h"
#include "io.h"
#include "model_choice.h"
#include "result_warnings.h"
#include "run_clock.h"
#include "run_log.h"
#include "run_options.h"

// Ratios below 1 are folded into their reciprocal, so 0.5 and 2 give the same factor. Worked
// values: a = 1 gives 0.125·16/2 = 1; a = 2 gives 0.125·46/5 = 1.15. results_report divides the
// excluded-volume integral by this factor to get a volume fraction.
real volume_fraction_factor(real pro) {
  const real a = pro < 1.0f ? 1.0f / pro : pro;
  return 0.125f * (12.0f * a + 6.0f * a * a - 2.0f) / (3.0f * a - 1.0f);
}

// Three bands of the mean gradient cosine: above 0.95, from 0.9 to 0.95 inclusive, and the rest. A
// NaN fails both comparisons and so gets the three-line NOT OK verdict with its advice.
std::vector<std::string> verdict_lines(real check) {
  if (check > 0.95f) return {"Convergence of algorithm OK"};
  if (check >= 0.9f) return {"Convergence of algorithm almost OK..."};
  return {"Convergence of algorithm NOT OK", "Try fewer points in p(r)",
          "and/or provide estimate of dmax and/or log(alpha)"};
}

namespace {

// Whether a value written with two decimals reads 0.00.
bool prints_as_zero(real v) {
  // The value is formatted the same way the report prints it, so the test matches what a reader
  // would see: 0.004 gives "0.00", 0.012 gives "0.01".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::fabs(v)));
  return std::string(text) == "0.00";
}

}  // namespace

// Fixed-point is used when exponent_digits is 0 or when |mean| lies between 1 and about 10^5 (ln
// 10^5 ≈ 11.51). Otherwise both mean and spread use exponent form. Examples: mean 250 prints as
// F9.2; mean 0.5 with 3 digits prints in E form. A mean of 0 has ln = −inf and so takes E form
// too, unless digits is 0.
std::string value_line(const char* label, real mean, real spread, int exponent_digits,
                       bool real_spreads) {
  FixedLine line;
  line.x(1).text(label);
  const real ln = std::log(std::fabs(mean));
  const bool fixed = exponent_digits == 0 || (ln >= 0.0f && ln <= 11.52f);
  if (fixed) {
    line.f(mean, 9, 2).text("  +- ");
  } else {
    line.e(mean, 9, exponent_digits).text("  +- ");
  }
  // NaN here is the marker that write_summary's spread lambda sets for an unknown spread. It is
  // shown as n/a only when real_spreads is set.
  if (real_spreads && std::isnan(spread)) {
    line.text("     n/a");
  } else if (fixed && real_spreads && spread != 0.0f && prints_as_zero(spread)) {
    line.e(spread, 8, 2);
  } else if (fixed) {
    line.f(spread, 8, 2);
  } else {
    line.e(spread, 8, exponent_digits);
  }
  return line.text(" ").str();
}

// The format of both ends is chosen from the mean diameter with the same range test as value_line,
// so the interval matches the "Maximum diameter" line above it.
std::string diameter_interval_line(real low, real high, real mean) {
  FixedLine line;
  line.x(1).text("Maximum diameter interval  : ");
  const real ln = std::log(std::fabs(mean));
  if (ln >= 0.0f && ln <= 11.52f) {
    line.f(low, 9, 2).text("  to ").f(high, 9, 2);
  } else {
    line.e(low, 9, 2).text("  to ").e(high, 9, 2);
  }
  return line.text(" ").str();
}

// The nine columns follow the headings printed in results_report: Rg, axial ratio, background (or
// −K), chi-square, ln α, volume fraction, d, I(0), evidence. Columns 3 and 8 are in exponent form.
std::string table_row(const real v[9]) {
  return FixedLine().f(v[0], 6, 2).x(1).f(v[1], 5, 2).x(1).e(v[2], 8, 2).x(1).f(v[3], 7, 3).x(1)
      .f(v[4], 8, 3).x(1).f(v[5], 6, 3).x(1).f(v[6], 6, 2).x(1).e(v[7], 8, 3).x(1)
      .f(v[8], 9, 2).str();
}

namespace {

// The checks of result_warnings on this run's results (default solver only).
std::vector<std::string> run_warnings(const AveragedResults& res, real dr_common, real back,
                                      real back_spread) {
  // The warning checks run only for the converged solver; every other solver gets no run warnings.
  if (run_options().solver != SolverMode::converged) return {};
  const AnalysisState& st = state();
  const DataSummary& data = data_summary();
  WarningInputs in;
  in.chi2 = static_cast<double>(res.chi2.mean);
  const int n = st.data3.n_pr;
  // the common grid (r itself holds the prior profile's grid in the ellipsoid-prior modes)
  for (int l = 1; l <= n; ++l) {
    in.r.push_back(static_cast<double>(dr_common) * l);
    // p(r) is read from f(1 … n), the averaged solution on the common grid.
    in.p.push_back(static_cast<double>(st.data7.f[l]));
  }
  in.d_mean = static_cast<double>(res.d.mean);
  in.d_fixed = dialogue_answers().dmax_step_factor <= 0.5f;
  // One diameter and one evidence weight per recorded solution, 1 … total, so the checks can see
  // how the weight spreads over d.
  for (int k = 1; k <= res.total; ++k) {
    in.d.push_back(static_cast<double>(st.data3.solutions[k][row::kDmax]));
    in.w.push_back(static_cast<double>(st.data3.log_ev[k]));
  }
  // The data used: q moved up by the 20 low-q points of the fit; sd holds variances.
  constexpr int kLowQ = 20;
  // The second bound keeps the shifted index i + 20 inside the data arrays. The fit is pushed only
  // while i + 20 ≤ n_fit, so in.fit can be shorter than in.q.
  for (int i = 1; i <= data.n_used && i + kLowQ <= cap::kMaxData; ++i) {
    in.q.push_back(static_cast<double>(st.data3.q[i + kLowQ]));
    in.i.push_back(static_cast<double>(st.data3.iq[i]));
    in.sd.push_back(std::sqrt(static_cast<double>(st.data3.sd[i])));
    if (i + kLowQ <= res.n_fit) in.fit.push_back(static_cast<double>(res.fit_s[i + kLowQ]));
  }
  in.rg = static_cast<double>(res.rg.mean);
  // A background counts as fitted by the same test results_report uses, a non-zero f(0).
  in.background = st.data7.f[0] != 0.0f;
  in.background_for_negative_data = background_choice().automatic;
  in.back = static_cast<double>(back);
  in.back_spread = static_cast<double>(back_spread);
  in.q_max = static_cast<double>(data.q_last);
  in.repulsion_advice = repulsion_advice();
  in.hard_spheres = res.hard_spheres;
  return result_warnings(in);
}

// Writes the body of parameters.d in this order: input description, convergence verdict and
// warnings, value lines, the diameter interval, and notes.
void write_summary(std::ostream& out, const AveragedResults& res, const MeanSpread& phi,
                   const std::vector<std::string>& warnings) {
  const AnalysisState& st = state();
  const DialogueAnswers& d = dialogue_answers();
  const DataSummary& data = data_summary();
  std::string name = d.file_name;
  // The name is padded or cut to kFileNameWidth so the header keeps a fixed width.
  name.resize(kFileNameWidth, ' ');
  write_line(out, FixedLine().x(1).text("Input file name  = ").x(1).text(name));
  write_line(out, FixedLine().x(1).text("qmin and qmax    =  ").f(data.q_first, 8, 4).x(1)
                      .f(data.q_last, 8, 4));
  write_line(out, FreeLine().text("Number of data points               = ").integer(data.n_used));
  write_line(out, FreeLine().text("Number of points in p(r)            = ").integer(st.data3.n_pr));
  write_line(out, FreeLine().text("Number of error calculations        = ").integer(res.n_calc));
  write_line(out, FreeLine().text("Errors are too low when few error calc. are used"));
  write_line(out, FreeLine());
  for (const std::string& l : verdict_lines(res.check.mean)) write_line(out, FreeLine().text(l));
  for (const std::string& w : warnings) write_line(out, FreeLine().text(w));
  write_line(out, FreeLine());
  // Default solver: every spread printed is a real one. A spread of exactly 0 for a value
  // the user did not fix means that the averaged solutions do not vary it (one holds all the
  // evidence weight, or all sit at a bound such as the oblate ratio's 0.1) and no posterior
  // covariance is known for it: it is shown as n/a, with the reason below.
  const bool converged = run_options().solver == SolverMode::converged;
  bool unknown = false;
  // Only in converged mode does a spread of exactly 0 for a non-fixed value become NaN. It also
  // sets `unknown`, so the explanatory note is written once below. Fixed values keep their 0.
  auto spread = [converged, &unknown](real s, bool fixed) {
    if (!converged || s != 0.0f || fixed) return s;
    unknown = true;
    return std::numeric_limits<real>::quiet_NaN();
  };
  // `converged` is passed as real_spreads, so the n/a display and the small-spread switch to
  // exponent form apply only to the converged solver.
  auto value = [converged, &out](const char* label, real mean, real s, int digits) {
    write_line(out, value_line(label, mean, s, digits, converged));
  };
  const bool d_fixed = d.dmax_step_factor <= 0.5f;
  const bool alpha_fixed = d.log_alpha_step_factor <= 0.5f;
  value("I(0) estimated             : ", res.i0.mean, spread(res.i0.spread, false), 3);
  value("Maximum diameter           : ", res.d.mean, spread(res.d.spread, d_fixed), 2);
  value("Radius of gyration         : ", res.rg.mean, spread(res.rg.spread, false), 2);
  value("Axial ratio from p(r) (pro): ", res.pro.mean, spread(res.pro.spread, false), 0);
  value("Axial ratio from p(r) (obl): ", res.obl.mean, spread(res.obl.spread, false), 0);
  if (st.cputime.prior_mode == 'M') {
    value("Axial ratio from prior     : ", res.axratio.mean,
          spread(res.axratio.spread, d.ratio_fixed), 0);
  }
  value("Chi-square for solution    : ", res.chi2.mean, spread(res.chi2.spread, false), 0);
  const char* back_label = "Background estimated       : ";
  // st.back.back has already been set in step 3 of results_report, which runs before
  // write_summary. A zero level prints as an integer 0 aligned under the other values.
  if (st.back.back == 0.0f) {
    write_line(out, FixedLine().x(1).text(back_label).x(13).i(0, 9));
  } else {
    write_line(out, FixedLine().x(1).text(back_label).x(10).f(st.back.back, 12, 5));
  }
  // The volume fraction line appears only from 10^-4 up.
  if (phi.mean >= 1.0e-4f) {
    value("Volume fraction            : ", phi.mean, spread(phi.spread, false), 0);
  }
  value("Log(alpha) (smoothness)    : ", res.ln_alpha.mean,
        spread(res.ln_alpha.spread, alpha_fixed), 0);
  value("Number of good parameters  : ", res.good.mean, spread(res.good.spread, false), 0);
  write_line(out, FixedLine().x(1).text("Number of Shannon channels : ").f(res.shannon, 9, 2));
  // Here the mean is e_max itself, while the results table shows −e_max with the same spread.
  value("Evidence at maximum        : ", res.e_max, spread(res.neg_log_ev.spread, false), 0);
  if (res.d_interval) write_line(out, diameter_interval_line(res.d_low, res.d_high, res.d.mean));
  if (unknown) {
    write_line(out, FreeLine().text("Spreads n/a: the averaged solutions do not vary these "
                                    "values (one holds all the evidence weight, or all lie at a "
                                    "bound) and no posterior covariance is known for them"));
  }
  if (run_options().solver == SolverMode::converged) {
    write_line(out, FreeLine().text(interparticle_line(phi.mean, phi.spread)));
  }
  write_line(out, FreeLine());
}

}  // namespace

// Steps 1–6 below run in order. st.back.back is reset and then set in step 3 before both
// run_warnings and write_summary read it. The return value is the elapsed time in seconds,
// measured after parameters.d is filled.
real results_report(AveragedResults& res, real dr_common) {
  AnalysisState& st = state();
  const char transform = st.data15.transform;

  // 1. Volume fraction: the hard-sphere structure factor's own, or from the excluded-volume
  // integral and the shape.
  const real e = volume_fraction_factor(res.pro.mean);
  // Without the hard-sphere structure factor, both the mean and the spread of the excluded-volume
  // part are divided by the shape factor e. For a ratio of 1 (e = 1) they pass through unchanged.
  const MeanSpread phi = res.hard_spheres ? res.volume_fraction
                                          : MeanSpread{res.excl.mean / e, res.excl.spread / e};

  // 2. Fixed axial ratios of the size and cross-section/thickness kernels.
  if (transform == 'S' || transform == 'B' || transform == 'C') {
    // The size kernel 'S' reports ratio 1; the cross-section and thickness kernels 'B' and 'C'
    // report 0. In all three cases the spread is 0.
    const real v = transform == 'S' ? 1.0f : 0.0f;
    res.pro = {v, 0.0f};
    res.obl = {v, 0.0f};
    res.axratio = {v, 0.0f};
  }

  // 3. Background: the mean level on the common grid and its error bar.
  st.back.back = 0.0f;
  print_line(FreeLine());
  const real* f = st.data7.f;
  real b, b_spread;
  // f(0) = 0 means no flat background was fitted, and the column shows −K from reg_s. Otherwise
  // the level is f(0)·dr·0.1: for example, f(0) = 50 and dr = 2 give 10. Its error comes from
  // f(1001), the l = 0 row of the variance that the posterior-spread routines fill.
  if (f[0] == 0.0f) {
    write_line(run_log(),
               FreeLine().text(" Rg  ax ratio  -K     chi^2  log(alpha)  eta   dmax    I(0)  evidence"));
    print_line(FreeLine().text(" Rg  ax ratio  -K     chi^2  log(alpha)  eta   dmax     I(0)  evidence"));
    b = -res.reg_s.mean;
    b_spread = res.reg_s.spread;
  } else {
    write_line(run_log(),
               FreeLine().text(" Rg  ax ratio backg   Chi  log(alpha)   eta      d     I(0)  evidence"));
    print_line(FreeLine().text(" Rg  ax ratio  backg   Chi  log(alpha)   eta      d     I(0)  evidence"));
    st.back.back = f[0] * dr_common * 0.1f;
    b = -st.back.back;
    b_spread = std::sqrt(std::fabs(f[1001]));
  }

  // 4. The results table.
  const real row1[9] = {res.rg.mean, res.pro.mean, b, res.chi2.mean, res.ln_alpha.mean,
                        phi.mean, res.d.mean, res.i0.mean, -res.e_max};
  // The second row holds the spreads, column for column under the means.
  const real row2[9] = {res.rg.spread, res.pro.spread, b_spread, res.chi2.spread,
                        res.ln_alpha.spread, phi.spread, res.d.spread, res.i0.spread,
                        res.neg_log_ev.spread};
  print_line(table_row(row1));
  print_line(table_row(row2));
  print_line(FreeLine());
  write_line(run_log(), table_row(row1));
  write_line(run_log(), table_row(row2));
  // (the maximum diameter is the particle's own only with the Debye kernels)
  const bool particle_size = transform == 'D' || transform == 'N';
  // A diameter of 0 is passed for kernels other than D and N, since only with those kernels is it
  // the particle's own size.
  std::vector<std::string> warnings = data_range_warnings(
      data_range(), repulsion_advice(), particle_size ? static_cast<double>(res.d.mean) : 0.0);
  for (const std::string& w : background_choice_warnings(background_choice())) {
    warnings.push_back(w);
  }
  // This gets the background level just set (0 when none was fitted) and its error bar.
  for (const std::string& w : run_warnings(res, dr_common, st.back.back, b_spread)) {
    warnings.push_back(w);
  }
  for (const std::string& w : warnings) {
    print_line(FreeLine().text(w));
    write_line(run_log(), FreeLine().text(w));
  }
  // The Guinier analysis and the data range (default mode).
  const std::vector<std::string> range_lines = data_range_lines(data_range());
  for (const std::string& l : range_lines) {
    print_line(l);
    write_line(run_log(), l);
  }
  if (run_options().solver == SolverMode::converged) {
    print_line(FreeLine().text(interparticle_line(phi.mean, phi.spread)));
  }

  // 5. The summary file; 6. the elapsed time once it is written.
  OutputFile out = open_output("parameters.d");
  real elapsed;
  // Only the D and N kernels write the full summary; the others write a single note line. With D
  // and N the elapsed time is read after the summary, so it includes writing it.
  if (transform == 'D' || transform == 'N') {
    write_summary(out, res, phi, warnings);
    // clock_ms counts milliseconds, so the factor 0.001 gives seconds.
    elapsed = static_cast<real>(clock_ms() - st.cputime.clock_start) * 0.001f;
    write_line(out, FixedLine().x(1).text("Cpu time used: ").f(elapsed, 4, 1)
                        .text(" seconds of maximum ").f(st.cputime.max_seconds, 4, 1)
                        .text(" seconds"));
    // the Guinier analysis and data range at the end of the summary
    for (const std::string& l : range_lines) write_line(out, l);
  } else {
    write_line(out, FreeLine().text("This logfile is calculated when p(r) is estimated"));
    elapsed = static_cast<real>(clock_ms() - st.cputime.clock_start) * 0.001f;
  }
  close_output(out, "parameters.d");
  return elapsed;
}
