// Figure scripts of a finished run (see figures.h). Every line starts with one
// blank except the terminal line, which starts in column 1. Lines that today's
// gnuplot no longer accepts are written in the nearest form it does accept
// ("unset style line", "set style data points", "set tics scale", the word
// "offset" before label offsets, "lt" before line types);
// every other line keeps its historic form.
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "dialogue_answers.h"
#include "format.h"
#include "io.h"
#include "run_context.h"

namespace {

// One script under construction.
class Script {
 public:
  void line(const std::string& s) { text_ += s + '\n'; }
  void line(const FreeLine& l) { line(l.str()); }
  void line(const FixedLine& l) { line(l.str()); }
  // A line of literal text, after the leading blank.
  void cmd(const std::string& s) { line(" " + s); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// Text for a double-quoted gnuplot string. Inside double quotes gnuplot reads a
// backslash as an escape, a double quote as the end of the string and a
// backquote as the start of a shell command; a backslash before each keeps it as
// text, so a file name can neither break a title nor run a command.
std::string title_text(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\\' || c == '"' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

// Values derived once from the inputs.
struct Derived {
  real qmax0;      // largest q, or 0 if none is positive
  real q_lo, q_hi; // q range of the data in use
  real big_q;      // Q = q_hi
  real dyn_range;  // R: first three over last three fitted intensities
  real pmin, pmax; // smallest and largest p(r) value (pmax >= 0)
  real xmin;       // smallest extra unknown (<= 0)
  real imax, imin; // largest and smallest fitted intensity
  real ipos;       // imin when positive, else 1e-5
  std::string name10;     // first 10 characters of the file name, blank-padded,
                          // as text of a double-quoted string
  std::string conv_text;  // "Conv. OK" or "NOT OK !", padded to 20
  std::string term_line;  // terminal line, padded to 40
};

Derived derive(const FigureInputs& in) {
  Derived d{};
  d.qmax0 = 0.0f;
  for (int i = 1; i <= in.n_data; ++i) d.qmax0 = std::max(d.qmax0, in.q[i]);
  const real q_first = in.q[1];
  const real q_last = in.q[in.n_data];
  d.q_lo = std::min(q_first, q_last);
  d.q_hi = std::max(q_first, q_last);
  d.big_q = d.q_hi;

  // R = |(I1 + I2 + I3) / (I(N-2) + I(N-1) + I(N))|; with fewer than three
  // points the sums run over the points there are.
  const int n = in.n_data - in.n_added;
  const int k = std::min(3, std::max(n, 0));
  real head = 0.0f, tail = 0.0f;
  for (int i = 1; i <= k; ++i) {
    head += in.fit[i];
    tail += in.fit[n - k + i];
  }
  d.dyn_range = std::fabs(head / tail);

  d.pmin = 1.0e20f;
  d.pmax = 0.0f;
  for (int i = 1; i <= in.n_grid; ++i) {
    d.pmin = std::min(d.pmin, in.f[i]);
    d.pmax = std::max(d.pmax, in.f[i]);
  }
  d.xmin = 0.0f;
  for (int i = in.n_grid + 1; i <= 2 * in.n_grid; ++i) d.xmin = std::min(d.xmin, in.f[i]);

  d.imax = 0.0f;
  d.imin = 1000000.0f;
  for (int i = 1; i <= n; ++i) {
    d.imax = std::max(d.imax, in.fit[i]);
    d.imin = std::min(d.imin, in.fit[i]);
  }
  d.ipos = d.imin > 0.0f ? d.imin : 0.00001f;

  d.name10 = in.file_name.substr(0, 10);
  d.name10.resize(10, ' ');
  d.name10 = title_text(d.name10);
  d.conv_text = std::string(in.convergence > 0.9f ? "Conv. OK" : "NOT OK !") + std::string(12, ' ');
  d.term_line = in.plot_size == 'L' ? "set term gif large size 1000,720"
                                    : "set term gif medium size 500,360";
  d.term_line.resize(40, ' ');
  return d;
}

// A data file in single quotes, as the plot lines name it; a quote inside the
// name is doubled, which is how gnuplot keeps it in a single-quoted string.
std::string quoted(const std::string& name) {
  std::string out = "'";
  for (const char c : name) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The fixed preamble of the structure-factor script.
void write_preamble(Script& s) {
  static const char* const kLines[] = {
      "set noclip points", "set clip one", "set noclip two", "set bar 1.000000", "set xdata",
      "set ydata", "set zdata", "set x2data", "set y2data", "set boxwidth", "set dummy x,y",
      "set format x \"%g\"", "set format y \"%g\"", "set format x2 \"%g\"", "set format y2 \"%g\"",
      "set format z \"%g\"", "set angles radians", "set nogrid", "set key title \"\"",
      "set nolabel", "set noarrow", "unset style line", "set nologscale",
      "set offsets 0, 0, 0, 0", "set pointsize 1", "set encoding default", "set nopolar",
      "set noparametric", "set view 60, 30, 1, 1", "set samples 100, 100",
      "set isosamples 10, 10", "set surface", "set nocontour", "set clabel '%8.3g'",
      "set mapping cartesian", "set nohidden3d", "set cntrparam order 4",
      "set cntrparam linear", "set cntrparam levels auto 5", "set cntrparam points 5",
      "set style data points", "set style function lines", "set xzeroaxis lt -2 lw 1.000",
      "set x2zeroaxis lt -2 lw 1.000", "set yzeroaxis lt -2 lw 1.000",
      "set y2zeroaxis lt -2 lw 1.000", "set tics in", "set ticslevel 0.5",
      "set tics scale 1, 0.5", "set mxtics default", "set mytics default",
      "set mx2tics default", "set my2tics default",
      "set xtics border mirror norotate autofreq", "set ytics border mirror norotate autofreq",
      "set ztics border nomirror norotate autofreq", "set nox2tics", "set noy2tics",
      "set rrange [ * : * ] noreverse nowriteback", "set trange [ * : * ] noreverse nowriteback",
      "set urange [ * : * ] noreverse nowriteback", "set vrange [ * : * ] noreverse nowriteback",
      "set xrange [ * : * ] noreverse nowriteback", "set x2range [ * : * ] noreverse nowriteback",
      "set yrange [ * : * ] noreverse nowriteback", "set y2range [ * : * ] noreverse nowriteback",
      "set zrange [ * : * ] noreverse nowriteback", "set zero 1e-008", "set lmargin 0",
      "set bmargin 0", "set rmargin 0", "set tmargin 0", "set nolog", "set nolabel",
      "set nokey"};
  for (const char* l : kLines) s.cmd(l);
}

// "set xtics 1" followed by one finer spacing for every threshold Q does not
// exceed; the last line written sets the spacing. The fifth threshold is 0.26 in
// the structure-factor script and 0.3 in the data-and-fit scripts.
void write_q_tick_chain(Script& s, real big_q, real fifth_threshold) {
  s.cmd("set xtics 1");
  const real thresholds[] = {4.0f, 1.6f, 0.5f, fifth_threshold, 0.16f, 0.08f, 0.04f, 0.016f, 0.005f};
  const char* const spacing[] = {"0.5", "0.2", "0.1", "0.05", "0.02", "0.01", "0.005", "0.002", "0.001"};
  for (int i = 0; i < 9; ++i) {
    if (big_q <= thresholds[i]) s.cmd(std::string("set xtics ") + spacing[i]);
  }
}

std::string script1(const FigureInputs& in, const Derived& d) {
  Script s;
  write_preamble(s);
  s.cmd("reset");
  s.cmd("set nokey");
  s.cmd("set nolabel");
  s.cmd("set yrange [0:*]");
  s.line(FreeLine().text("set xrange [*:").real(d.qmax0).text("]"));
  s.line(FixedLine().x(1).text("set title \"S(q) for ").text(d.name10).text(" from ")
             .f(d.q_lo, 8, 4).text(" to ").f(d.q_hi, 8, 4).text("\""));
  s.cmd("set xlabel \"q\"  ");
  s.cmd("set ylabel \"S(q)\" ");
  write_q_tick_chain(s, d.big_q, 0.26f);
  s.line(d.term_line);
  s.cmd("set output \"fig1.gif\"");
  s.cmd("plot 1 w l lt 3," + quoted(in.files.sq) + " w l lt 1");
  s.cmd("exit gnuplot");
  return s.text();
}

std::string fit_plot_line(const FigureInputs& in) {
  return "plot " + quoted(in.files.data) + " w e lt 1," + quoted(in.files.fit) + " w l lt 2," +
         quoted(in.files.fit) + "          using '%lf %*lf %lf' w l lt 3";
}

FixedLine fit_title(const Derived& d) {
  return FixedLine().x(1).text("set title \"data + fit ").text(d.name10).text(" from")
      .f(d.q_lo, 8, 4).text(" to").f(d.q_hi, 8, 4).text("\"");
}

std::string log_script(const FigureInputs& in, const Derived& d, const char* figure) {
  Script s;
  const real big_q = d.big_q;
  s.cmd("set yrange [*:*]");
  s.cmd("set xrange [*:*]");
  s.cmd("set logsc y");
  s.cmd("set xlabel \"q\"  offset 0.0,0.0");
  s.cmd("set ylabel 'I(q)  [a.u.]' offset 0.0");
  if (in.iter_total >= in.iter_limit) s.cmd("set label \"No convergence\" at 0.5,0.5");
  s.cmd("set nokey");
  if (big_q <= 1.0f) s.cmd("set xtics 0.1");
  if (big_q >= 1.0f && big_q <= 4.0f) s.cmd("set xtics 0.5");
  if (big_q > 4.0f) s.cmd("set xtics 1");
  s.line(FreeLine().text("set  yrange [").real(0.8f * d.ipos).text(":").real(2.0f * d.imax).text("]"));
  s.line(FreeLine().text("set  xrange [0:").real(d.q_hi).text("]"));
  write_q_tick_chain(s, big_q, 0.3f);
  s.line(fit_title(d));
  if (in.n_grid <= 89 && d.dyn_range >= 400.0f) {
    // Label heights 0.8, 0.4 and 0.2 times 1.05·imax.
    const char* const texts[] = {"Try to increase the number", "of points used for p(r) or",
                                 "to reduce the used q-range"};
    const real heights[] = {0.84f, 0.42f, 0.21f};
    for (int i = 0; i < 3; ++i) {
      s.line(FixedLine().x(1).text("set label \"").text(texts[i]).text("\" at ")
                 .e(0.4f * big_q, 8, 2).text(",").e(heights[i] * d.imax, 8, 2));
    }
  }
  s.line(d.term_line);
  s.cmd(std::string("set output \"") + figure + "\"");
  s.cmd(fit_plot_line(in));
  s.cmd("exit gnuplot");
  return s.text();
}

std::string linear_script(const FigureInputs& in, const Derived& d, const char* figure) {
  Script s;
  s.cmd("set yrange [*:*]");
  s.cmd("set xrange [*:*]");
  s.cmd("set nolog");
  s.cmd("set nolabel");
  s.cmd("set xlabel \"q\"  offset 0.0,0.0");
  s.cmd("set ylabel 'I(q)  [a.u.]' offset 0.0");
  s.cmd("set nokey");
  s.line(FreeLine().text("set  yrange [1.e-8:").real(1.05f * d.imax).text("]"));
  s.line(FreeLine().text("set  xrange [0:").real(d.q_hi).text("]"));
  s.line(d.term_line);
  write_q_tick_chain(s, d.big_q, 0.3f);
  s.line(fit_title(d));
  s.cmd(std::string("set output \"") + figure + "\"");
  s.cmd(fit_plot_line(in));
  s.cmd("exit gnuplot");
  return s.text();
}

// Title of the distribution figures; the line ends in a blank and leaves the
// string open (gnuplot closes it at the line end).
FixedLine distribution_title(const char* head, const FigureInputs& in, const Derived& d) {
  return FixedLine().x(1).text("set title \"").text(head).text(d.name10).text(" chi = ")
      .f(in.chi, 7, 3).text(" log(alpha) =").f(in.log_alpha, 6, 1).text(" ");
}

FixedLine convergence_label(const Derived& d, real x, real y) {
  return FixedLine().x(1).text("set label \"").text(d.conv_text).text("\" at ").e(x, 8, 2)
      .text(",").e(y, 8, 2);
}

std::string script4(const FigureInputs& in, const Derived& d) {
  Script s;
  const real x = 3.0f * in.r_end;
  s.cmd("set yrange [*:*]");
  s.cmd("set xrange [*:*]");
  s.cmd("set nokey");
  if (x <= 10.0f) s.cmd("set xtics 4");
  if (x > 10.0f && x <= 20.0f) s.cmd("set xtics 5");
  if (x > 20.0f && x <= 50.0f) s.cmd("set xtics 10");
  if (x > 50.0f && x <= 100.0f) s.cmd("set xtics 20");
  if (x > 100.0f && x <= 500.0f) s.cmd("set xtics 100");
  if (x > 500.0f) s.cmd("set xtics 100");
  if (x > 1000.0f) s.cmd("set xtics 200");
  if (x > 2000.0f) s.cmd("set xtics 500");
  if (x > 5000.0f) s.cmd("set xtics 1000");
  const real r1 = 0.3333f * x;
  s.cmd("set nolabel");
  s.cmd("set nologsc");
  s.cmd("set ylabel \"p(r)  [a.u.]\" offset 0.0,0.0");
  s.cmd("set xlabel 'r' offset 0.0,0.0");
  s.line(FreeLine().text("set xrange [0:").real(2.5f * r1).text("]"));
  s.line(FreeLine().text("set yrange [").real(1.05f * d.xmin).text(":").real(1.05f * d.pmax).text("]"));
  s.cmd("set nokey");
  s.line(distribution_title("p(r) ", in, d));
  s.line(convergence_label(d, 1.4f * r1, 0.945f * d.pmax));
  s.line(d.term_line);
  s.cmd("set output \"fig4.gif\"");
  const std::string pr = quoted(in.files.pr), gs = quoted(in.files.structure),
                    gx = quoted(in.files.excl);
  s.cmd("plot 0 w l lt 3," + pr + " w e lt 1," + gs + " w e lt 2 ," + gx + "  w e lt 4," +
        std::string(60, ' ') + pr + " w l lt 1," + gs + " w l lt 2 ," + gx + std::string(24, ' ') +
        "w l lt 4");
  s.cmd("set yrange [*:*]");
  s.cmd("set xrange [*:*]");
  s.cmd("set nokey");
  s.cmd("exit gnuplot");
  return s.text();
}

std::string script5(const FigureInputs& in, const Derived& d) {
  Script s;
  const real r1 = 0.3333f * (3.0f * in.r_end);
  const char t = in.transform;
  const bool ellipsoid_prior = in.prior_mode == 'M' || in.prior_mode == 'Q';
  s.cmd("set nolabel");
  if (r1 <= 10.0f) s.cmd("set xtics 1");
  if (r1 > 10.0f && r1 <= 20.0f) s.cmd("set xtics 2");
  if (r1 > 20.0f && r1 <= 50.0f) s.cmd("set xtics 5");
  if (r1 > 50.0f && r1 <= 100.0f) s.cmd("set xtics 10");
  if (r1 > 100.0f && r1 <= 500.0f) s.cmd("set xtics 50");
  if (r1 > 500.0f) s.cmd("set xtics 100");
  if (r1 > 1000.0f) s.cmd("set xtics 200");
  if (r1 > 2000.0f) s.cmd("set xtics 1000");
  if (r1 > 5000.0f) s.cmd("set xtics 2000");
  s.cmd("set nologsc");
  const char* ylabel = nullptr;
  const char* xlabel = nullptr;
  switch (t) {
    case 'D': ylabel = "p(r)  [a.u.]"; xlabel = "r"; break;
    case 'K': ylabel = "G(l)*l**4  [a.u.]"; xlabel = "l"; break;
    case 'B': ylabel = "Cross Section distr.  [a.u.]"; xlabel = "r (cross section)"; break;
    case 'C': ylabel = "Thickness distr.  [a.u.]"; xlabel = "r (thickness)"; break;
    case 'S': ylabel = "Sizedistribution  [a.u.]"; xlabel = "R (number weighted) "; break;
    default: break;
  }
  if (ylabel != nullptr) {
    s.cmd(std::string("set ylabel \"") + ylabel + "\" offset 0.0,0.0");
    s.cmd(std::string("set xlabel '") + xlabel + "' offset 0.0,0.0");
  }
  s.line(FreeLine().text("set xrange [0:").real(ellipsoid_prior ? 1.05f * r1 : r1).text("]"));
  s.line(FreeLine().text("set yrange [").integer(0).text(":").real(1.05f * d.pmax).text("]"));
  // K1: transformations that may go negative, or the ellipsoid prior.
  const bool k1 = t == 'C' || t == 'K' || t == 'N' || in.prior_mode == 'M';
  if (k1) {
    if (d.pmin >= 0.0f || std::fabs(d.pmin) <= 0.005f * d.pmax) {
      s.line(FreeLine().text("set yrange [").real(0.0f).text(":*]"));
      s.line(FreeLine().text("set yrange [").real(0.0f).text(":").real(1.05f * d.pmax).text("]"));
    } else {
      s.cmd("set yrange [*:*]");
    }
  }
  s.cmd("set nokey");
  s.line(distribution_title(t == 'S' ? "Size " : "p(r) ", in, d));
  if (t == 'K') s.line(distribution_title("G(l)*l**4  ", in, d));
  if (in.background == 'Y') {
    s.line(FixedLine().x(1).text("set label \"backgr = ").e(in.back, 9, 3).text("\" at ")
               .e(0.54f * r1, 8, 2).text(",").e(0.84f * d.pmax, 8, 2));
  }
  s.line(convergence_label(d, 0.72f * r1, 0.945f * d.pmax));
  if (in.f[1] > 0.85f * in.f[2] && in.background != 'Y') {
    s.line(FixedLine().x(1).text("set label \"Fit backgr ?\" at ").e(0.72f * r1, 8, 2).text(",")
               .e(0.84f * d.pmax, 8, 2));
  }
  s.line(d.term_line);
  s.cmd("set output \"fig5.gif\"");
  const std::string pr = quoted(in.files.pr);
  if (t == 'C' || t == 'K' || t == 'N') {
    s.cmd("plot " + pr + " w e lt 1," + pr + " w l lt 1, 0 w l lt 3");
  } else if (ellipsoid_prior) {
    s.cmd("plot " + pr + " w e lt 1," + pr + " w l lt 1," + quoted(in.files.prior) +
          " w l lt 2,  0 w l lt 3");
  } else {
    s.cmd("plot " + pr + " w e lt 1," + pr + " w l lt 1");
  }
  s.cmd("exit gnuplot");
  return s.text();
}

}  // namespace

FigureScripts figure_scripts(const FigureInputs& in) {
  const Derived d = derive(in);
  FigureScripts out;
  out.script[1] = script1(in, d);
  // The logarithmic intensity axis goes to "plot2.pl" when the curve spans a
  // wide range (R >= 80), otherwise to "plot3.pl". An undefined R (both sums
  // zero) gives the linear axis the first place.
  if (d.dyn_range >= 80.0f) {
    out.script[2] = log_script(in, d, "fig2.gif");
    out.script[3] = linear_script(in, d, "fig3.gif");
  } else {
    out.script[3] = log_script(in, d, "fig3.gif");
    out.script[2] = linear_script(in, d, "fig2.gif");
  }
  out.script[4] = script4(in, d);
  out.script[5] = script5(in, d);
  return out;
}

void plot(real r_end, const real* f, int n_grid, const real* fit, int n_data, int n_added,
          const std::string& file_name, const real* q, real chi, real log_alpha,
          real convergence) {
  print_line(FreeLine());
  const AnalysisState& st = state();
  const ResultNames& names = dialogue_answers().names;
  FigureInputs in{};
  in.r_end = r_end;
  in.f = f;
  in.n_grid = n_grid;
  in.fit = fit;
  in.n_data = n_data;
  in.n_added = n_added;
  in.file_name = file_name;
  in.q = q;
  in.chi = chi;
  in.log_alpha = log_alpha;
  in.convergence = convergence;
  in.plot_size = st.screen.plot_size;
  in.background = st.screen.background;
  in.back = st.back.back;
  in.transform = st.data15.transform;
  in.prior_mode = st.cputime.prior_mode;
  in.iter_total = st.data11.iter_total;
  in.iter_limit = st.data11.iter_limit;
  in.files = {trim_name(names.used), trim_name(names.fit),       trim_name(names.sq),
              trim_name(names.pr),   trim_name(names.structure), trim_name(names.excl),
              "prior.d"};
  const FigureScripts scripts = figure_scripts(in);
  for (int k = 1; k <= 5; ++k) {
    const std::string path = "plot" + std::to_string(k) + ".pl";
    OutputFile out;
    bool written = out.open(path, false);
    out << scripts.script[k];
    written = out.close() && written;
    if (!written) {
      current_run().screen().flush();
      current_run().messages() << "pairdist: cannot write " << path << '\n';
      throw RunEnded{2, ""};
    }
  }
}
