// The interparticle model chosen by the evidence, and the flat background kept apart from the
// small-r end of p(r): complete default-mode runs on the simulated sphere of radius 30 Å
// (Rg 23.24 Å, I(0) 0.1773), as measured, with a Percus–Yevick hard-sphere structure factor
// applied, and with a flat background added; plus the pieces the runs are built from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interparticle_result.h"
#include "model_choice.h"
#include "result_warnings.h"
#include "scratch_dir.h"
#include "state.h"

namespace {

const std::string kTestData = PAIRDIST_TEST_DATA;
constexpr double kSphereRadius = 30.0;
constexpr double kSphereRg = 23.238;
constexpr double kSphereI0 = 0.17734;

struct Point {
  double q, i, sd;
};

std::vector<Point> sphere_curve() {
  std::ifstream in(kTestData + "/dev_sphere_R30.dat");
  std::vector<Point> points;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Point p{};
    if (fields >> p.q >> p.i >> p.sd) points.push_back(p);
  }
  return points;
}

std::string curve_text(const std::vector<Point>& points) {
  std::string text;
  char row[96];
  for (const Point& p : points) {
    std::snprintf(row, sizeof row, "%.7g %.7e %.7e\n", p.q, p.i, p.sd);
    text += row;
  }
  return text;
}

// Percus–Yevick structure factor of hard spheres of radius r at volume fraction eta.
double hard_sphere_s(double q, double r, double eta) {
  const double x = 2.0 * q * r;
  const double a = (1.0 + 2.0 * eta) * (1.0 + 2.0 * eta) / std::pow(1.0 - eta, 4);
  const double b = -6.0 * eta * (1.0 + 0.5 * eta) * (1.0 + 0.5 * eta) / std::pow(1.0 - eta, 4);
  const double g = 0.5 * eta * a;
  const double s = std::sin(x);
  const double c = std::cos(x);
  const double gx = a * (s - x * c) / (x * x) + b * (2.0 * x * s + (2.0 - x * x) * c - 2.0) / std::pow(x, 3) +
                    g * (-std::pow(x, 4) * c + 4.0 * ((3.0 * x * x - 6.0) * c + (std::pow(x, 3) - 6.0 * x) * s + 6.0)) /
                        std::pow(x, 5);
  return 1.0 / (1.0 + 24.0 * eta * gx / x);
}

// A default-mode run (all answers empty but the file name and `background`) of `points`.
struct DefaultRun {
  RunResult result;
  std::string parameters;
  std::string screen;
};

DefaultRun run_default(const ScratchDir& dir, const std::vector<Point>& points, bool background,
                       bool small = false) {
  dir.write("curve.dat", curve_text(points));
  std::vector<std::string> answers{"curve.dat"};
  answers.resize(12);
  if (small) {
    answers[9] = "30";  // question 11: p(r) points
    answers[10] = "0";  // question 12: no extra solutions
  }
  answers.push_back(background ? "Y" : "");  // question 14
  dir.write("inputfile.d", answers_file(answers));
  DefaultRun run;
  run.result = run_pairdist(dir);
  run.parameters = dir.read("parameters.d");
  run.screen = run.result.out;
  return run;
}

// The mean after `label` in parameters.d, and the spread after its "+-".
double summary_value(const std::string& text, const std::string& label, double* spread = nullptr) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const std::string rest = text.substr(at + label.size());
  if (spread != nullptr) {
    const auto pm = rest.find("+-");
    *spread = std::strtod(rest.c_str() + pm + 2, nullptr);
  }
  return std::strtod(rest.c_str(), nullptr);
}

InterparticleResult interparticle_of(const std::string& parameters) {
  for (const std::string& line : lines_of(parameters)) {
    const InterparticleResult r = parse_interparticle_line(line);
    if (!r.model.empty()) return r;
  }
  return {};
}

TEST(ModelChoice, KeepsTheParticleAloneWhenItsFitLeavesNoLowQDeficit) {
  ScratchDir dir;
  const DefaultRun run = run_default(dir, sphere_curve(), false);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const InterparticleResult ip = interparticle_of(run.parameters);
  EXPECT_EQ(ip.model, "none") << run.parameters;
  EXPECT_EQ(ip.chosen_by, "not needed") << ip.line;
  EXPECT_EQ(run.screen.find("Trying the hard-sphere structure factor"), std::string::npos);
  EXPECT_NEAR(summary_value(run.parameters, "Radius of gyration         :"), kSphereRg, 0.02 * kSphereRg);
}

