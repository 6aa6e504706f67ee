// Run options: the solver mode chosen on the command line.
#include "run_options.h"

void apply_solver_argument(int argc, const char* const argv[], RunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--classic") options.solver = SolverMode::classic;
  }
}

namespace {

// The thread count of argument i (and i + 1): the count, or 0 when argument i names none;
// `used` is 1 or 2. A count that is not a positive number gives -1.
int thread_count_at(int argc, const char* const argv[], int i, int& used) {
  const std::string a = argv[i];
  std::string value;
  used = 1;
  if (a == "-j" || a == "--jobs") {
    if (i + 1 >= argc) return -1;
    value = argv[i + 1];
    used = 2;
  } else if (a.rfind("--jobs=", 0) == 0) {
    value = a.substr(7);
  } else if (a.rfind("-j", 0) == 0 && a.size() > 2) {
    value = a.substr(2);
  } else {
    return 0;
  }
  if (value.empty() || value.size() > 4 ||
      value.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int n = std::stoi(value);
  return n >= 1 ? n : -1;
}

}  // namespace

int apply_thread_argument(int argc, const char* const argv[], RunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    int used = 0;
    const int n = thread_count_at(argc, argv, i, used);
    if (n > 0) {
      options.threads = n;
      return used;
    }
  }
  return 0;
}

bool answers_file_arguments(int argc, const char* const argv[]) {
  bool threads_seen = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--classic") continue;
    int used = 0;
    if (threads_seen || thread_count_at(argc, argv, i, used) <= 0) return false;
    threads_seen = true;
    i += used - 1;
  }
  return true;
}

std::string solver_line(SolverMode mode) {
  return mode == SolverMode::classic
             ? "Solver: classic relaxed sweeps (--classic)"
             : "Solver: converged fixed point in double precision (default)";
}
