// Publication figures (see publication_figures.h). The script and its data files
// stay in the result folder, so a figure can be restyled and drawn again with
// "gnuplot figures.gp".
#include "publication_figures.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "run_outputs.h"
#include "valid_text.h"

namespace {

// A text as a gnuplot single-quoted string ('' stands for one quote).
std::string gnuplot_string(const std::string& text) {
  // Each quote is doubled as it is copied, so the text it's becomes 'it''s'; the result is wrapped
  // in one pair of single quotes.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    // Line breaks turn into spaces, so a title from a file name stays on the single script line
    // that holds its set command.
    if (c == '\n' || c == '\r') c = ' ';
    quoted += c;
  }
  return quoted + "'";
}

// Non-finite values print as "n/a", so a missing estimate reads as text in a title. The default
// format keeps four significant digits, e.g. 23.4567 becomes "23.46".
std::string number(double v, const char* format = "%.4g") {
  if (!std::isfinite(v)) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Axis labels of the distribution by transformation letter.
struct DistributionLabels {
  // Label for the horizontal axis of the distribution figure.
  const char* x;
  // Label for the vertical axis, also used as the curve's key title.
  const char* y;
};
// Any letter other than B, C, S or K falls to the p(r) labels.
DistributionLabels distribution_labels(char transform) {
  switch (transform) {
    case 'B': return {"r (cross section) [Å]", "cross-section distribution [a.u.]"};
    case 'C': return {"r (thickness) [Å]", "thickness distribution [a.u.]"};
    case 'S': return {"R (number weighted) [Å]", "size distribution [a.u.]"};
    case 'K': return {"l [Å]", "G(l)·l⁴ [a.u.]"};
    default: return {"r [Å]", "p(r) [a.u.]"};
  }
}

// Writes the commands of both figures for one terminal, and `ext` names their output files
// fit.<ext> and pr.<ext>. Each figure ends with reset, so the next one starts from gnuplot's
// defaults. Both calls append to the same script.
void write_commands(std::ostream& gp, const CurveResult& r, const RunCurves& c, char transform,
                    const std::string& terminal, const std::string& ext) {
  const std::string name = valid_utf8(std::filesystem::path(r.file).filename().string());
  // A log axis needs positive values; when no intensity is above zero, the linear axis is kept
  // instead.
  const bool any_positive = [&c] {
    for (double v : c.intensity) if (v > 0.0) return true;
    return false;
  }();
  // fit: log I(q) with error bars and the fit above, residuals/σ beneath.
  gp << terminal << " size 800,700\n"
     << "set output 'fit." << ext << "'\n"
     << "set multiplot\n"
     << "set lmargin at screen 0.14\nset rmargin at screen 0.96\n"
     << "set tmargin at screen 0.92\nset bmargin at screen 0.36\n"
     << "set title " << gnuplot_string(name + ":  Rg = " + number(r.rg.value) + " Å,  I(0) = " +
                                       number(r.i0.value) + ",  χ²/N = " + number(r.chi2.value))
     << " noenhanced\nset format x ''\nunset xlabel\n"
     << (any_positive ? "set logscale y\nset format y '10^{%T}'\n" : "unset logscale y\n")
     << "set ylabel 'I(q) [data units]'\nset key top right\nset grid\n"
     << "plot 'fit_figure.dat' using 1:2:3 with yerrorbars pt 7 ps 0.4 lc rgb '#1f4e9c' "
        "title 'data', '' using 1:4 with lines lw 2 lc rgb '#c0392b' title 'fit'\n"
     << "unset title\nunset logscale y\nset format y '%g'\nset format x '%g'\n"
     << "set tmargin at screen 0.34\nset bmargin at screen 0.10\n"
     << "set xlabel 'q [1/Å]'\nset ylabel '(I − fit)/σ'\nunset key\n"
     << "plot 'fit_figure.dat' using 1:5 with points pt 7 ps 0.4 lc rgb '#1f4e9c', "
        "0 with lines lc rgb '#555555'\n"
     << "unset multiplot\nunset grid\nreset\n";
  // p(r) with its error band.
  const DistributionLabels labels = distribution_labels(transform);
  // The error band fills between p − error and p + error, columns 2 and 3 of pr_figure.dat, with
  // the line of p drawn over it.
  gp << terminal << " size 800,600\n"
     << "set output 'pr." << ext << "'\n"
     << "set title " << gnuplot_string(name + ":  Dmax = " + number(r.dmax.value) + " Å,  Rg = " +
                                       number(r.rg.value) + " Å,  log(α) = " +
                                       number(r.log_alpha.value))
     << " noenhanced\nset xlabel " << gnuplot_string(labels.x) << "\nset ylabel "
     << gnuplot_string(labels.y) << "\nset grid\nset key top right\n"
     << "plot 'pr_figure.dat' using 1:($2-$3):($2+$3) with filledcurves "
        "fs transparent solid 0.3 noborder lc rgb '#1f4e9c' title 'error band', "
        "'' using 1:2 with lines lw 2 lc rgb '#1f4e9c' title "
     << gnuplot_string(labels.y) << ", 0 with lines lc rgb '#555555' notitle\n"
     << "reset\n";
}

}  // namespace

