// The command line run as a user runs it: several curves (paths with blanks, a
// broken curve among them) analysed in parallel, checked against the result
// files each run leaves in its folder; exit statuses; shards and their merge,
// also through the Slurm array script; the publication figures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "batch_run.h"
#include "scratch_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const std::string kExample = PAIRDIST_EXAMPLES "/dev_sphere_R30.dat";

// Runs `pairdist ARGS` (ARGS already quoted for the shell) in `dir`.
RunResult run_command(const ScratchDir& dir, const std::string& args,
                      const std::string& environment = "") {
  const std::string command = "cd '" + dir.path().string() + "' && " + environment +
                              " timeout 300 '" PAIRDIST_BINARY "' " + args +
                              " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

Json read_json(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// The example curve with the standard deviation of its tenth point replaced.
void write_with_tenth_sd(const fs::path& path, const std::string& sd_text) {
  std::ifstream in(kExample);
  std::ofstream out(path);
  int data_line = 0;
  for (std::string line; std::getline(in, line);) {
    double q = 0, i = 0, sd = 0;
    if (std::sscanf(line.c_str(), "%lf %lf %lf", &q, &i, &sd) == 3 && ++data_line == 10) {
      out << q << ' ' << i << ' ' << sd_text << '\n';
    } else {
      out << line << '\n';
    }
  }
}

// The curves of the tests: two copies of the example sphere in a folder whose
// name has a blank; the same curve with an intensity 1e7 times its standard
// deviation, which stops the analysis with "error"; and one with a zero
// standard deviation, which the reader refuses.
void write_curves(const ScratchDir& dir) {
  fs::create_directories(dir.path() / "my curves");
  fs::copy_file(kExample, dir.path() / "my curves/sphere one.dat");
  fs::copy_file(kExample, dir.path() / "my curves/sphere two.dat");
  write_with_tenth_sd(dir.path() / "my curves/broken.dat", "1e-8");
  write_with_tenth_sd(dir.path() / "my curves/zero sd.dat", "0.0");
}

const std::string kThreeCurves =
    "'my curves/sphere one.dat' 'my curves/sphere two.dat' 'my curves/broken.dat'";

// The first word after `label` and ':' in parameters.d, read independently of the program.
std::string parameters_text(const fs::path& folder, const std::string& label) {
  std::ifstream in(folder / "parameters.d");
  for (std::string line; std::getline(in, line);) {
    if (line.find(label) != std::string::npos) {
      std::istringstream rest(line.substr(line.find(':') + 1));
      std::string word;
      rest >> word;
      return word;
    }
  }
  ADD_FAILURE() << label << " missing in " << folder;
  return "nan";
}

double parameters_value(const fs::path& folder, const std::string& label) {
  return std::stod(parameters_text(folder, label));
}

std::vector<std::vector<double>> rows_of(const fs::path& path) {
  std::vector<std::vector<double>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<double> row(3);
    if (fields >> row[0] >> row[1] >> row[2]) rows.push_back(row);
  }
  return rows;
}

const char* const kSummaryKeys[] = {"rg", "i0", "dmax", "chi2_per_point", "log_alpha",
                                    "log_evidence"};

TEST(BatchRun, AnalysesEachCurveInItsOwnFolderAndSummarisesItsResultFiles) {
  ScratchDir dir;
  write_curves(dir);
  const RunResult run = run_command(dir, kThreeCurves + " --out 'out dir' -j 3 --no-figures");
  EXPECT_EQ(run.status, 1) << run.err;  // the broken curve stopped
  EXPECT_EQ(run.out, "");               // quiet when not on a terminal:
  EXPECT_EQ(run.err, "");               // no progress line either

  const std::vector<std::string> csv = lines_of(dir.read("out dir/summary.csv"));
  ASSERT_EQ(csv.size(), 4u);
  for (const char* header : {"file,entry,status,message,Rg [Å],Rg spread [Å],I(0) [data units]",
                             "Dmax [Å],Dmax spread [Å],Dmax low [Å],Dmax high [Å],chi²/N",
                             "log(alpha)", "log evidence",
                             "warnings,wall time [s],result folder"}) {
    EXPECT_NE(csv[0].find(header), std::string::npos) << header;
  }
  EXPECT_EQ(csv[1].rfind("my curves/sphere one.dat,,ok,", 0), 0u) << csv[1];
  EXPECT_EQ(csv[3].rfind("my curves/broken.dat,,error,", 0), 0u) << csv[3];

  const Json summary = read_json(dir.path() / "out dir/summary.json");
  const Json& rows = summary["curves"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]["status"], "error");
  EXPECT_NE(rows[2]["message"].get<std::string>().find("standard deviation"), std::string::npos);
  EXPECT_TRUE(rows[2]["rg"]["value"].is_null());
  for (const char* key : kSummaryKeys) EXPECT_EQ(rows[0][key], rows[1][key]) << key;

  const fs::path folder = dir.path() / "out dir/sphere one.pairdist";
  EXPECT_EQ(rows[0]["folder"], "out dir/sphere one.pairdist");
  EXPECT_TRUE(fs::exists(folder / "sphere_one.dat"));  // the plain-text copy analysed
  EXPECT_EQ(rows[0]["rg"]["value"].get<double>(), parameters_value(folder, "Radius of gyration"));
  // I(0): parameters.d prints three digits ("0.177E+00"); the summary gives more, within
  // half of that last printed digit.
  const std::string i0_text = parameters_text(folder, "I(0) estimated");
  ASSERT_NE(i0_text.find_first_of("Ee"), std::string::npos) << i0_text;
  const double i0_printed = std::stod(i0_text);
  const double i0_half_digit =
      0.5 * std::pow(10.0, std::stoi(i0_text.substr(i0_text.find_first_of("Ee") + 1)) - 3);
  const double i0 = rows[0]["i0"]["value"].get<double>();
  EXPECT_NE(i0, i0_printed) << "still the three-digit value";
  EXPECT_LE(std::fabs(i0 - i0_printed), i0_half_digit) << i0 << " vs " << i0_text;
  EXPECT_EQ(rows[0]["log_evidence"]["value"].get<double>(),
            parameters_value(folder, "Evidence at maximum"));
  const std::vector<std::string> key_results = lines_of(dir.read("out dir/sphere one.pairdist/deconout.d"));
  EXPECT_EQ(rows[0]["dmax"]["value"].get<double>(), std::stod(key_results[0]));
  EXPECT_EQ(rows[0]["chi2_per_point"]["value"].get<double>(), std::stod(key_results[1]));
  // the range of maximum diameters: the line after the value lines of parameters.d
  std::string range;
  for (const std::string& line : lines_of(dir.read("out dir/sphere one.pairdist/parameters.d"))) {
    if (line.find("Maximum diameter interval") != std::string::npos) {
      range = line.substr(line.find(':') + 1);
    }
  }
  const std::size_t to = range.find(" to ");
  ASSERT_NE(to, std::string::npos) << range;
  EXPECT_EQ(rows[0]["dmax_low"].get<double>(), std::stod(range.substr(0, to)));
  EXPECT_EQ(rows[0]["dmax_high"].get<double>(), std::stod(range.substr(to + 4)));
  EXPECT_LE(rows[0]["dmax_low"].get<double>(), rows[0]["dmax"]["value"].get<double>());
  EXPECT_GE(rows[0]["dmax_high"].get<double>(), rows[0]["dmax"]["value"].get<double>());
  EXPECT_TRUE(rows[2]["dmax_low"].is_null());

  const Json results = read_json(folder / "results.json");
  EXPECT_EQ(results["status"], "ok");
  EXPECT_EQ(results["version"].get<std::string>(),
            lines_of(run_command(dir, "--version").out).at(0).substr(9));
  EXPECT_EQ(results["answers"]["answers_file"].get<std::vector<std::string>>(),
            lines_of(dir.read("out dir/sphere one.pairdist/inputfile.d")));
  EXPECT_EQ(results["parameters"]["rg"], rows[0]["rg"]);
  EXPECT_EQ(results["parameters"]["dmax_low"], rows[0]["dmax_low"]);
  EXPECT_EQ(results["parameters"]["dmax_high"], rows[0]["dmax_high"]);
  const auto pr = rows_of(folder / "mesphere_one.dat");  // first row: 0 0 0
  ASSERT_EQ(results["pr"]["r"].size() + 1, pr.size());
  for (std::size_t k = 0; k + 1 < pr.size(); ++k) {
    EXPECT_FLOAT_EQ(results["pr"]["r"][k].get<float>(), static_cast<float>(pr[k + 1][0]));
    EXPECT_FLOAT_EQ(results["pr"]["p"][k].get<float>(), static_cast<float>(pr[k + 1][1]));
    EXPECT_FLOAT_EQ(results["pr"]["error"][k].get<float>(), static_cast<float>(pr[k + 1][2]));
  }
  const auto used = rows_of(folder / "in_mesphere_one.dat");
  const auto fit = rows_of(folder / "trans_mesphere_one.dat");
  ASSERT_EQ(results["data_used"]["q"].size(), used.size());
  ASSERT_EQ(results["fit"]["q"].size(), fit.size());
  const std::size_t extension = fit.size() - used.size();
  EXPECT_EQ(extension, 20u);
  for (std::size_t k = 0; k < used.size(); ++k) {
    EXPECT_FLOAT_EQ(results["data_used"]["intensity"][k].get<float>(), static_cast<float>(used[k][1]));
    EXPECT_FLOAT_EQ(results["data_used"]["fit"][k].get<float>(), static_cast<float>(fit[k + extension][2]));
  }
  const Json stopped = read_json(dir.path() / "out dir/broken.pairdist/results.json");
  EXPECT_EQ(stopped["status"], "error");

  // The same curve alone, with its result folder beside it: the same numbers.
  const RunResult single = run_command(dir, "'my curves/sphere one.dat' --no-figures");
  EXPECT_EQ(single.status, 0) << single.err;
  const Json alone = read_json(dir.path() / "summary.json")["curves"][0];
  EXPECT_EQ(alone["folder"], "my curves/sphere one.pairdist");
  for (const char* key : kSummaryKeys) EXPECT_EQ(alone[key], rows[0][key]) << key;
}

