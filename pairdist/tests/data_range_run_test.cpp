// The automatic qmin end to end: a fresh realisation of a sphere of radius 40 Å with 0.5 %
// of its mass in aggregates of radius 180 Å (true Rg 30.98 Å, I(0) 0.4183, Dmax 80 Å of the
// single particle), run with an empty qmin answer, with a given qmin, and through the
// command line (results.json, summary.csv, the answers file it writes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "gnuplot_check.h"
#include "scratch_dir.h"

namespace {

const std::string kCurve = std::string(PAIRDIST_TEST_DATA) + "/agg_sphere_R40_f0.5pct.dat";
constexpr double kTrueRg = 30.984;
constexpr double kTrueI0 = 0.41825;

// The mean of a " Label : mean  +- spread " line of parameters.d.
double parameter(const std::string& parameters, const std::string& label) {
  const std::regex line(label + R"(\s*:\s*([-+0-9.Ee]+))");
  std::smatch m;
  if (!std::regex_search(parameters, m, line)) return std::nan("");
  return std::strtod(m[1].str().c_str(), nullptr);
}

RunResult run_with_qmin(const ScratchDir& dir, const std::string& qmin) {
  dir.write("agg.dat", read_file(kCurve));
  dir.write("inputfile.d", answers_file({"agg.dat", qmin}));
  return run_pairdist(dir);
}

TEST(DataRangeRun, AnEmptyQminAnswerLeavesOutTheAggregatesUpturnAndSaysSo) {
  ScratchDir dir;
  const RunResult run = run_with_qmin(dir, "");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("rise above the Guinier line by up to"), std::string::npos);
  EXPECT_NE(run.out.find("aggregation? they were left out; give --qmin to keep them"),
            std::string::npos)
      << run.out;
  const std::string parameters = dir.read("parameters.d");
  EXPECT_NE(parameters.find("automatic"), std::string::npos);
  EXPECT_NEAR(parameter(parameters, "Radius of gyration"), kTrueRg, 0.02 * kTrueRg);
  EXPECT_NEAR(parameter(parameters, "I\\(0\\) estimated"), kTrueI0, 0.03 * kTrueI0);
  EXPECT_NEAR(parameter(parameters, "Guinier radius of gyration"), kTrueRg, 0.05 * kTrueRg);
  // the new lines follow everything the summary held before
  EXPECT_LT(parameters.find("Cpu time used"), parameters.find("Guinier window"));
  // the data used begin at the automatic qmin
  const std::regex qmin_used(R"(qmin used\s*:\s*([0-9.Ee+-]+), automatic, (\d+) low-q)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(parameters, m, qmin_used)) << parameters;
  EXPECT_GT(std::stoi(m[2].str()), 0);
  const double qmin = std::strtod(m[1].str().c_str(), nullptr);
  const std::vector<std::string> used = lines_of(dir.read("in_meagg.dat"));
  ASSERT_FALSE(used.empty());
  EXPECT_GE(std::strtod(used[0].c_str(), nullptr), qmin * (1.0 - 1e-6));
}

TEST(DataRangeRun, AGivenQminIsUsedAsGivenAndTheUpturnAboveItStillWarns) {
  ScratchDir dir;
  const RunResult run = run_with_qmin(dir, "0.0001");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string parameters = dir.read("parameters.d");
  EXPECT_NE(parameters.find("given, 0 low-q points left out"), std::string::npos) << parameters;
  EXPECT_NE(run.out.find("kept because qmin was given"), std::string::npos) << run.out;
  // Aggregates kept in the data are not taken for repulsion: the hard-sphere model is not tried.
  EXPECT_NE(parameters.find("hard-sphere not tried: the low-q points rise above the Guinier line"),
            std::string::npos)
      << parameters;
  // every point in use: the first q of the curve is the first q used
  const std::vector<std::string> used = lines_of(dir.read("in_meagg.dat"));
  ASSERT_FALSE(used.empty());
  EXPECT_LT(std::strtod(used[0].c_str(), nullptr), 0.0055);
}

TEST(DataRangeRun, TheCommandLineReportsTheGuinierAnalysisAndTheQminSource) {
  ScratchDir dir;
  dir.write("agg.dat", read_file(kCurve));
  for (const std::string& qmin : {std::string(), std::string("--qmin 0.0001")}) {
    const RunResult run = run_pairdist(dir, qmin + " --no-figures -j 1 --out out agg.dat");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto results = nlohmann::json::parse(dir.read("out/agg.pairdist/results.json"));
    const bool automatic = qmin.empty();
    EXPECT_EQ(results["data_range"]["source"], automatic ? "automatic" : "given");
    EXPECT_EQ(results["data_range"]["low_q_trend"], "upturn");
    EXPECT_EQ(results["data_range"]["low_q_left_out"].get<int>() > 0, automatic);
    EXPECT_GT(results["data_range"]["excess_first_point_percent"].get<double>(), 10.0);
    EXPECT_TRUE(results["guinier"]["found"].get<bool>());
    EXPECT_NEAR(results["guinier"]["rg"]["value"].get<double>(), kTrueRg, 0.05 * kTrueRg);
    EXPECT_EQ(results["answers"]["qmin"].is_null(), automatic);
    EXPECT_EQ(lines_of(dir.read("out/agg.pairdist/inputfile.d"))[1], automatic ? "" : "0.0001");
    const std::string csv = dir.read("out/summary.csv");
    EXPECT_NE(csv.find("qmin source"), std::string::npos);
    EXPECT_NE(csv.find(automatic ? ",automatic," : ",given,"), std::string::npos) << csv;
  }
}

// A scientist who cuts the aggregates by hand, giving the qmin the program would choose,
// must get the answer of the automatic qmin: the same points are in use. The cut leaves the
// aggregates' form-factor tail above qmin, which the hard-sphere structure factor fits better
// than the particle alone; taken for repulsion, the rod of this curve (R 12 Å, L 150 Å, with
// 1.7 % of its mass in 231 Å spheres; true Rg 44.1 Å) came out with Rg +58 %.
TEST(DataRangeRun, AGivenQminThatCutsTheAggregatesGivesTheAnswerOfTheAutomaticQmin) {
  ScratchDir dir;
  dir.write("rod.dat", read_file(std::string(PAIRDIST_TEST_DATA) +
                                 "/agg_cylinder_R12_L150_f1.7pct_R231.dat"));
  const RunResult automatic = run_pairdist(dir, "--no-figures -j 1 --out auto rod.dat");
  ASSERT_EQ(automatic.status, 0) << automatic.err;
  const auto auto_results = nlohmann::json::parse(dir.read("auto/rod.pairdist/results.json"));
  ASSERT_GT(auto_results["data_range"]["low_q_left_out"].get<int>(), 0);
  const double qmin = auto_results["data_range"]["qmin"].get<double>();

  // just below the first point kept, so that the same points are in use
  char given[32];
  std::snprintf(given, sizeof given, "%.9g", qmin * (1.0 - 1e-6));
  const RunResult cut =
      run_pairdist(dir, std::string("--qmin ") + given + " --no-figures -j 1 --out cut rod.dat");
  ASSERT_EQ(cut.status, 0) << cut.err;
  const auto cut_results = nlohmann::json::parse(dir.read("cut/rod.pairdist/results.json"));
  EXPECT_EQ(cut_results["data_range"]["source"], "given");
  EXPECT_EQ(cut_results["data_used"]["q"].size(), auto_results["data_used"]["q"].size());
  EXPECT_NE(dir.read("cut/rod.pairdist/parameters.d")
                .find("hard-sphere not tried: the points below the given qmin rise above the "
                      "Guinier line"),
            std::string::npos);
  for (const char* key : {"rg", "i0", "dmax"}) {
    const double a = auto_results["parameters"][key]["value"].get<double>();
    const double c = cut_results["parameters"][key]["value"].get<double>();
    EXPECT_NEAR(c, a, 1e-3 * std::fabs(a)) << key;
  }
}

TEST(DataRangeRun, TheClassicModeKeepsItsQminAnswerAndRefusesAnAutomaticOne) {
  ScratchDir dir;
  dir.write("agg.dat", read_file(kCurve));
  const RunResult run = run_pairdist(dir, "--classic --no-figures -j 1 --out out agg.dat");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lines_of(dir.read("out/agg.pairdist/inputfile.d"))[1], "0.0001");
  const auto results = nlohmann::json::parse(dir.read("out/agg.pairdist/results.json"));
  EXPECT_FALSE(results.contains("data_range"));
  EXPECT_EQ(dir.read("out/agg.pairdist/parameters.d").find("Guinier"), std::string::npos);
  EXPECT_EQ(run_pairdist(dir, "--classic --qmin auto --out out2 agg.dat").status, 2);
}

}  // namespace
