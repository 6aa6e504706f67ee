// Test support: a temporary working directory, and runs of the pairdist binary
// inside it with a given answers file.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory; the process works
// inside it while the object lives, and it is removed afterwards.
class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pairdist-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

struct RunResult {
  int status;       // exit status; -1 when the process did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the pairdist binary in `dir` (which must hold any answers file needed),
// with the command-line arguments `args` (for example "--classic").
// A run that takes longer is stopped (status 124): a hang must not hold the suite. The
// sanitizer build runs the program many times slower, so its runs get longer.
#if defined(__SANITIZE_ADDRESS__)
#define PAIRDIST_RUN_SECONDS "360"
#else
#define PAIRDIST_RUN_SECONDS "120"
#endif
inline RunResult run_pairdist(const ScratchDir& dir, const std::string& args = "") {
  const std::string command = "cd '" + dir.path().string() + "' && timeout " PAIRDIST_RUN_SECONDS " '" PAIRDIST_BINARY
                              "' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"),
                   dir.read("stderr.txt")};
  return result;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The answers file for questions 1 … 15 (question 4 reads no line): `answers`
// lists the answers to 1, 2, 3, 5, 6, … 15 in order; missing ones are empty.
inline std::string answers_file(std::vector<std::string> answers) {
  answers.resize(14);
  std::string text;
  for (const std::string& a : answers) text += a + "\n";
  return text;
}