TEST(ModelChoice, ChoosesTheHardSphereTermsForARepulsiveSampleAndRecoversTheParticle) {
  ScratchDir dir;
  constexpr double kEta = 0.08;
  std::vector<Point> points = sphere_curve();
  for (Point& p : points) {
    const double s = hard_sphere_s(p.q, kSphereRadius, kEta);
    p.i *= s;
    p.sd *= s;
  }
  // 30 p(r) points and no extra solutions keep the two searches short (sanitizer builds).
  const DefaultRun run = run_default(dir, points, false, true);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const InterparticleResult ip = interparticle_of(run.parameters);
  ASSERT_EQ(ip.model, "hard-sphere") << run.parameters;
  EXPECT_EQ(ip.chosen_by, "evidence");
  EXPECT_GT(ip.log_evidence_with, ip.log_evidence_without + 100.0) << ip.line;
  EXPECT_NEAR(ip.volume_fraction, kEta, 0.1 * kEta) << ip.line;
  EXPECT_GT(ip.volume_fraction_spread, 0.0) << ip.line;
  EXPECT_LT(summary_value(run.parameters, "Chi-square for solution    :"), 1.5);
  double spread = 0.0;
  EXPECT_NEAR(summary_value(run.parameters, "Radius of gyration         :", &spread), kSphereRg,
              0.02 * kSphereRg);
  EXPECT_GT(spread, 0.0);
  // The particle's I(0), not the depressed forward intensity of the sample.
  EXPECT_NEAR(summary_value(run.parameters, "I(0) estimated             :", &spread), kSphereI0,
              0.03 * kSphereI0);
  EXPECT_GT(spread, 0.0);
  EXPECT_NEAR(summary_value(run.parameters, "Maximum diameter           :", &spread),
              2.0 * kSphereRadius, 0.1 * 2.0 * kSphereRadius);
  EXPECT_GT(spread, 0.0);
}

TEST(ModelChoice, FindsTheParticleWhereTheFirstSearchStopsAtAFarDiameter) {
  // A sphere of radius 25 Å at volume fraction 0.05 whose search with structure terms, led by
  // the coarse grid of diameters around the particle-alone diameter, once ended at 66 Å with a
  // log evidence 31 below the particle's optimum near 48 Å. The weight estimate now centres on
  // spheres fitted to the low-q data, and a second start (the diameter of a sphere of the
  // solution's Rg) remains for what that misses.
  ScratchDir dir;
  std::vector<Point> points;
  std::ifstream in(kTestData + "/sphere_R25_hardsphere_eta0.05.dat");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Point p{};
    if (fields >> p.q >> p.i >> p.sd) points.push_back(p);
  }
  ASSERT_GT(points.size(), 200u);
  dir.write("curve.dat", curve_text(points));
  std::vector<std::string> answers{"curve.dat"};
  answers.resize(11);
  answers[10] = "0";  // question 12: no extra solutions
  dir.write("inputfile.d", answers_file(answers));
  const RunResult run = run_pairdist(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string parameters = dir.read("parameters.d");
  ASSERT_EQ(interparticle_of(parameters).model, "hard-sphere") << parameters;
  constexpr double kRg = 19.365;  // √(3/5)·25 Å
  EXPECT_NEAR(summary_value(parameters, "Radius of gyration         :"), kRg, 0.02 * kRg);
  EXPECT_NEAR(summary_value(parameters, "Maximum diameter           :"), 50.0, 5.0);
}

