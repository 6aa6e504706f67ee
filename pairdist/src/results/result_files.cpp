// Result files of a run (see result_files.h). Every file is opened from its
// start except the run log, which is appended to.
#include "result_files.h"

#include <cmath>
#include <vector>

#include "data_summary.h"
#include "dialogue_answers.h"
#include "figures.h"
#include "format.h"
#include "intensity_scale.h"
#include "io.h"
#include "prior.h"
#include "run_log.h"

namespace {

// Every result file name comes from the dialogue answers, so these are only valid after the
// dialogue has run.
const ResultNames& names() { return dialogue_answers().names; }

// One line of a grid file: r, value, error bar √|variance|.
FreeLine grid_line(real r, real value, real variance) {
  // The absolute value keeps a slightly negative variance from rounding giving NaN in the
  // error-bar column.
  return FreeLine().real(r).real(value).real(std::sqrt(std::fabs(variance)));
}

// The "0 0 0" line puts a point at r = 0 at the head of a grid file.
FreeLine zero_line() { return FreeLine().integer(0).integer(0).integer(0); }

}  // namespace

std::string input_values_line(real qmin, real qmax, real dmax_est, real eta_est,
                              real log_alpha_est, real axratio, char ratio_mode, int n_pr,
                              real ftol, int n_err) {
  return FixedLine().text("Input values:   ").f(qmin, 6, 4).x(1).f(qmax, 6, 4).x(1)
      .f(dmax_est, 6, 2).x(1).f(eta_est, 6, 4).x(1).f(log_alpha_est, 7, 2).x(1)
      .f(axratio, 6, 3).x(1).text(std::string(1, ratio_mode)).x(1).i(n_pr, 3).x(1)
      .f(ftol, 7, 4).x(1).i(n_err, 3).str();
}

void begin_run_log() {
  const AnalysisState& st = state();
  const DialogueAnswers& d = dialogue_answers();
  OutputFile& log = run_log();
  // The log is opened in append mode and is not closed here; close_run closes it, so every run-log
  // write in between goes to this open handle.
  if (!log.open(names().log, true)) io_failure(trim_name(names().log), "cannot be opened for appending");
  write_line(log, std::string(41, '-') + std::string(10, ' ') + std::string(35, '-'));
  write_line(log, input_values_line(d.qmin, d.qmax, st.data6.dmax_est, st.data6.eta_est,
                                    given_log_alpha(st.data6.log_alpha_est), st.data5.axratio,
                                    st.data8.ratio_mode, st.data3.n_pr, d.ftol, st.data8.n_err));
  write_line(log, FreeLine());
  // Warnings of the data input, which runs before the log is open.
  for (const std::string& warning : data_summary().warnings) {
    write_line(log, FreeLine().text("Warning: ").text(warning));
  }
  log.flush();
}

// f holds the mean p(r) at 1 … n, the excluded-volume part at n+1 … n+n/2 and the structure part
// at n+n/2+1 … 2n, each with its variance at index 1001 + l. With n = 50 the ranges are 51 … 75
// and 76 … 100.
real write_grid_files(int n) {
  const AnalysisState& st = state();
  const real* f = st.data7.f;
  const real* r = st.data3.r;
  const char transform = st.data15.transform;

  OutputFile excl = open_output(names().excl);
  write_line(excl, zero_line());
  for (int l = n + 1; l <= n + n / 2; ++l) write_line(excl, grid_line(r[l], f[l], f[1001 + l]));
  close_output(excl, names().excl);

  OutputFile structure = open_output(names().structure);
  write_line(structure, zero_line());
  for (int l = n + n / 2 + 1; l <= 2 * n; ++l) {
    write_line(structure, grid_line(r[l], f[l], f[1001 + l]));
  }
  close_output(structure, names().structure);

  real sum = 0.0f;
  OutputFile pr = open_output(names().pr);
  // For transformation 'C' the p(r) file has no leading zero line.
  if (transform != 'C') write_line(pr, zero_line());
  for (int l = 1; l <= n; ++l) {
    if (transform == 'K') {
      // r·p(r) and its error bar.
      write_line(pr, FreeLine().real(r[l]).real(r[l] * f[l])
                         .real(r[l] * std::sqrt(std::fabs(f[1001 + l]))));
    } else {
      write_line(pr, grid_line(r[l], f[l], f[1001 + l]));
      // The sum is only built in this branch, so transformation 'K' returns 0.
      sum += f[l];
    }
  }
  close_output(pr, names().pr);
  return sum;
}

void write_fit_files(const AveragedResults& res) {
  const real* q = state().data3.q;
  OutputFile fit = open_output(names().fit);
  OutputFile sq = open_output(names().sq);
  for (int i = 1; i <= res.n_fit; ++i) {
    write_line(fit, FreeLine().real(q[i]).real(res.fit_d[i]).real(res.fit_s[i]));
    // The structure factor is the smeared fit divided by fit_p at each q, with a constant 0 as the
    // third column.
    write_line(sq, FreeLine().real(q[i]).real(res.fit_s[i] / res.fit_p[i]).integer(0));
  }
  close_output(fit, names().fit);
  close_output(sq, names().sq);
}