TEST(BatchRun, ShowsAProgressLineOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  ScratchDir dir;
  write_curves(dir);
  // script(1) gives the program a terminal and records what it shows.
  const std::string command = "cd '" + dir.path().string() + "' && script -qec \"'" PAIRDIST_BINARY
                              "' 'my curves/sphere one.dat' 'my curves/broken.dat' --out o "
                              "--no-figures -j 1\" /dev/null > shown.txt 2>&1";
  std::system(command.c_str());
  const std::string shown = dir.read("shown.txt");
  EXPECT_NE(shown.find("pairdist: 1/2 curves done, 0 failed, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("pairdist: 2/2 curves done, 1 failed, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" elapsed, about "), std::string::npos) << shown;
  EXPECT_NE(shown.find("pairdist: 1 of 2 curves ok in "), std::string::npos) << shown;
}

TEST(BatchRun, OptionsReachTheRunThroughItsAnswersFile) {
  ScratchDir dir;
  write_curves(dir);
  ASSERT_EQ(run_command(dir, "'my curves/sphere one.dat' --qmin 0.02 --qmax 0.3 --dmax =60 "
                             "--log-alpha 15 --points 60 --extra 4 --out o --no-figures")
                .status,
            0);
  // The run log's input values: qmin, qmax, dmax, eta, log(alpha), ratio, mode, points, ftol, extra.
  const std::vector<std::string> log = lines_of(dir.read("o/sphere one.pairdist/out_mesphere_one.dat"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "Input values:   0.0200 0.3000  60.00 0.0000   15.00  1.000 M  60  0.1000   4");
}

TEST(BatchRun, TakesTheResultsFromTheRunLogWhenParametersFileHoldsNone) {
  ScratchDir dir;
  write_curves(dir);
  // Transformation S writes only a one-line parameters.d; the run log has the table.
  ASSERT_EQ(run_command(dir, "'my curves/sphere one.dat' --transform S --background --out o "
                             "--no-figures").status,
            0);
  const std::vector<std::string> log = lines_of(dir.read("o/sphere one.pairdist/out_mesphere_one.dat"));
  ASSERT_GE(log.size(), 3u);
  auto numbers = [](const std::string& row) {
    std::istringstream in(row);
    std::vector<double> v;
    // a value too wide for its column prints as asterisks
    for (std::string item; in >> item;) {
      v.push_back(item.find_first_not_of('*') == std::string::npos ? std::nan("") : std::stod(item));
    }
    return v;
  };
  // The two rows after the last table header (warning lines may follow them).
  std::size_t header = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].find("Rg  ax ratio") != std::string::npos) header = i;
  }
  ASSERT_LT(header + 2, log.size());
  // Rg, ratio, -background, chi², log(alpha), eta, d, I(0), -log evidence.
  const std::vector<double> mean = numbers(log[header + 1]);
  const std::vector<double> spread = numbers(log[header + 2]);
  ASSERT_EQ(mean.size(), 9u);
  const Json results = read_json(dir.path() / "o/sphere one.pairdist/results.json")["parameters"];
  EXPECT_EQ(results["rg"]["value"].get<double>(), mean[0]);
  EXPECT_EQ(results["rg"]["spread"].get<double>(), spread[0]);
  EXPECT_EQ(results["background"]["value"].get<double>(), -mean[2]);
  EXPECT_EQ(results["background"]["spread"].get<double>(), spread[2]);
  EXPECT_EQ(results["log_alpha"]["value"].get<double>(), mean[4]);
  EXPECT_EQ(results["i0"]["value"].get<double>(), mean[7]);
  EXPECT_EQ(results["log_evidence"]["value"].get<double>(), -mean[8]);
}