// With a fitted background, the background must not take intensity from the small-r end of
// p(r): on the measured sphere (no background) it is consistent with zero and p(r) at the
// first grid point stays near the r² rise of the truth; with a flat background of 1 % of I(0)
// added, that level is found.
TEST(Background, IsConsistentWithZeroOnACurveWithoutOneAndLeavesSmallRAlone) {
  ScratchDir dir;
  const DefaultRun run = run_default(dir, sphere_curve(), true);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const double back = summary_value(run.parameters, "Background estimated       :");
  // the spread of the background is the table's, in the run log
  const std::vector<std::string> log = lines_of(dir.read("out_mecurve.dat"));
  ASSERT_GE(log.size(), 3u);
  std::size_t header = 0;
  for (std::size_t k = 0; k < log.size(); ++k) {
    if (log[k].find("backg") != std::string::npos) header = k;
  }
  ASSERT_GT(header, 0u);
  const double spread = std::fabs(std::strtod(log[header + 2].substr(13, 8).c_str(), nullptr));
  ASSERT_GT(spread, 0.0);
  EXPECT_LE(std::fabs(back), 2.0 * spread) << back << " +- " << spread;

  // p(r) at its first point against the sphere's r²(1 − 3r/4R + r³/16R³), both per unit area
  std::vector<double> r, p;
  for (const std::string& line : lines_of(dir.read("mecurve.dat"))) {
    std::istringstream fields(line);
    double x = 0.0, y = 0.0, e = 0.0;
    if (fields >> x >> y >> e && x > 0.0) {
      r.push_back(x);
      p.push_back(y);
    }
  }
  ASSERT_GT(r.size(), 10u);
  const double dr = r[1] - r[0];
  double area = 0.0;
  for (double v : p) area += v * dr;
  const double x = r[0];
  const double shape = x * x * (1.0 - 0.75 * x / kSphereRadius + std::pow(x / kSphereRadius, 3) / 16.0);
  const double true_first = shape / (std::pow(kSphereRadius, 3) / 3.0);  // ∫ shape dr = R³/3
  const double measured_first = p[0] / area;
  EXPECT_LT(measured_first, 2.0 * true_first) << measured_first << " against " << true_first;
}

// A flat background of 1 or 5 % of I(0) is found, and I(0) stays the particle's: the area
// under p(r), without the background (which the classic sum adds times the grid spacing,
// +6 % here at 5 %).
TEST(Background, RecoversAFlatBackgroundAndLeavesItOutOfTheForwardIntensity) {
  for (const double fraction : {0.01, 0.05}) {
    SCOPED_TRACE(fraction);
    ScratchDir dir;
    const double level = fraction * kSphereI0;
    std::vector<Point> points = sphere_curve();
    for (Point& p : points) p.i += level;
    const DefaultRun run = run_default(dir, points, true);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const double back = summary_value(run.parameters, "Background estimated       :");
    EXPECT_NEAR(back, level, 0.25 * level) << run.parameters;
    // I(0) is printed to three digits
    const double i0 = summary_value(run.parameters, "I(0) estimated             :");
    EXPECT_NEAR(i0, kSphereI0, 0.015 * kSphereI0) << run.parameters;
  }
}