OutputFile open_diagnostic_file() { return open_output("fort.155"); }

void close_diagnostic_file(OutputFile& out) { close_output(out, "fort.155"); }

void write_prior_profile(const AveragedResults& res) {
  AnalysisState& st = state();
  const char mode = st.cputime.prior_mode;
  // Only prior modes 'M' and 'Q' write a prior profile; any other mode writes nothing.
  if (mode != 'M' && mode != 'Q') return;
  const int n = st.data3.n_pr;
  // The p(r) file was written on the common grid; keep its spacing.
  const real dr_c = st.data3.r[2] - st.data3.r[1];
  st.data5.axratio = res.axratio.mean;
  std::vector<real> prior_column(cap::kMaxUnknown + 1);
  real* m = prior_column.data();
  // the mean diameter of the solutions' grids (the reported one may be their support's end)
  real step = st.data1.d_max / static_cast<real>(n);
  prior(m, n, st.data3.r, step);
  const real* r = st.data3.r;
  real sum_m = 0.0f;
  for (int l = 1; l <= n; ++l) sum_m += m[l];
  // The prior scaled to the area of the mean p(r).
  const real scale = (dr_c * res.pr_sum) / ((r[3] - r[2]) * sum_m);
  OutputFile out = open_output("prior.d");
  write_line(out, FreeLine().real(0.0f).real(0.0f).real(0.0f));
  // The columns are r, the prior scaled to the p(r) area, and the unscaled prior.
  for (int l = 1; l <= n; ++l) write_line(out, FreeLine().real(r[l]).real(m[l] * scale).real(m[l]));
  close_output(out, "prior.d");
}

void write_key_results(const AveragedResults& res) {
  const AnalysisState& st = state();
  const DialogueAnswers& d = dialogue_answers();
  OutputFile out = open_output("deconout.d");
  // Eight numbers, one per line, come before the transformation letter; readers of "deconout.d"
  // depend on this order.
  for (const real v : {res.d.mean, res.chi2.mean, res.axratio.mean, st.back.back, d.qmin, d.qmax,
                       0.0f, 0.0f}) {
    write_line(out, FreeLine().real(v));
  }
  write_line(out, std::string(1, st.data15.transform));
  close_output(out, "deconout.d");
}

std::string closing_list(bool with_interparticle) {
  const ResultNames& n = names();
  std::string out;
  auto add = [&out](const char* label, const std::string& name) {
    // Each entry starts with one blank and ends with '\n'. The labels carry different padding and
    // are printed exactly as written.
    out += FixedLine().x(1).text(label).text(name).str() + '\n';
  };
  add("p_1(r) in             :       ", n.pr);
  if (with_interparticle) {
    add("p_struct(r) in        :    ", n.structure);
    add("p_excl(r) in          :    ", n.excl);
  }
  add("Fit of data in        : ", n.fit);
  add("Data used in          :    ", n.used);
  if (with_interparticle) add("Structure factor in   :    ", n.sq);
  add("Rg, I(0) and Dmax in  :   ", n.log);
  add("Parameters in         :       ", "parameters.d");
  return out;
}

std::string batch_line(int k) { return " wgnuplot plot" + std::to_string(k) + ".pl"; }

void close_run(const AveragedResults& res, real elapsed) {
  AnalysisState& st = state();
  // A nonzero eta estimate adds the structure, excluded-volume and structure-factor files to the
  // list.
  std::string list = closing_list(st.data6.eta_est != 0.0f);
  // This removes the '\n' that closing_list appends after its last entry.
  list.pop_back();
  print_line(list);
  print_line(FreeLine());
  print_line(FixedLine().x(1).text("Cpu time used         : ").f(elapsed, 4, 1).text(" seconds"));
  // The run log is closed after the screen listing, so nothing written during plotting reaches it.
  close_output(run_log(), names().log);

  // The first q of the data again in place of the first low-q point.
  real* q = st.data3.q;
  // This changes the shared q array in the state, so any later read of q[1] sees this value.
  q[1] = q[21];
  const int n = st.data3.n_pr;
  plot(st.data3.r[n], st.data7.f, n, res.fit_s, st.data4.n_data, st.data1.n_added,
       dialogue_answers().file_name, q, res.chi2.mean, res.ln_alpha.mean, res.check.mean);

  // Each figure script ends gnuplot when it is done, so the batch file starts
  // gnuplot once per script.
  OutputFile bat = open_output("p.bat");
  // There is one line per figure script, plot1.pl through plot5.pl.
  for (int k = 1; k <= 5; ++k) write_line(bat, batch_line(k));
  close_output(bat, "p.bat");
}
