// The classic solver (`pairdist --classic`) keeps the relaxed sweeps exactly:
// on every bundled curve each file a run leaves behind, and its screen, is
// byte for byte the one recorded in tests/data/classic_digests.txt, apart from
// the elapsed-time lines and the screen line naming the solver. The digests
// were recorded from the program before the converged solver existed.
//
// Set PAIRDIST_WRITE_CLASSIC_DIGESTS=1 to rewrite the digest list from the
// current program (only ever from a program whose classic mode is trusted).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gnuplot_check.h"
#include "scratch_dir.h"

namespace {

const std::string kExamples = PAIRDIST_EXAMPLES;
const std::string kTestData = PAIRDIST_TEST_DATA;
const std::string kDigestFile = kTestData + "/classic_digests.txt";

// One recorded run: a name, the curve and the answers to questions 2, 3, 5 … 15.
struct ClassicRun {
  const char* name;
  std::string curve;
  std::vector<std::string> answers;
};

std::vector<ClassicRun> classic_runs() {
  return {
      {"example_sphere_R30", kExamples + "/dev_sphere_R30.dat", {}},
      {"sphere_R30", kTestData + "/dev_sphere_R30.dat", {}},
      {"prolate_15_15_45", kTestData + "/dev_prolate_15_15_45.dat", {}},
      {"sphere_R80_n1200", kTestData + "/dev_sphere_R80_n1200.dat", {}},
      // Ellipsoid prior and a fitted background.
      {"prolate_15_15_45_M_background", kTestData + "/dev_prolate_15_15_45.dat",
       {"", "", "", "", "", "", "", "", "", "", "M", "Y"}},
      // Volume fraction: interparticle unknowns, nfit 3.
      {"sphere_R30_eta", kTestData + "/dev_sphere_R30.dat", {"", "", "", "0.02"}},
  };
}

// 64-bit FNV-1a digest of a text.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The text without the lines that may differ between identical runs: the
// elapsed time, and on the screen the line naming the solver.
std::string without_varying_lines(const std::string& text) {
  std::string kept;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" Cpu time used", 0) == 0) continue;
    if (line.rfind(" Solver:", 0) == 0) continue;
    kept += line;
    kept += '\n';
  }
  return kept;
}

// Digest of every file of a run's directory (the screen as "screen"), keyed by name.
std::map<std::string, std::uint64_t> run_digests(const ClassicRun& r) {
  ScratchDir dir;
  const std::string curve_name = "curve.dat";
  dir.write(curve_name, read_file(r.curve));
  std::vector<std::string> answers = {curve_name};
  answers.insert(answers.end(), r.answers.begin(), r.answers.end());
  dir.write("inputfile.d", answers_file(answers));
  const RunResult run = run_pairdist(dir, "--classic");
  std::map<std::string, std::uint64_t> digests;
  digests["status"] = static_cast<std::uint64_t>(run.status);
  digests["screen"] = digest(without_varying_lines(run.out));
  const std::set<std::string> inputs = {curve_name, "inputfile.d", "stdout.txt", "stderr.txt"};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (inputs.count(name) > 0) continue;
    digests[name] = digest(without_varying_lines(dir.read(name)));
  }
  return digests;
}

// The recorded list: "run file digest" per line.
std::map<std::string, std::map<std::string, std::uint64_t>> recorded_digests() {
  std::map<std::string, std::map<std::string, std::uint64_t>> recorded;
  std::istringstream in(read_file(kDigestFile));
  std::string run, file, hex;
  while (in >> run >> file >> hex) recorded[run][file] = std::stoull(hex, nullptr, 16);
  return recorded;
}

TEST(ClassicMode, EveryBundledCurveGivesTheRecordedFilesByteForByte) {
  if (std::getenv("PAIRDIST_WRITE_CLASSIC_DIGESTS") != nullptr) {
    std::ofstream out(kDigestFile);
    for (const ClassicRun& r : classic_runs()) {
      for (const auto& [file, d] : run_digests(r)) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d));
        out << r.name << ' ' << file << ' ' << hex << '\n';
      }
    }
    GTEST_SKIP() << "digests rewritten in " << kDigestFile;
  }
  const auto recorded = recorded_digests();
  ASSERT_EQ(recorded.size(), classic_runs().size()) << kDigestFile;
  for (const ClassicRun& r : classic_runs()) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(recorded.count(r.name), 1u);
    const auto& want = recorded.at(r.name);
    const auto got = run_digests(r);
    for (const auto& [file, d] : want) {
      ASSERT_EQ(got.count(file), 1u) << file << " is missing";
      EXPECT_EQ(got.at(file), d) << file << " differs";
    }
    for (const auto& [file, d] : got) EXPECT_EQ(want.count(file), 1u) << file << " is new";
  }
}

TEST(ClassicMode, DigestSeesASingleChangedCharacter) {
  EXPECT_NE(digest("0.9990"), digest("0.9991"));
  EXPECT_EQ(without_varying_lines(" Cpu time used:  0.4 seconds\n a\n"),
            without_varying_lines(" Cpu time used:  9.9 seconds\n a\n"));
}

}  // namespace