TEST(BatchRun, AResultWarningFollowsTheVerdictAndReachesTheSummary) {
  ScratchDir dir;
  // The example with q ten times too large, as a curve in 1/nm read as 1/Å would be.
  {
    std::ifstream in(kExample);
    std::ofstream out(dir.path() / "nm.dat");
    for (std::string line; std::getline(in, line);) {
      double q = 0, i = 0, sd = 0;
      if (std::sscanf(line.c_str(), "%lf %lf %lf", &q, &i, &sd) == 3) {
        out << 10.0 * q << ' ' << i << ' ' << sd << '\n';
      }
    }
  }
  const RunResult run = run_command(dir, "nm.dat --out o --no-figures", "PAIRDIST_THREADS=1");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> params = lines_of(dir.read("o/nm.pairdist/parameters.d"));
  std::size_t verdict = params.size();
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].find("Convergence of algorithm") != std::string::npos) verdict = i;
  }
  ASSERT_LT(verdict + 1, params.size());
  const std::string after = params[verdict + 1];
  EXPECT_NE(after.find("Warning: q_max 4 is above 1.0"), std::string::npos) << after;
  const Json summary = read_json(dir.path() / "o/summary.json");
  bool listed = false;
  for (const Json& w : summary["curves"][0]["warnings"]) {
    listed = listed || w.get<std::string>().find("q is probably in 1/nm") != std::string::npos;
  }
  EXPECT_TRUE(listed) << summary.dump();
  EXPECT_NE(dir.read("o/nm.pairdist/out_menm.dat").find("q is probably in 1/nm"),
            std::string::npos);
}

