// Figure scripts: the conditions that choose tick spacing, axis kind, labels and
// ranges, and a check that gnuplot draws every script written.
#include "figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gnuplot_check.h"

namespace {

// A small finished result: 40 q values up to q_hi, a Guinier-like fit, a
// sphere-like p(r) on 20 points and a small negative extra part.
struct Fixture {
  // Indexed from 1, as the scripts read them: element 0 of each vector is unused, so q and fit
  // hold n+1 values and f holds 2·n_grid+1.
  std::vector<real> q, fit, f;
  // Holds raw pointers into q, fit and f (set in the constructor), so those vectors must keep
  // their size, and figure_scripts sees any later change to their elements.
  FigureInputs in{};

  // Defaults give q from 0.0075 to 0.3 in 40 steps and a grid ending at r = 60 with 20 points,
  // transform 'D', prior mode 'O', no background and the small plot size.
  explicit Fixture(real q_hi = 0.3f, real r_end = 60.0f, int n_grid = 20) {
    const int n = 40;
    q.assign(n + 1, 0.0f);
    fit.assign(n + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
      // q[i] = q_hi·i/40, so q[1] = 0.0075 and q[40] = q_hi, the two ends the titles print.
      q[i] = q_hi * static_cast<real>(i) / n;
      fit[i] = 100.0f * std::exp(-q[i] * q[i] * 300.0f) + 0.5f;
    }
    f.assign(2 * n_grid + 1, 0.0f);
    for (int l = 1; l <= n_grid; ++l) {
      const real x = static_cast<real>(l) / n_grid;
      // f[1..n_grid] is the p(r) part; f[n_grid+1..2·n_grid] holds the extra part, -0.01·x.
      f[l] = x * x * (1.0f - 1.5f * x + 0.5f * x * x * x);
      f[n_grid + l] = -0.01f * x;
    }
    in.r_end = r_end;
    in.f = f.data();
    in.n_grid = n_grid;
    in.fit = fit.data();
    in.n_data = n;
    in.n_added = 0;
    in.file_name = "sample.dat";
    in.q = q.data();
    in.chi = 1.0f;
    in.log_alpha = 15.0f;
    in.convergence = 0.99f;
    in.plot_size = 'S';
    in.background = 'N';
    in.back = 0.0f;
    in.transform = 'D';
    in.prior_mode = 'O';
    // iter_total is far below iter_limit, so the no-convergence label stays out unless a test sets
    // them equal.
    in.iter_total = 1000;
    in.iter_limit = 8000000;
    in.files = {"in_mesample.dat", "trans_mesample.dat", "st_mesample.dat", "mesample.dat",
                "gs_mesample.dat", "gx_mesample.dat", "prior.d"};
  }
  // Sets the fitted intensities so that R (first three over last three) is `r`.
  void set_dynamic_range(real r) {
    // Starting at begin()+1 leaves element 0 alone, and fill keeps the size, so in.fit stays
    // valid. With r = 1000 the first three are 1000 and the rest 1: R = 1000.
    std::fill(fit.begin() + 1, fit.end(), 1.0f);
    fit[1] = fit[2] = fit[3] = r;
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines of `text` that start with `prefix`, in order.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(text)) {
    // A line shorter than the prefix compares unequal, so it is simply not matched.
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  }
  return out;
}

bool has_line(const std::string& text, const std::string& line) {
  const auto ls = lines_of(text);
  return std::find(ls.begin(), ls.end(), line) != ls.end();
}

using Lines = std::vector<std::string>;

TEST(FigureScripts, TickChainsAtQPointThreeDifferBetweenStructureFactorAndFit) {
  Fixture fx(0.3f);
  fx.set_dynamic_range(1000.0f);  // plot2 is the logarithmic script
  const FigureScripts s = figure_scripts(fx.in);
  // The preamble of plot1 has its own "set xtics border …" line; the chain
  // follows the labels.
  EXPECT_EQ(lines_starting(s.script[1], " set xtics "),
            (Lines{" set xtics border mirror norotate autofreq", " set xtics 1", " set xtics 0.5",
                   " set xtics 0.2", " set xtics 0.1"}));
  // Plot3 has no preamble xtics line, and its chain goes one step further, to 0.05.
  EXPECT_EQ(lines_starting(s.script[3], " set xtics "),
            (Lines{" set xtics 1", " set xtics 0.5", " set xtics 0.2", " set xtics 0.1",
                   " set xtics 0.05"}));
  // The logarithmic script starts with its own choice (Q <= 1 gives 0.1).
  EXPECT_EQ(lines_starting(s.script[2], " set xtics "),
            (Lines{" set xtics 0.1", " set xtics 1", " set xtics 0.5", " set xtics 0.2",
                   " set xtics 0.1", " set xtics 0.05"}));
}

TEST(FigureScripts, QExactlyOneStartsTheLogarithmicScriptWithBothCoarseSpacings) {
  Fixture fx(1.0f);
  fx.set_dynamic_range(1000.0f);
  // With Q exactly 1 the logarithmic script starts 0.1, 0.5, 1, where Q = 0.3 went from 0.1
  // straight to 1.
  const auto ticks = lines_starting(figure_scripts(fx.in).script[2], " set xtics ");
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0], " set xtics 0.1");
  EXPECT_EQ(ticks[1], " set xtics 0.5");
  EXPECT_EQ(ticks[2], " set xtics 1");
}