// A buffer subtracted too strongly leaves a negative flat offset: the last points lie below
// zero. Without a background p(r) cannot follow it (here −4 % of I(0): I(0) +77 %, "hard-sphere
// by evidence"); with the background answer left empty the background is fitted and the run
// says why. An answer N still fits none.
TEST(Background, ACurveBelowZeroAtHighQGetsOneWhenTheAnswerIsEmpty) {
  const double level = -0.04 * kSphereI0;
  std::vector<Point> points = sphere_curve();
  for (Point& p : points) p.i += level;
  struct Case {
    const char* answer;  // question 14
    bool fitted;
  };
  for (const Case& c : {Case{"", true}, Case{"N", false}}) {
    SCOPED_TRACE(c.answer);
    ScratchDir dir;
    dir.write("curve.dat", curve_text(points));
    std::vector<std::string> answers{"curve.dat"};
    answers.resize(12);
    answers.push_back(c.answer);
    dir.write("inputfile.d", answers_file(answers));
    const RunResult run = run_pairdist(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string parameters = dir.read("parameters.d");
    const double back = summary_value(parameters, "Background estimated       :");
    const bool warned = parameters.find("lie below zero on average") != std::string::npos;
    EXPECT_EQ(warned, c.fitted) << parameters;
    if (!c.fitted) {
      EXPECT_EQ(back, 0.0);
      continue;
    }
    EXPECT_NEAR(back, level, 0.25 * std::fabs(level)) << parameters;
    EXPECT_EQ(parameters.find("is below zero by more than 2 sigma"), std::string::npos)
        << "no advice to fit without it";
    EXPECT_NEAR(summary_value(parameters, "I(0) estimated             :"), kSphereI0,
                0.015 * kSphereI0);
    EXPECT_NEAR(summary_value(parameters, "Radius of gyration         :"), kSphereRg,
                0.01 * kSphereRg);
  }
}

TEST(LowQResidualScore, SeparatesDataBelowTheFitFromNoise) {
  std::vector<double> q, fit, sd;
  for (int k = 1; k <= 40; ++k) {
    q.push_back(0.005 * k);
    fit.push_back(std::exp(-std::pow(0.005 * k * 20.0, 2) / 3.0));
    sd.push_back(0.01 * fit.back());
  }
  struct Case {
    const char* name;
    double shift;  // data = fit·(1 + shift) at q·Rg < 1.3
    bool below;
  };
  for (const Case c : {Case{"data on the fit", 0.0, false}, Case{"within the noise", -0.005, false},
                       Case{"repulsion: 3 % below", -0.03, true}, Case{"aggregation: above", 0.03, false}}) {
    std::vector<double> data = fit;
    for (std::size_t k = 0; k < q.size(); ++k) data[k] *= 1.0 + c.shift;
    double score = 0.0;
    const int used = low_q_residual_score(q, data, sd, fit, 20.0, score);
    EXPECT_EQ(used, 12) << c.name;  // q·Rg < 1.3: q < 0.065
    EXPECT_EQ(score < kLowQBelowFit, c.below) << c.name << ": " << score;
  }
  double score = 0.0;
  EXPECT_EQ(low_q_residual_score(q, fit, sd, fit, 200.0, score), 0) << "too few low-q points";
}

TEST(HardSphereStart, InvertsThePercusYevickForwardStructureFactor) {
  for (double eta : {0.02, 0.08, 0.15}) {
    const double s0 = std::pow(1.0 - eta, 4) / std::pow(1.0 + 2.0 * eta, 2);
    EXPECT_NEAR(hard_sphere_s(1e-4, 30.0, eta), s0, 2e-3) << eta;  // q·R = 0.003
    EXPECT_NEAR(hard_sphere_eta_for_s0(s0), eta, 1e-5) << eta;
  }
  EXPECT_FLOAT_EQ(hard_sphere_eta_for_s0(1.2), 0.05f) << "no deficit: the default start";
  EXPECT_FLOAT_EQ(hard_sphere_eta_for_s0(1e-6), 0.3f) << "limited to 0.3";
}

// The line the run writes is the line the command line reads: every form of it.
TEST(InterparticleLine, ReadsBackWhatTheRunWrites) {
  InterparticleChoice& c = interparticle_choice();
  const InterparticleChoice saved = c;
  const real saved_eta = state().data6.eta_est;
  struct Case {
    const char* name;
    InterparticleChoice choice;
    real eta_est;
    const char* model;
    const char* by;
    double eta, with, without;
  };
  InterparticleChoice chosen;
  chosen.automatic = chosen.tried = chosen.chosen = true;
  chosen.log_ev_with = -210.5;
  chosen.log_ev_without = -42551.25;
  InterparticleChoice rejected = chosen;
  rejected.chosen = false;
  rejected.log_ev_with = -120.0;
  rejected.log_ev_without = -101.5;
  InterparticleChoice gated;
  gated.automatic = true;
  gated.log_ev_without = -99.75;
  const double nan = std::nan("");
  for (const Case& k : {Case{"chosen", chosen, 0.0f, "hard-sphere", "evidence", 0.0701, -210.5, -42551.25},
                        Case{"rejected", rejected, 0.0f, "none", "evidence", 0.0, -120.0, -101.5},
                        Case{"gated", gated, 0.0f, "none", "not needed", 0.0, nan, -99.75},
                        Case{"given", InterparticleChoice{}, 0.08f, "hard-sphere", "given", 0.0701, nan, nan},
                        Case{"none given", InterparticleChoice{}, 0.0f, "none", "given", 0.0, nan, nan}}) {
    c = k.choice;
    state().data6.eta_est = k.eta_est;
    const InterparticleResult r = parse_interparticle_line(" " + interparticle_line(0.0701f, 0.0042f));
    EXPECT_EQ(r.model, k.model) << k.name << ": " << r.line;
    EXPECT_EQ(r.chosen_by, k.by) << k.name;
    EXPECT_NEAR(r.volume_fraction, k.eta, 1e-6) << k.name;
    if (std::isnan(k.with)) EXPECT_TRUE(std::isnan(r.log_evidence_with)) << k.name;
    else EXPECT_DOUBLE_EQ(r.log_evidence_with, k.with) << k.name;
    if (std::isnan(k.without)) EXPECT_TRUE(std::isnan(r.log_evidence_without)) << k.name;
    else EXPECT_DOUBLE_EQ(r.log_evidence_without, k.without) << k.name;
  }
  c = saved;
  state().data6.eta_est = saved_eta;
}

}  // namespace