TEST(BatchRun, ExitStatusTellsAllOkStoppedOrUsageAndInputErrors) {
  ScratchDir dir;
  write_curves(dir);
  struct Case {
    std::string args;
    int status;
  };
  const std::vector<Case> cases = {
      {"'my curves/sphere one.dat'", 0},
      {"'my curves/broken.dat' 'my curves/sphere one.dat'", 1},
      {"'my curves/no such curve.dat'", 2},
      {"'my curves/zero sd.dat' 'my curves/sphere one.dat'", 2},  // refused by the reader
      {"--points many 'my curves/sphere one.dat'", 2},
      {"--jobs 2", 2},  // options but no curve
  };
  for (const Case& c : cases) {
    const RunResult run = run_command(dir, c.args + " --no-figures --out o");
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    if (c.status == 2) {
      EXPECT_FALSE(run.err.empty()) << c.args;
    }
  }
  // The refused curve names its file, line and reason; the other curve is analysed.
  const Json rows = read_json(dir.path() / "o/summary.json")["curves"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["status"], "input error");
  EXPECT_EQ(rows[0]["message"],
            "my curves/zero sd.dat: line 12: the standard deviation is not positive "
            "(--drop-bad-rows drops such rows)");
  EXPECT_EQ(rows[1]["status"], "ok");
  // An answers file left behind would mean the answers-file mode ran.
  EXPECT_FALSE(dir.exists("inputfile.d"));
}