TEST(FigureScripts, DynamicRangeChoosesWhichScriptIsLogarithmic) {
  struct Case {
    real r;
    int log_script;
  };
  // The boundary is R = 80: 79.9 makes plot3 logarithmic, 80.0 already makes plot2 so, and 5000
  // lies far above it.
  for (const Case c : {Case{79.9f, 3}, Case{80.0f, 2}, Case{5000.0f, 2}}) {
    Fixture fx;
    fx.set_dynamic_range(c.r);
    const FigureScripts s = figure_scripts(fx.in);
    // Plots 2 and 3 swap roles, so 5 - log_script names the other: 2 gives 3, 3 gives 2.
    const int lin_script = 5 - c.log_script;
    SCOPED_TRACE(c.r);
    EXPECT_TRUE(has_line(s.script[c.log_script], " set logsc y"));
    EXPECT_FALSE(has_line(s.script[lin_script], " set logsc y"));
    EXPECT_TRUE(has_line(s.script[lin_script], " set nolog"));
    // Each names the figure after its own file.
    EXPECT_TRUE(has_line(s.script[2], " set output \"fig2.gif\""));
    EXPECT_TRUE(has_line(s.script[3], " set output \"fig3.gif\""));
  }
}

TEST(FigureScripts, DistributionTicksAndRangesFollowTheGridEnd) {
  Fixture fx(0.3f, 200.0f);
  const FigureScripts s = figure_scripts(fx.in);
  // r_end = 200 gives plot4 ticks of 100 and plot5 ticks of 50.
  EXPECT_EQ(lines_starting(s.script[4], " set xtics "), (Lines{" set xtics 100"}));
  EXPECT_EQ(lines_starting(s.script[5], " set xtics "), (Lines{" set xtics 50"}));
  // r1 = 0.3333·600 = 199.98; plot4's x range ends at 2.5·r1, plot5's at r1.
  const auto x4 = lines_starting(s.script[4], " set xrange [0:");
  ASSERT_EQ(x4.size(), 1u);
  // 2.5·199.98 = 499.95; the tolerance absorbs float rounding of the printed bound.
  EXPECT_NEAR(std::stod(x4[0].substr(16)), 499.95, 1e-3);
  const auto x5 = lines_starting(s.script[5], " set xrange [0:");
  ASSERT_EQ(x5.size(), 1u);
  EXPECT_NEAR(std::stod(x5[0].substr(16)), 199.98, 1e-3);
}

