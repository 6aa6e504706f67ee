// The in-memory analysis of the library: it leaves the same files and screen as the
// answers-file program in a fresh process, its result is what those files say, several
// analyses run at once on different threads without touching each other, and a stop comes
// back as the status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis.h"
#include "curve_reader.h"
#include "scratch_dir.h"

namespace {

const std::string kExamples = PAIRDIST_EXAMPLES;

Curve example_curve(double scale = 1.0) {
  Curve curve = read_curves(kExamples + "/dev_sphere_R30.dat", ReadOptions{}).at(0);
  for (double& i : curve.intensity) i *= scale;
  for (double& sd : curve.sd) sd *= scale;
  return curve;
}

// Short runs: 20 p(r) points and 6 extra solutions.
pairdist::AnalysisRequest short_request(bool classic) {
  pairdist::AnalysisRequest request;
  request.options.points = 20;
  request.options.extra = 6;
  request.classic = classic;
  return request;
}

std::string without_time(const std::string& text) {
  std::string kept;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" Cpu time used", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// The answers-file program in a fresh process on the files the analysis started from:
// every file it leaves, "screen.txt" its standard output, "messages.txt" its errors.
std::map<std::string, std::string> fresh_process_files(const pairdist::AnalysisOutcome& outcome,
                                                       const std::string& args) {
  ScratchDir dir;
  dir.write(outcome.result.data_name, outcome.files.text(outcome.result.data_name));
  dir.write("inputfile.d", outcome.files.text("inputfile.d"));
  const RunResult run = run_pairdist(dir, args);
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") files[name] = dir.read(name);
  }
  files["screen.txt"] = run.out;
  files["messages.txt"] = run.err;
  return files;
}

void expect_same_files(const pairdist::AnalysisOutcome& outcome,
                       const std::map<std::string, std::string>& fresh) {
  ASSERT_EQ(outcome.files.texts().size(), fresh.size());
  for (const auto& [name, text] : fresh) {
    ASSERT_TRUE(outcome.files.texts().count(name) > 0) << name << " missing in memory";
    EXPECT_TRUE(without_time(outcome.files.text(name)) == without_time(text))
        << name << " differs from the fresh process";
  }
}

TEST(Analysis, LeavesTheFilesOfAFreshProcessAndReportsWhatTheySay) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "default");
    const pairdist::AnalysisOutcome outcome = pairdist::analyse(example_curve(), short_request(classic));
    ASSERT_EQ(outcome.result.status, "ok") << outcome.result.message;
    ASSERT_TRUE(outcome.finished);
    expect_same_files(outcome, fresh_process_files(outcome, classic ? "--classic" : ""));

    // The result is what the written files hold.
    CurveResult from_files;
    read_run_results(outcome.files, outcome.result.data_name, from_files);
    EXPECT_EQ(outcome.result.rg.value, from_files.rg.value);
    EXPECT_EQ(outcome.result.i0.value, from_files.i0.value);
    EXPECT_EQ(outcome.result.dmax.value, from_files.dmax.value);
    EXPECT_NEAR(outcome.result.rg.value, 23.2, 0.5);  // a sphere of radius 30 Å
    EXPECT_FALSE(outcome.curves.r.empty());
    EXPECT_EQ(outcome.curves.q.size(), outcome.curves.fit_at_data.size());
  }
}

TEST(Analysis, TwoAnalysesAtOnceEachGiveTheirOwnAnswer) {
  // The sphere curve and the same curve on a q scale 1.2 times larger (a sphere 1.2 times
  // smaller): an analysis that took the other's cached trials, state or spreads would give
  // the other's size.
  const Curve one = example_curve(1.0);
  Curve smaller = example_curve(1.0);
  for (double& q : smaller.q) q *= 1.2;
  const pairdist::AnalysisRequest request = short_request(false);
  const pairdist::AnalysisOutcome alone = pairdist::analyse(smaller, request);

  pairdist::AnalysisOutcome a;
  pairdist::AnalysisOutcome b;
  std::thread first([&] { a = pairdist::analyse(one, request); });
  std::thread second([&] { b = pairdist::analyse(smaller, request); });
  first.join();
  second.join();
  ASSERT_EQ(a.result.status, "ok");
  ASSERT_EQ(b.result.status, "ok");
  EXPECT_NEAR(a.result.rg.value / b.result.rg.value, 1.2, 0.01);
  // The smaller curve analysed alone and beside the other: the same files.
  ASSERT_EQ(alone.files.texts().size(), b.files.texts().size());
  for (const auto& [name, text] : alone.files.texts()) {
    EXPECT_TRUE(without_time(b.files.text(name)) == without_time(text)) << name;
  }
  expect_same_files(a, fresh_process_files(a, ""));
  expect_same_files(b, fresh_process_files(b, ""));
}