TEST(BatchRun, ShardsMergeIntoTheSummaryOfTheWholeRunAlsoThroughTheArrayScript) {
  ScratchDir dir;
  write_curves(dir);
  ASSERT_EQ(run_command(dir, kThreeCurves + " --out whole --no-figures").status, 1);
  const Json whole = read_json(dir.path() / "whole/summary.json")["curves"];

  // Interleaved: shard 1 takes curves 1 and 3 (the broken one), shard 2 curve 2.
  EXPECT_EQ(run_command(dir, kThreeCurves + " --out parts --no-figures --shard 1/2").status, 1);
  EXPECT_EQ(run_command(dir, kThreeCurves + " --out parts --no-figures --shard 2/2").status, 0);
  EXPECT_EQ(read_json(dir.path() / "parts/shard-1-of-2/summary.json")["curves"].size(), 2u);
  EXPECT_EQ(read_json(dir.path() / "parts/shard-2-of-2/summary.json")["curves"].size(), 1u);
  EXPECT_EQ(run_command(dir, "--merge parts/shard-2-of-2 parts/shard-1-of-2 --out merged").status, 1);
  EXPECT_EQ(run_command(dir, "--merge parts/missing --out merged2").status, 2);

  auto same_rows = [&whole](const Json& merged) {
    ASSERT_EQ(merged.size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k) {
      EXPECT_EQ(merged[k]["file"], whole[k]["file"]);
      EXPECT_EQ(merged[k]["status"], whole[k]["status"]);
      for (const char* key : kSummaryKeys) EXPECT_EQ(merged[k][key], whole[k][key]) << key;
    }
  };
  same_rows(read_json(dir.path() / "merged/summary.json")["curves"]);
  EXPECT_EQ(lines_of(dir.read("merged/summary.csv")).size(), 4u);

  // The Slurm array script, its two tasks run one after the other.
  const std::string script = PAIRDIST_SOURCE_DIR "/examples/cluster-array.sh";
  for (int task = 1; task <= 2; ++task) {
    const std::string command = "cd '" + dir.path().string() +
                                "' && PAIRDIST='" PAIRDIST_BINARY "' PAIRDIST_OPTIONS=--no-figures "
                                "SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                                " SLURM_ARRAY_TASK_COUNT=2 SLURM_ARRAY_TASK_MIN=1 bash '" +
                                script + "' cluster " + kThreeCurves + " >script.txt 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), task == 1 ? 1 : 0) << dir.read("script.txt");
    EXPECT_EQ(dir.exists("cluster/summary.json"), task == 2) << "after task " << task;
  }
  same_rows(read_json(dir.path() / "cluster/summary.json")["curves"]);
}

TEST(BatchRun, AStoppedRunKeepsItsStopWordAndItsFilesInTheFolder) {
  ScratchDir dir;
  auto curve = std::make_shared<Curve>();
  for (int k = 1; k <= 40; ++k) {
    const double q = 0.005 * k;
    curve->q.push_back(q);
    curve->intensity.push_back(std::exp(-q * q * 100.0));
    curve->sd.push_back(0.01);
  }
  CommandLine cl;
  cl.figures = false;
  cl.analysis.transform = 'M';  // the ellipsoid prior refuses a volume fraction: "error3"
  cl.analysis.volume_fraction = 0.1;
  PlannedCurve planned;
  planned.file = "c.dat";
  planned.folder = (dir.path() / "c.pairdist").string();
  planned.data_name = "c.dat";
  planned.curve = curve;
  const CurveResult r = analyse_curve(planned, cl);
  EXPECT_EQ(r.status, "error3");
  EXPECT_NE(r.message.find("ellipsoid prior"), std::string::npos) << r.message;
  EXPECT_EQ(read_json(fs::path(planned.folder) / "results.json")["status"], "error3");
  // What the run wrote is in the folder as the run left it.
  EXPECT_NE(dir.read("c.pairdist/parameters.d").find("Run stopped: error3"), std::string::npos);
  EXPECT_NE(dir.read("c.pairdist/screen.txt").find("error3"), std::string::npos);
  EXPECT_TRUE(dir.exists("c.pairdist/inputfile.d"));
  EXPECT_TRUE(dir.exists("c.pairdist/c.dat"));
}

TEST(PublicationFigures, DrawNonEmptyPngAndSvgWithAxisLabelsAndKeyNumbers) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gnuplot";
  ScratchDir dir;
  write_curves(dir);
  ASSERT_EQ(run_command(dir, "'my curves/sphere one.dat' --out figs").status, 0);
  const fs::path folder = dir.path() / "figs/sphere one.pairdist";
  for (const char* png : {"fit.png", "pr.png"}) {
    const std::string image = dir.read("figs/sphere one.pairdist/" + std::string(png));
    EXPECT_EQ(image.substr(0, 4), "\x89PNG") << png;
    EXPECT_GT(image.size(), 10000u) << png;
  }
  const std::string fit = dir.read("figs/sphere one.pairdist/fit.svg");
  const std::string pr = dir.read("figs/sphere one.pairdist/pr.svg");
  for (const char* text : {">q [1/Å]<", ">I(q) [data units]<", ">(I − fit)/σ<",
                           "sphere one.dat:  Rg = "}) {
    EXPECT_NE(fit.find(text), std::string::npos) << text;
  }
  for (const char* text : {">r [Å]<", ">p(r) [a.u.]<", "sphere one.dat:  Dmax = "}) {
    EXPECT_NE(pr.find(text), std::string::npos) << text;
  }
  // Drawn data, not only axes: the error bars and the curves are paths.
  EXPECT_GT(fit.size(), 20000u);
  EXPECT_GT(pr.size(), 5000u);
}

}  // namespace