TEST(FigureScripts, LargeDistributionsAddCoarserTicks) {
  Fixture fx(0.3f, 1000.0f);  // X = 3000
  // X = 3000 adds 200 and 500 after plot4's 100.
  EXPECT_EQ(lines_starting(figure_scripts(fx.in).script[4], " set xtics "),
            (Lines{" set xtics 100", " set xtics 200", " set xtics 500"}));
}

TEST(FigureScripts, ConvergenceLabelNeedsAMeasureAboveNineTenths) {
  // 0.9 sits on the boundary and must give "NOT OK !"; 0.91 gives "Conv. OK", so the test is
  // strictly greater than 0.9.
  for (const real c : {0.9f, 0.91f}) {
    Fixture fx;
    fx.in.convergence = c;
    const FigureScripts s = figure_scripts(fx.in);
    const std::string want = c > 0.9f ? "\"Conv. OK            \"" : "\"NOT OK !            \"";
    for (int k : {4, 5}) {
      // The convergence label is the first label line of both distribution scripts, 4 and 5.
      const auto labels = lines_starting(s.script[k], " set label \"");
      ASSERT_FALSE(labels.empty());
      EXPECT_NE(labels[0].find(want), std::string::npos) << c << ": " << labels[0];
    }
  }
}

TEST(FigureScripts, BackgroundLabelReplacesTheFitBackgroundHint) {
  Fixture fx;
  fx.f[1] = fx.f[2];  // f(1) > 0.85·f(2): a background looks likely
  fx.in.background = 'N';
  std::string s5 = figure_scripts(fx.in).script[5];
  // With background 'N' the hint appears once and no value label is written.
  EXPECT_EQ(lines_starting(s5, " set label \"Fit backgr ?\" at ").size(), 1u);
  EXPECT_TRUE(lines_starting(s5, " set label \"backgr = ").empty());

  fx.in.background = 'Y';
  fx.in.back = 0.0123f;
  s5 = figure_scripts(fx.in).script[5];
  EXPECT_TRUE(lines_starting(s5, " set label \"Fit backgr ?\"").empty());
  const auto back = lines_starting(s5, " set label \"backgr = ");
  ASSERT_EQ(back.size(), 1u);
  // 0.0123 prints as 0.123E-01, a 9-column E field with three decimals; substr(0, 32) compares
  // through the closing quote and its blank, leaving the position unchecked.
  EXPECT_EQ(back[0].substr(0, 32), " set label \"backgr = 0.123E-01\" ");
}

TEST(FigureScripts, IntensityRangeStartsBelowTheSmallestPositiveFit) {
  Fixture fx;
  std::fill(fx.fit.begin() + 1, fx.fit.end(), 2.0e6f);  // every fit above 1e6
  fx.fit[1] = fx.fit[2] = fx.fit[3] = 2.0e9f;             // R = 1000: plot2 is logarithmic
  // This prefix has two blanks after "set", as plot2's intensity range line is written; " set
  // yrange [" would not match it.
  const auto y = lines_starting(figure_scripts(fx.in).script[2], " set  yrange [");
  ASSERT_EQ(y.size(), 1u);
  // imin stays at its start value 1000000, so the range starts at 800000.
  EXPECT_NE(y[0].find("800000.000"), std::string::npos) << y[0];
}

TEST(FigureScripts, TitlesShowTenCharactersOfTheName) {
  Fixture fx;
  // Names longer than ten characters are cut: "averyverylongname.dat" becomes "averyveryl". The
  // bounds 0.0075 and 0.3000 are q[1] and q[40].
  fx.in.file_name = "averyverylongname.dat";
  const auto t = lines_starting(figure_scripts(fx.in).script[1], " set title ");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], " set title \"S(q) for averyveryl from   0.0075 to   0.3000\"");
}

