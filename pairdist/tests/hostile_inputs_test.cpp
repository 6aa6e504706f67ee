// One bad file never takes down a batch, no user file is ever deleted, and no
// meaningless result ends "ok": curve names and file contents in Latin-1,
// result folders holding the user's files, an input curve or a symbolic link,
// a curve longer than the analysis reads, and solutions that cannot mean
// anything. Each case runs the program as a user would, or the piece that
// decides, with a fixture that shows the fault.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curve_capacity.h"
#include "meaningful_result.h"
#include "scratch_dir.h"
#include "valid_text.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const std::string kExample = PAIRDIST_EXAMPLES "/dev_sphere_R30.dat";

RunResult run_command(const ScratchDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.path().string() + "' && timeout 300 '" PAIRDIST_BINARY
                              "' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

Json read_json(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ValidText, InvalidBytesAreEscapedAndValidUtf8Kept) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"caf\xE9.dat", "caf\\xE9.dat"},                       // Latin-1 é
      {"caf\xC3\xA9 1/\xC3\x85", "caf\xC3\xA9 1/\xC3\x85"},  // valid UTF-8 unchanged
      {"\xC3", "\\xC3"},                                     // a sequence cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                            // overlong form of '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                   // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},           // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},               // a four-byte character
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(valid_utf8(given), shown) << shown;
}

TEST(HostileInputs, LatinOneNamesAndBytesFailOnlyTheirOwnCurve) {
  ScratchDir dir;
  const std::string latin1_name = "caf\xE9.dat";
  fs::copy_file(kExample, dir.path() / latin1_name);
  // A .pdh file whose refusal quotes a field holding the byte 0xE9.
  dir.write("bad.pdh", "title\nSAXS\n  3 0 0\n0 0 0\n0 0 0\n0.01 1 0.1\n0.02 caf\xE9 0.1\n0.03 1 0.1\n");
  fs::copy_file(kExample, dir.path() / "good.dat");
  const RunResult run = run_command(dir, "'" + latin1_name + "' bad.pdh good.dat --out o --no-figures");
  EXPECT_EQ(run.status, 2) << run.err;  // the input error of bad.pdh
  EXPECT_NE(run.err.find("\"caf\\xE9\" is not a number"), std::string::npos) << run.err;
  const Json rows = read_json(dir.path() / "o/summary.json")["curves"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["file"], "caf\\xE9.dat");
  EXPECT_EQ(rows[0]["status"], "ok");
  EXPECT_EQ(rows[1]["status"], "input error");
  EXPECT_EQ(rows[2]["status"], "ok");
  // The result folder keeps the name the file system gave.
  const Json result = read_json(dir.path() / "o" / "caf\xE9.pairdist" / "results.json");
  EXPECT_EQ(result["file"], "caf\\xE9.dat");
  EXPECT_NE(file_text(dir.path() / "o/summary.csv").find("caf\\xE9.dat,,ok"), std::string::npos);
}

TEST(ResultFolders, ARunDeletesOnlyTheFilesItWrote) {
  ScratchDir dir;
  fs::copy_file(kExample, dir.path() / "s.dat");
  ASSERT_EQ(run_command(dir, "s.dat --out o --no-figures").status, 0);
  const fs::path folder = dir.path() / "o/s.pairdist";
  dir.write("o/s.pairdist/my_notes.txt", "kept\n");
  ASSERT_EQ(run_command(dir, "s.dat --out o --no-figures").status, 0);
  EXPECT_EQ(dir.read("o/s.pairdist/my_notes.txt"), "kept\n");
  EXPECT_TRUE(fs::exists(folder / "results.json"));
  const std::string manifest = dir.read("o/s.pairdist/.pairdist-manifest");
  EXPECT_NE(manifest.find("\nresults.json\n"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("my_notes.txt"), std::string::npos) << manifest;

  // A file of a name the run writes, but not written by it: the folder is refused, nothing deleted.
  fs::remove(folder / "screen.txt");
  dir.write("o/s.pairdist/screen.txt", "mine\n");
  std::ofstream(folder / ".pairdist-manifest") << "results.json\n";
  const RunResult refused = run_command(dir, "s.dat --out o --no-figures");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(", which pairdist did not write and would overwrite"),
            std::string::npos) << refused.err;
  EXPECT_EQ(dir.read("o/s.pairdist/screen.txt"), "mine\n");
  EXPECT_TRUE(fs::exists(folder / "results.json"));
  EXPECT_TRUE(fs::exists(folder / "my_notes.txt"));

  // A folder of an earlier version (a marker but no list of its files) is refused whole.
  fs::create_directories(dir.path() / "old/s.pairdist");
  dir.write("old/s.pairdist/.pairdist-result-folder", "made by pairdist\n");
  dir.write("old/s.pairdist/data.txt", "the user's\n");
  const RunResult old = run_command(dir, "s.dat --out old --no-figures");
  EXPECT_EQ(old.status, 2);
  EXPECT_NE(old.err.find("kept no list of its files"), std::string::npos) << old.err;
  EXPECT_EQ(dir.read("old/s.pairdist/data.txt"), "the user's\n");
}