TEST(Analysis, TheAnswerDoesNotDependOnTheUnitOfTheIntensity) {
  // The same curve in other units of intensity (I and sd times s), down to where single
  // precision would otherwise fail: the same sizes, and I(0), p(r), its errors and the fit
  // times s. ln α refers to the curve in its own units: the smoothness regulariser grows as
  // s, so the same solution has ln α − ln s.
  const pairdist::AnalysisRequest request = short_request(false);
  const pairdist::AnalysisOutcome reference = pairdist::analyse(example_curve(1.0), request);
  ASSERT_EQ(reference.result.status, "ok") << reference.result.message;
  const RunCurves& ref = reference.curves;
  for (const double s : {1.5, 1e-9, 1e9}) {
    SCOPED_TRACE(s);
    const pairdist::AnalysisOutcome scaled = pairdist::analyse(example_curve(s), request);
    ASSERT_EQ(scaled.result.status, "ok") << scaled.result.message;
    const CurveResult& r = scaled.result;
    EXPECT_NEAR(r.rg.value, reference.result.rg.value, 1e-4 * reference.result.rg.value);
    EXPECT_NEAR(r.dmax.value, reference.result.dmax.value, 1e-3 * reference.result.dmax.value);
    EXPECT_NEAR(r.i0.value / reference.result.i0.value, s, 5e-5 * s);
    EXPECT_NEAR(r.log_alpha.value, reference.result.log_alpha.value - std::log(s), 0.02);
    EXPECT_NEAR(r.chi2.value, reference.result.chi2.value, 1e-3);
    const RunCurves& c = scaled.curves;
    ASSERT_EQ(c.p.size(), ref.p.size());
    const double p_max = *std::max_element(ref.p.begin(), ref.p.end());
    for (std::size_t k = 0; k < ref.p.size(); ++k) {
      EXPECT_NEAR(c.p[k] / s, ref.p[k], 1e-3 * p_max) << "r " << ref.r[k];
      EXPECT_NEAR(c.p_error[k] / s, ref.p_error[k], 0.05 * ref.p_error[k] + 1e-3 * p_max)
          << "r " << ref.r[k];
    }
    // the fit, against the noise of each point (the searches may end a little apart)
    ASSERT_EQ(c.fit_at_data.size(), ref.fit_at_data.size());
    ASSERT_EQ(ref.sd.size(), ref.fit_at_data.size());
    for (std::size_t k = 0; k < ref.fit_at_data.size(); ++k) {
      EXPECT_NEAR(c.fit_at_data[k] / s, ref.fit_at_data[k], 0.5 * ref.sd[k]) << "q " << ref.q[k];
    }
  }
}

TEST(Analysis, AStopOrAnUnusableCurveComesBackAsTheStatus) {
  struct Case {
    const char* name;
    char transform;
    double volume_fraction;
    std::size_t points;
    const char* status;
    const char* message;
  };
  const Case cases[] = {
      {"ellipsoid prior with a volume fraction", 'M', 0.1, 0, "error3", "ellipsoid prior"},
      {"two points", 'D', 0.0, 2, "not meaningful", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curve curve = example_curve();
    if (c.points > 0) {
      curve.q.resize(c.points);
      curve.intensity.resize(c.points);
      curve.sd.resize(c.points);
    }
    pairdist::AnalysisRequest request = short_request(false);
    request.options.transform = c.transform;
    request.options.volume_fraction = c.volume_fraction;
    const pairdist::AnalysisOutcome outcome = pairdist::analyse(curve, request);
    EXPECT_EQ(outcome.result.status, c.status);
    EXPECT_NE(outcome.result.message.find(c.message), std::string::npos) << outcome.result.message;
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.curves.r.empty());
  }
}

}  // namespace