TEST(FigureScripts, QuotesBackslashesAndBackquotesInNamesStayText) {
  struct Case {
    const char* file_name;
    const char* title_name;  // as written between the double quotes
  };
  // Names are padded or cut to ten characters before escaping: each name here has exactly ten
  // except "it's.dat", which gains two blanks. Backquote, double quote and backslash each get a
  // backslash; a single quote stays as it is.
  const Case cases[] = {{"a`touch x`", "a\\`touch x\\`"},
                        {"say \"hi\".d", "say \\\"hi\\\".d"},
                        {"c:\\d\\e.dat", "c:\\\\d\\\\e.dat"},
                        {"it's.dat", "it's.dat  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    Fixture fx;
    fx.in.file_name = c.file_name;
    const FigureScripts s = figure_scripts(fx.in);
    const auto t = lines_starting(s.script[1], " set title ");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], std::string(" set title \"S(q) for ") + c.title_name +
                        " from   0.0075 to   0.3000\"");
    // The other scripts' titles have other text, so only the escaped name is looked for in them.
    for (int k = 2; k <= 5; ++k) {
      for (const std::string& l : lines_starting(s.script[k], " set title ")) {
        EXPECT_NE(l.find(c.title_name), std::string::npos) << k << ": " << l;
      }
    }
  }
}

TEST(FigureScripts, QuotesInResultFileNamesAreDoubledInPlotLines) {
  Fixture fx;
  fx.in.files.sq = "st_meit's.dat";
  const auto p = lines_starting(figure_scripts(fx.in).script[1], " plot ");
  ASSERT_EQ(p.size(), 1u);
  // Inside single-quoted file names a quote is written twice, gnuplot's rule for such strings:
  // st_meit's.dat becomes 'st_meit''s.dat'.
  EXPECT_EQ(p[0], " plot 1 w l lt 3,'st_meit''s.dat' w l lt 1");
}

TEST(FigureScripts, TransformationLettersChooseLabelsTitlesAndPlotLines) {
  struct Case {
    char transform, prior;
    const char* ylabel;  // nullptr: no axis labels
    const char* last_title_head;
    const char* plot_tail;
  };
  // 'D' with 'O', and 'S', end the plot line with "w l lt 1"; 'D' with 'M', 'K' and 'N' end it
  // with "0 w l lt 3". 'N' writes no y label.
  const Case cases[] = {
      {'D', 'O', " set ylabel \"p(r)  [a.u.]\" offset 0.0,0.0", "p(r) ", "w l lt 1"},
      {'D', 'M', " set ylabel \"p(r)  [a.u.]\" offset 0.0,0.0", "p(r) ", "0 w l lt 3"},
      {'K', 'O', " set ylabel \"G(l)*l**4  [a.u.]\" offset 0.0,0.0", "G(l)*l**4  ", "0 w l lt 3"},
      {'S', 'O', " set ylabel \"Sizedistribution  [a.u.]\" offset 0.0,0.0", "Size ", "w l lt 1"},
      {'N', 'O', nullptr, "p(r) ", "0 w l lt 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.transform) + c.prior);
    Fixture fx;
    fx.in.transform = c.transform;
    fx.in.prior_mode = c.prior;
    const std::string s5 = figure_scripts(fx.in).script[5];
    const auto ylabels = lines_starting(s5, " set ylabel");
    if (c.ylabel == nullptr) {
      EXPECT_TRUE(ylabels.empty());
    } else {
      ASSERT_EQ(ylabels.size(), 1u);
      EXPECT_EQ(ylabels[0], c.ylabel);
    }
    const auto titles = lines_starting(s5, " set title \"");
    ASSERT_FALSE(titles.empty());
    // substr(12) skips the twelve characters of " set title \"", leaving the start of the last
    // title's text.
    EXPECT_EQ(titles.back().substr(12, std::string(c.last_title_head).size()), c.last_title_head);
    const auto plots = lines_starting(s5, " plot ");
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].substr(plots[0].size() - std::string(c.plot_tail).size()), c.plot_tail);
    const bool names_prior = plots[0].find("'prior.d'") != std::string::npos;
    // prior.d is named in the plot line only for transform 'D' with prior mode 'M'.
    EXPECT_EQ(names_prior, c.prior == 'M' && c.transform == 'D');
  }
}