TEST(ResultFolders, AnInputCurveInsideAResultFolderIsRefusedBeforeAnythingIsDeleted) {
  ScratchDir dir;
  fs::copy_file(kExample, dir.path() / "s.dat");
  ASSERT_EQ(run_command(dir, "s.dat --out o --no-figures").status, 0);
  // The user analyses a curve kept inside the earlier result folder, together with s.dat,
  // and even under a name the run writes.
  fs::copy_file(kExample, dir.path() / "o/s.pairdist/results.json",
                fs::copy_options::overwrite_existing);
  const std::string before = file_text(dir.path() / "o/s.pairdist/results.json");
  const RunResult run = run_command(dir, "s.dat o/s.pairdist/results.json --out o --no-figures");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("o/s.pairdist holds the input curve o/s.pairdist/results.json"),
            std::string::npos) << run.err;
  EXPECT_EQ(file_text(dir.path() / "o/s.pairdist/results.json"), before);
  const Json rows = read_json(dir.path() / "o/summary.json")["curves"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["status"], "input error");
  EXPECT_EQ(rows[1]["status"], "ok");  // the curve itself is analysed in a folder of its own
}

TEST(ResultFolders, SymbolicLinksAreNeverWrittenThrough) {
  ScratchDir dir;
  fs::copy_file(kExample, dir.path() / "s.dat");
  fs::create_directories(dir.path() / "elsewhere");
  dir.write("elsewhere/keep.txt", "outside\n");
  fs::create_directories(dir.path() / "o");
  fs::create_directory_symlink("../elsewhere", dir.path() / "o/s.pairdist");
  const RunResult linked = run_command(dir, "s.dat --out o --no-figures");
  EXPECT_EQ(linked.status, 2);
  EXPECT_NE(linked.err.find("o/s.pairdist is a symbolic link"), std::string::npos) << linked.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "elsewhere"), fs::directory_iterator()), 1);

  // --out itself through a link: resolved, and said.
  fs::create_directory_symlink("real", dir.path() / "via");
  fs::create_directories(dir.path() / "real");
  const RunResult through = run_command(dir, "s.dat --out via --no-figures");
  EXPECT_EQ(through.status, 0) << through.err;
  EXPECT_NE(through.err.find("--out via runs through a symbolic link; results go to "),
            std::string::npos) << through.err;
  EXPECT_TRUE(fs::exists(dir.path() / "real/s.pairdist/results.json"));
}

TEST(CurveCapacity, ALongerCurveIsAveragedToFitNeverCut) {
  Curve curve;
  for (int k = 1; k <= 10; ++k) {
    curve.q.push_back(0.01 * k);
    curve.intensity.push_back(100.0 - k);
    curve.sd.push_back(k == 10 ? 1e200 : 0.2);  // an sd whose square overflows
  }
  Curve same = curve;
  fit_to_capacity(same, 10);
  EXPECT_EQ(same.q, curve.q);
  EXPECT_TRUE(same.notes.empty());

  fit_to_capacity(curve, 4);  // groups of three: 1-3, 4-6, 7-9, 10
  ASSERT_EQ(curve.q.size(), 4u);
  EXPECT_NEAR(curve.q[0], 0.02, 1e-15);
  EXPECT_NEAR(curve.q[3], 0.10, 1e-15);  // the highest q is kept
  EXPECT_NEAR(curve.intensity[1], 95.0, 1e-12);
  EXPECT_NEAR(curve.sd[0], std::sqrt(3 * 0.04) / 3, 1e-15);
  EXPECT_DOUBLE_EQ(curve.sd[3], 1e200);
  ASSERT_EQ(curve.notes.size(), 1u);
  EXPECT_EQ(curve.notes[0], "the curve has 10 points, more than the 4 the analysis reads: every 3 "
                            "neighbouring points averaged to one (4 points), so that no point is "
                            "left out");
}

TEST(CurveCapacity, TheCommandLineAnalysesTheWholeLongCurveAndSaysSo) {
  ScratchDir dir;
  // 120 000 points of the example's sphere, finely sampled to q = 0.3.
  {
    std::ofstream out(dir.path() / "long.dat");
    out.precision(9);
    for (int k = 1; k <= 120000; ++k) {
      const double q = 0.3 * k / 120000.0;
      const double x = q * 30.0;
      const double form = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
      out << q << ' ' << form * form << ' ' << 0.01 * form * form + 1e-4 << '\n';
    }
  }
  const RunResult run = run_command(dir, "long.dat --out o --no-figures");
  EXPECT_EQ(run.status, 0) << run.err;
  const Json row = read_json(dir.path() / "o/summary.json")["curves"][0];
  ASSERT_EQ(row["notes"].size(), 2u) << row.dump();  // the averaging, and q taken as 1/Å
  EXPECT_NE(row["notes"][0].get<std::string>().find("120000 points, more than the 99999"),
            std::string::npos);
  const Json result = read_json(dir.path() / "o/long.pairdist/results.json");
  EXPECT_NEAR(result["data_used"]["q"].back().get<double>(), 0.3, 0.01);  // the high-q end analysed
}

