// Trials computed ahead on several threads change no output: a short answers-file run on
// one and on four threads leaves byte-identical files and screen (apart from the elapsed
// time), in the default and the classic mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_options.h"
#include "gnuplot_check.h"
#include "scratch_dir.h"

namespace {

const std::string kExamples = PAIRDIST_EXAMPLES;

// Every output of one run (the screen as "screen"), without the elapsed-time lines.
std::map<std::string, std::string> run_outputs(const std::vector<std::string>& answers,
                                               const std::string& args) {
  ScratchDir dir;
  dir.write("curve.dat", read_file(kExamples + "/dev_sphere_R30.dat"));
  std::vector<std::string> all = {"curve.dat"};
  all.insert(all.end(), answers.begin(), answers.end());
  dir.write("inputfile.d", answers_file(all));
  const RunResult run = run_pairdist(dir, args);
  auto without_time = [](const std::string& text) {
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(" Cpu time used", 0) != 0) kept += line + "\n";
    }
    return kept;
  };
  std::map<std::string, std::string> outputs;
  outputs["status"] = std::to_string(run.status);
  outputs["screen"] = without_time(run.out);
  outputs["stderr"] = run.err;
  const std::set<std::string> skip = {"curve.dat", "inputfile.d", "stdout.txt", "stderr.txt"};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (skip.count(name) == 0) outputs[name] = without_time(dir.read(name));
  }
  return outputs;
}

struct ThreadCase {
  const char* name;
  std::vector<std::string> answers;  // questions 2, 3, 5 … 15
};

TEST(ThreadCount, OneAndFourThreadsGiveTheSameFilesInBothModes) {
  // 20 p(r) points keep the runs short; 12 extra solutions exercise the error phase. The
  // second case adds a volume fraction (interparticle unknowns, nfit 3) and a background.
  const std::vector<ThreadCase> cases = {
      {"default", {"", "", "", "", "", "", "", "", "20", "12"}},
      {"volume_fraction_background",
       {"", "", "", "0.02", "", "", "", "", "20", "12", "", "Y"}},
  };
  for (const char* mode : {"", "--classic"}) {
    for (const ThreadCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + mode);
      const auto one = run_outputs(c.answers, std::string(mode) + " -j 1");
      const auto four = run_outputs(c.answers, std::string(mode) + " -j 4");
      ASSERT_EQ(one.at("status"), "0") << one.at("stderr");
      ASSERT_GT(one.size(), 10u);  // the result files were written
      EXPECT_NE(one.at("screen").find("end"), std::string::npos);
      ASSERT_EQ(one.size(), four.size());
      for (const auto& [name, text] : one) {
        ASSERT_TRUE(four.count(name) > 0) << name;
        EXPECT_TRUE(four.at(name) == text) << name << " differs between 1 and 4 threads";
      }
    }
  }
}

TEST(ThreadCount, AnswersFileModeTakesOneThreadCountBesidesClassic) {
  struct Case {
    std::vector<const char*> args;  // after the program name
    bool answers_file;
    int threads;  // set by apply_thread_argument (0: none)
  };
  const std::vector<Case> cases = {
      {{}, true, 0},
      {{"--classic"}, true, 0},
      {{"-j", "4"}, true, 4},
      {{"-j4", "--classic"}, true, 4},
      {{"--classic", "--jobs=3"}, true, 3},
      {{"--jobs", "2"}, true, 2},
      {{"-j", "0"}, false, 0},
      {{"-j"}, false, 0},
      {{"-j", "x"}, false, 0},
      {{"-j", "4", "-j", "2"}, false, 4},
      {{"a.dat", "-j", "4"}, false, 4},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"pairdist"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const int argc = static_cast<int>(argv.size());
    SCOPED_TRACE(argc > 1 ? argv[1] : "(none)");
    EXPECT_EQ(answers_file_arguments(argc, argv.data()), c.answers_file);
    RunOptions options;
    apply_thread_argument(argc, argv.data(), options);
    EXPECT_EQ(options.threads, c.threads);
  }
}

}  // namespace