TEST(FigureScripts, NonNegativeDistributionsStartAtZeroInTheSignedModes) {
  Fixture fx;
  // The fixture's p(r) part is nonnegative, so under 'N' the distribution's range starts at zero.
  fx.in.transform = 'N';
  Lines y = lines_starting(figure_scripts(fx.in).script[5], " set yrange [");
  ASSERT_EQ(y.size(), 3u);
  // Of three y range lines, the second starts at zero and leaves the top free.
  EXPECT_NE(y[1].find("[   0.00000000"), std::string::npos) << y[1];
  EXPECT_EQ(y[1].substr(y[1].size() - 3), ":*]");
  // The change reaches figure_scripts through in.f; one value of -1 drops a y range line and makes
  // the second fully free.
  fx.f[3] = -1.0f;  // a clearly negative p(r): free range
  y = lines_starting(figure_scripts(fx.in).script[5], " set yrange [");
  ASSERT_EQ(y.size(), 2u);
  EXPECT_EQ(y[1], " set yrange [*:*]");
}

TEST(FigureScripts, TerminalLineStartsInColumnOneWithTheChosenSize) {
  for (const char size : {'S', 'L', 'x'}) {
    Fixture fx;
    fx.in.plot_size = size;
    // Only 'L' gives the large size; 'S' and an unknown letter such as 'x' both get medium
    // 500,360. The expected line has no leading blank and keeps its trailing blanks.
    const std::string want = size == 'L' ? "set term gif large size 1000,720        "
                                         : "set term gif medium size 500,360        ";
    const FigureScripts s = figure_scripts(fx.in);
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(has_line(s.script[k], want)) << size << k;
  }
}

TEST(FigureScripts, PoorlyResolvedWideCurvesGetAdviceLabels) {
  Fixture fx;
  fx.set_dynamic_range(400.0f);
  fx.in.n_grid = 20;
  // R = 400 (logarithmic plot2, since R ≥ 80) adds three labels; 399 adds none, so with n_grid =
  // 20 the boundary lies between them.
  EXPECT_EQ(lines_starting(figure_scripts(fx.in).script[2], " set label \"").size(), 3u);
  fx.set_dynamic_range(399.0f);
  EXPECT_TRUE(lines_starting(figure_scripts(fx.in).script[2], " set label \"").empty());
}

// Writes the fixture's data files under the names the scripts use.
void write_fixture_files(const Fixture& fx, const std::string& dir) {
  // Files go into dir under the names from in.files, so the scripts' plot lines find them.
  auto open = [&](const std::string& name) { return std::ofstream(dir + "/" + name); };
  std::ofstream data = open(fx.in.files.data), fit = open(fx.in.files.fit), sq = open(fx.in.files.sq);
  for (int i = 1; i <= fx.in.n_data; ++i) {
    // Data are the fit scaled by 1.01 with a 5 % error column; the fit file repeats the fit in two
    // columns; S(q) is 1 throughout.
    data << fx.q[i] << ' ' << fx.fit[i] * 1.01f << ' ' << 0.05f * fx.fit[i] << '\n';
    fit << fx.q[i] << ' ' << fx.fit[i] << ' ' << fx.fit[i] << '\n';
    sq << fx.q[i] << ' ' << 1.0f << " 0\n";
  }
  std::ofstream pr = open(fx.in.files.pr), gs = open(fx.in.files.structure),
                gx = open(fx.in.files.excl), prior = open(fx.in.files.prior);
  // Each distribution file starts with a row of zeros at r = 0 before the grid rows.
  for (std::ofstream* o : {&pr, &gs, &gx, &prior}) *o << " 0 0 0\n";
  for (int l = 1; l <= fx.in.n_grid; ++l) {
    // r = r_end·l/n_grid: the grid the values of f lie on.
    const real r = fx.in.r_end * static_cast<real>(l) / fx.in.n_grid;
    pr << r << ' ' << fx.f[l] << ' ' << 0.01f << '\n';
    gs << r << " 0 0\n";
    // The extra part comes from the upper half of f.
    gx << r << ' ' << fx.f[fx.in.n_grid + l] << " 0.001\n";
    prior << r << ' ' << fx.f[l] << ' ' << fx.f[l] << '\n';
  }
}