TEST(MeaningfulResult, CurvesThatCannotGiveAMeaningfulSolutionAreNotRun) {
  auto curve_of = [](std::vector<double> q) {
    Curve c;
    c.q = q;
    c.intensity.assign(q.size(), 1.0);
    c.sd.assign(q.size(), 0.1);
    return c;
  };
  AnalysisOptions plain;
  AnalysisOptions dense;
  dense.volume_fraction = 0.5;
  AnalysisOptions narrow;
  narrow.qmax = 0.035;
  struct Case {
    Curve curve;
    AnalysisOptions options;
    std::string reason;  // "" when the curve is run
  };
  const std::vector<Case> cases = {
      {curve_of({0.01, 0.02, 0.03, 0.04, 0.05}), plain, ""},
      {curve_of({0.01, 0.01}), plain, "only 1 distinct q value in the q-range"},
      {curve_of({0.01, 0.02, 0.02, 0.03, 0.03, 0.04}), plain, "only 4 distinct q values"},
      {curve_of({0.01, 0.02, 0.03, 0.04, 0.05}), narrow, "only 3 distinct q values"},
      {curve_of({0.01, 0.02, 0.03, 0.04, 0.05}), dense,
       "the start volume fraction 0.5 is beyond the range of the interparticle model (0 to 0.2)"},
  };
  for (const Case& c : cases) {
    const std::string reason = reason_not_to_run(c.curve, c.options);
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
  }
}

TEST(MeaningfulResult, FinishedSolutionsThatMeanNothingAreStoppedWithTheReason) {
  Curve curve;
  curve.q = {0.01, 0.05, 0.1, 0.2, 0.3};  // resolution pi/0.3 = 10.47 Å
  curve.intensity.assign(5, 1.0);
  curve.sd.assign(5, 0.1);
  CurveResult good;
  good.chi2 = {1.0, 0.1};
  good.evidence = {-100.0, 0.4};
  good.dmax = {57.0, 1.0};
  good.volume_fraction = {0.05, 0.01};
  struct Case {
    const char* what;
    CurveResult result;
    std::string reason;
  };
  std::vector<Case> cases = {{"meaningful", good, ""}};
  cases.push_back({"chi2 printed as asterisks", good, "chi-square per point is not a finite"});
  cases.back().result.chi2.value = std::nan("");
  cases.push_back({"evidence not finite", good, "the evidence is not a finite"});
  cases.back().result.evidence.value = -INFINITY;
  cases.push_back({"Dmax below pi/q_max", good, "below the resolution of the data, pi/q_max = 10.47 Å"});
  cases.back().result.dmax.value = 0.00033;
  cases.push_back({"fitted volume fraction", good, "the fitted volume fraction 0.3 is beyond"});
  cases.back().result.volume_fraction = {0.3, 0.05};
  cases.push_back({"within its spread of the range", good, ""});
  cases.back().result.volume_fraction = {0.12, 0.05};
  for (const Case& c : cases) {
    const std::string reason = reason_result_not_meaningful(c.result, curve, AnalysisOptions{});
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "") << c.what;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
  }
}

TEST(MeaningfulResult, TheCommandLineStopsSuchCurvesAndAnalysesTheOthers) {
  ScratchDir dir;
  fs::copy_file(kExample, dir.path() / "s.dat");
  dir.write("same_q.dat", "0.05 1.0 0.1\n0.05 1.2 0.1\n");
  const RunResult run = run_command(dir, "same_q.dat s.dat --out o --no-figures");
  EXPECT_EQ(run.status, 1) << run.err;  // a stop
  const Json rows = read_json(dir.path() / "o/summary.json")["curves"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["status"], "not meaningful");
  EXPECT_NE(rows[0]["message"].get<std::string>().find("only 1 distinct q value"), std::string::npos);
  EXPECT_EQ(rows[1]["status"], "ok");

  const RunResult dense = run_command(dir, "s.dat --volume-fraction 0.5 --out d --no-figures");
  EXPECT_EQ(dense.status, 1);
  const Json row = read_json(dir.path() / "d/s.pairdist/results.json");
  EXPECT_EQ(row["status"], "not meaningful");
  EXPECT_NE(row["message"].get<std::string>().find("interparticle model"), std::string::npos);
}

}  // namespace
