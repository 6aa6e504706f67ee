// Cost of the two solvers: the time of one evidence evaluation (`func`: regularised
// solution, evidence and table row) against the number of p(r) points, and the time of
// whole runs of the program with default answers, for the converged fixed point (default)
// and the classic sweeps (--classic). Prints two tables.
//   pairdist_solver_modes [DATA_DIR]
// DATA_DIR (default: the bundled examples) holds the curves *.dat for the whole runs.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "evidence.h"
#include "run_clock.h"
#include "run_options.h"
#include "state.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* mode_name(SolverMode mode) {
  return mode == SolverMode::classic ? "classic" : "converged";
}

// The table rows of `func` go to standard output: send them away while timing.
int quiet_screen() {
  std::cout.flush();
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  return saved;
}

void restore_screen(int saved) {
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
}

// Loads a curve into the analysis state with the settings of a default run (smoothness
// prior, Debye kernel, no volume fraction, no background) and recording off.
bool load_state(const std::string& path, int n_pr) {
  AnalysisState& s = state();
  std::memset(&s, 0, sizeof s);
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line) && n < cap::kMaxData;) {
    std::istringstream fields(line);
    real q = 0.0f, i = 0.0f, sd = 0.0f;
    if (!(fields >> q >> i >> sd)) continue;
    ++n;
    s.data3.q[n] = q;
    s.data3.iq[n] = i;
    s.data3.sd[n] = sd * sd;
  }
  s.data4.n_data = n;
  s.data3.n_pr = n_pr;
  s.data15.transform = 'D';
  s.cputime.prior_mode = 'O';
  s.cputime.max_seconds = 1e9f;
  s.cputime.clock_start = clock_ms();
  s.data8.ratio_mode = 'M';
  s.data8.nfit = 2;
  s.data5.axratio = 1.0f;
  s.data11.iter_limit = 2000000000;
  s.data16.skip_ratio_update = 1;
  return n >= 3;
}

// Mean seconds and inner iterations per evaluation over a few log(alpha) values around
// the evidence optimum at the true diameter, with the sweep limit of an early search.
void evaluation_table(const std::string& curve) {
  std::printf("Time per evaluation (func) on %s, d = 60, log(alpha) = 10, 12, 14, 16\n",
              std::filesystem::path(curve).filename().c_str());
  std::printf("%6s  %-10s %12s %10s %10s\n", "n_pr", "solver", "ms/eval", "iter/eval", "check");
  for (const int n_pr : {50, 100, 200, 411}) {
    for (const SolverMode mode : {SolverMode::converged, SolverMode::classic}) {
      run_options().solver = mode;
      if (!load_state(curve, n_pr)) return;
      const real ln_alphas[] = {10.0f, 12.0f, 14.0f, 16.0f};
      double total = 0.0;
      double check = 0.0;
      int evaluations = 0;
      const int repeats = n_pr <= 100 ? 5 : 1;
      const int screen = quiet_screen();
      for (int rep = 0; rep < repeats; ++rep) {
        for (const real ln_alpha : ln_alphas) {
          real x[4] = {60.0f, ln_alpha, 0.0f, 0.0f};
          bool stop = false;
          const Clock::time_point start = Clock::now();
          func(x, stop);
          total += seconds_since(start);
          check += state().data10.check;
          ++evaluations;
        }
      }
      restore_screen(screen);
      std::printf("%6d  %-10s %12.2f %10.1f %10.4f\n", n_pr, mode_name(mode),
                  1000.0 * total / evaluations,
                  static_cast<double>(state().data11.iter_total) / evaluations,
                  check / evaluations);
    }
  }
  run_options().solver = SolverMode::converged;
}

// Seconds of a whole run of the program with default answers (and `n_pr` p(r) points
// when > 0) on `curve`, in a fresh directory.
double whole_run(const std::string& curve, SolverMode mode, int n_pr, std::string& last) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pairdist-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(curve, dir / "curve.dat");
  {
    std::ofstream answers(dir / "inputfile.d");
    answers << "curve.dat\n";
    for (int line = 2; line <= 14; ++line) {
      answers << (line == 10 && n_pr > 0 ? std::to_string(n_pr) : "") << "\n";
    }
  }
  const std::string command = "cd '" + dir.string() + "' && '" PAIRDIST_BINARY "' " +
                              (mode == SolverMode::classic ? "--classic " : "") +
                              ">screen.txt 2>&1";
  const Clock::time_point start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = seconds_since(start);
  std::ifstream screen(dir / "screen.txt");
  last = status == 0 ? "?" : "status " + std::to_string(status);
  for (std::string line; std::getline(screen, line);) {
    if (!line.empty()) last = line;
  }
  std::filesystem::remove_all(dir);
  return seconds;
}

void run_table(const std::string& data_dir) {
  std::vector<std::string> curves;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir)) {
    if (entry.path().extension() == ".dat") curves.push_back(entry.path().string());
  }
  std::sort(curves.begin(), curves.end());
  std::printf("\nWhole runs with default answers (n_pr: the default, or as given)\n");
  std::printf("%-28s %6s %14s %14s %8s\n", "curve", "n_pr", "converged s", "classic s", "ratio");
  for (const std::string& curve : curves) {
    for (const int n_pr : {0, 200, 411}) {
      std::string last_converged, last_classic;
      const double converged = whole_run(curve, SolverMode::converged, n_pr, last_converged);
      const double classic = whole_run(curve, SolverMode::classic, n_pr, last_classic);
      std::printf("%-28s %6s %14.2f %14.2f %8.2f   %s / %s\n",
                  std::filesystem::path(curve).filename().c_str(),
                  n_pr > 0 ? std::to_string(n_pr).c_str() : "def", converged, classic,
                  converged / classic, last_converged.c_str(), last_classic.c_str());
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string data_dir = argc > 1 ? argv[1] : PAIRDIST_EXAMPLES;
  evaluation_table(std::string(PAIRDIST_EXAMPLES) + "/dev_sphere_R30.dat");
  run_table(data_dir);
  return 0;
}
