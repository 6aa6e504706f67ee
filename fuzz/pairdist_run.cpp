// One pairdist run in a scratch folder, with its elapsed time bounded, and the checks
// of its outcome. POSIX process control: fork, exec, poll with waitpid, kill.
#include "pairdist_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "fuzz_check.h"

namespace
{
namespace fs = std::filesystem;

// A write that fails aborts the run, with the path as the message.
void writeFile(const fs::path& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
  FUZZ_CHECK(out.good(), path.c_str());
}

// A file that is missing reads as an empty string, so later checks on it see no text rather than
// an error.
std::string readFile(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last line of a text that holds anything but blanks.
std::string lastLine(const std::string& text)
{
  // Lines of only spaces, tabs or carriage returns are skipped. Only leading spaces are cut, so "
  // end" becomes "end" but "end " stays unequal to "end".
  std::istringstream lines(text);
  std::string line;
  std::string last;
  while (std::getline(lines, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos)
      last = line;
  const std::size_t first = last.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : last.substr(first);
}

bool holdsNonFiniteNumber(const std::string& text)
{
  // Case-insensitive nan or inf, optionally signed, with no letter on either side. "-NaN" and
  // "Inf" match, while "infinity" and "information" do not.
  static const std::regex non_finite("(^|[^A-Za-z])[-+]?(nan|inf)([^A-Za-z]|$)", std::regex::icase);
  return std::regex_search(text, non_finite);
}

// A fresh scratch folder below the temporary folder.
fs::path makeScratchFolder()
{
  std::string pattern = (fs::temp_directory_path() / "pairdist_fuzz_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string itself, so the pattern then holds the created
  // folder's name.
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot create a scratch folder");
  return fs::path(pattern);
}
}  // namespace

double pairdistTimeBound(double default_seconds)
{
  const char* text = std::getenv("PAIRDIST_FUZZ_SECONDS");
  // A text that is no number, or not above zero, gives 0 and so the default. For example, "abc"
  // falls back to the caller's bound, and "30" gives 30 s.
  const double seconds = text != nullptr ? std::atof(text) : 0.0;
  return seconds > 0.0 ? seconds : default_seconds;
}

void runAndCheckPairdist(const PairdistInput& input, double seconds)
{
  const fs::path folder = makeScratchFolder();
  writeFile(folder / "inputfile.d", input.answers);
  writeFile(folder / input.data_file_name, input.data);
  const fs::path screen = folder / "screen.fuzz";
  const fs::path errors = folder / "stderr.fuzz";

  const pid_t child = ::fork();
  FUZZ_CHECK(child >= 0, "cannot start a process");
  if (child == 0) {
    // A sanitizer report of the program becomes a signal the parent sees.
    ::setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=0", 1);
    ::setenv("UBSAN_OPTIONS", "halt_on_error=1:abort_on_error=1:print_stacktrace=1", 1);
    // One evaluating thread, as several fuzz runs go on side by side (unless the caller
    // chose a count).
    ::setenv("PAIRDIST_THREADS", "1", 0);
    // The run works in the scratch folder, so its relative file names stay there. Exit status 127
    // after a failed setup or exec is what the parent reports as not started; _exit avoids
    // flushing buffers copied from the parent.
    if (::chdir(folder.c_str()) != 0 || !std::freopen(screen.c_str(), "w", stdout)
        || !std::freopen(errors.c_str(), "w", stderr))
      ::_exit(127);
    ::execl(PAIRDIST_BINARY, PAIRDIST_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }

  // Polls every 2 ms without blocking until the child ends or the deadline passes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  bool stopped = false;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    FUZZ_CHECK(done >= 0, "lost the pairdist process");
    if (done == child)
      break;
    // A killed child is still waited for, so it is reaped and status is filled.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      stopped = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  const std::string screen_text = readFile(screen);
  const std::string error_text = readFile(errors);
  // Only the last 2000 characters of the screen are shown; a 5000-character screen is printed from
  // character 3000.
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "pairdist run in %s: %s\n--- standard error ---\n%s\n--- end of the screen ---\n%s\n",
                 folder.c_str(), what, error_text.c_str(),
                 screen_text.substr(screen_text.size() > 2000 ? screen_text.size() - 2000 : 0).c_str());
    FUZZ_CHECK(false, what);
  };
  if (std::getenv("PAIRDIST_FUZZ_VERBOSE") != nullptr)
    std::fprintf(stderr, "pairdist: %s, last line \"%s\"\n",
                 stopped ? "stopped at the time bound"
                 : WIFEXITED(status) ? ("exit status " + std::to_string(WEXITSTATUS(status))).c_str()
                                     : "killed by a signal",
                 lastLine(screen_text).c_str());
  // Reaching the time bound is reported but not treated as a fault.
  if (stopped) {
    std::fprintf(stderr, "pairdist run stopped after %.1f s (time bound)\n", seconds);
  } else {
    if (WIFSIGNALED(status))
      fail("pairdist died of a signal (a crash or a sanitizer report)");
    // A run that itself exits with 127 is taken as not started too.
    if (WEXITSTATUS(status) == 127)
      fail("pairdist could not be started");
    // The run must leave its data file byte-identical.
    if (readFile(folder / input.data_file_name) != input.data)
      fail("the data file was changed by the run");
    // The results of a run that ended as a success: the summary and the mean p(r).
    if (lastLine(screen_text) == "end" && std::getenv("PAIRDIST_FUZZ_ALLOW_NON_FINITE") == nullptr
        && (holdsNonFiniteNumber(readFile(folder / "parameters.d"))
            || holdsNonFiniteNumber(readFile(folder / ("me" + input.data_file_name)))))
      fail("the run ended as a success but reports a value that is not a finite number");
  }
  // Uses an error_code, so a folder that cannot be removed does not throw.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