// The fit must have one value per q, because the residual loop indexes q, intensity, sd and
// fit_at_data by the same i.
std::string draw_publication_figures(const CurveResult& r, const RunCurves& c, char transform) {
  if (c.q.empty() || c.fit_at_data.size() != c.q.size() || c.r.empty()) {
    return "figures not drawn: the result files hold no fit or p(r)";
  }
  {
    // The enclosing block closes and flushes all three files before gnuplot is started to read
    // them.
    std::ofstream fit(r.folder + "/fit_figure.dat");
    fit << "# q [1/A]  I  sd  fit  (I-fit)/sd\n";
    for (std::size_t i = 0; i < c.q.size(); ++i) {
      // A zero or negative sd gives a residual of 0 rather than a division by zero.
      const double residual = c.sd[i] > 0.0 ? (c.intensity[i] - c.fit_at_data[i]) / c.sd[i] : 0.0;
      fit << c.q[i] << ' ' << c.intensity[i] << ' ' << c.sd[i] << ' ' << c.fit_at_data[i] << ' '
          << residual << '\n';
    }
    std::ofstream pr(r.folder + "/pr_figure.dat");
    pr << "# r [A]  p(r)  error\n";
    for (std::size_t i = 0; i < c.r.size(); ++i) {
      pr << c.r[i] << ' ' << c.p[i] << ' ' << c.p_error[i] << '\n';
    }
    std::ofstream gp(r.folder + "/figures.gp");
    // The labels hold Å, χ² and σ, so the script declares UTF-8.
    gp << "# Figures of this result folder: gnuplot figures.gp\nset encoding utf8\n";
    // One script draws both formats, PNG first, then SVG, from the same data files.
    write_commands(gp, r, c, transform, "set terminal pngcairo enhanced font 'Sans,11'", "png");
    write_commands(gp, r, c, transform, "set terminal svg enhanced font 'Sans,11' dynamic", "svg");
    // A failed write of figures.gp stops here, before gnuplot is run.
    if (!gp) return "figures not drawn: cannot write figures.gp";
  }
  // The folder is passed as where gnuplot runs, which matches the relative file names inside the
  // script. Its output goes to figures.log, the file the failure message points to.
  const ChildOutcome gnuplot = run_child({"gnuplot", "figures.gp"}, r.folder,
                                         "/dev/null", "figures.log");
  if (!gnuplot.started) return "figures not drawn: gnuplot cannot be started";
  if (gnuplot.exit_status != 0) return "figures not drawn: gnuplot failed (see figures.log)";
  return "";
}