TEST(FigureScripts, GnuplotDrawsEveryScriptInEveryVariant) {
  if (!gnuplot_available()) GTEST_SKIP() << "gnuplot is not installed";
  struct Variant {
    char transform, prior, background, size;
    real r;
  };
  // Together the variants use transforms D, K, S and C, prior modes O, M and Q, both background
  // settings, both sizes, and R on both sides of 80.
  const Variant variants[] = {{'D', 'O', 'N', 'S', 1000.0f}, {'D', 'M', 'Y', 'L', 10.0f},
                              {'K', 'O', 'N', 'S', 500.0f},  {'S', 'Q', 'Y', 'S', 79.0f},
                              {'C', 'O', 'N', 'L', 90.0f}};
  for (const Variant& v : variants) {
    SCOPED_TRACE((std::string{v.transform, v.prior, v.background, v.size}));
    Fixture fx;
    fx.set_dynamic_range(v.r);
    fx.in.transform = v.transform;
    fx.in.prior_mode = v.prior;
    fx.in.background = v.background;
    fx.in.back = 0.01f;
    fx.in.plot_size = v.size;
    // Equal counts make every variant also draw the no-convergence label.
    fx.in.iter_total = fx.in.iter_limit;  // also draws the "No convergence" label
    // A fresh directory per variant, so one variant's GIFs cannot pass the next variant's checks;
    // it stays on disk when a check failed.
    const std::string dir = make_scratch_dir("figures");
    write_fixture_files(fx, dir);
    const FigureScripts s = figure_scripts(fx.in);
    for (int k = 1; k <= 5; ++k) {
      std::ofstream(dir + "/plot" + std::to_string(k) + ".pl") << s.script[k];
    }
    // Large plots must be 1000 pixels wide, all others 500.
    expect_gnuplot_draws(dir, {1, 2, 3, 4, 5}, v.size == 'L' ? 1000 : 500);
    remove_scratch_dir_if_passed(dir);
  }
}

TEST(FigureScripts, GnuplotDrawsNamesWithQuotesWithoutRunningThem) {
  if (!gnuplot_available()) GTEST_SKIP() << "gnuplot is not installed";
  Fixture fx;
  // Had gnuplot run the backquoted text as a shell command, it would create a file x in dir, which
  // the check after drawing looks for.
  fx.in.file_name = "a`touch x`";
  // A single quote in every result file name exercises the doubled quotes in the plot lines of all
  // five scripts.
  fx.in.files = {"in_me'q.dat", "trans_me'q.dat", "st_me'q.dat", "me'q.dat",
                 "gs_me'q.dat", "gx_me'q.dat", "prior.d"};
  const std::string dir = make_scratch_dir("figures_quotes");
  write_fixture_files(fx, dir);
  const FigureScripts s = figure_scripts(fx.in);
  for (int k = 1; k <= 5; ++k) {
    std::ofstream(dir + "/plot" + std::to_string(k) + ".pl") << s.script[k];
  }
  expect_gnuplot_draws(dir, {1, 2, 3, 4, 5}, 500);
  EXPECT_FALSE(std::ifstream(dir + "/x").good()) << "a command in the file name was run";
  remove_scratch_dir_if_passed(dir);
}

}  // namespace
