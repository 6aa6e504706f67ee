// Child processes of the command line (gnuplot for the figures): one program run in a
// given working folder with its standard streams tied to files, waited for to its end.
#pragma once

#include <string>
#include <vector>

// How a child process ended.
struct ChildOutcome {
  bool started = false;   // false: the program could not be started (see error)
  int exit_status = -1;   // exit status when it exited normally, else -1
  int signal = 0;         // the signal that ended it, 0 when it exited
  std::string error;      // why it could not be started
};

// Runs `argv` (argv[0] is the program, a path or a name looked up in PATH) in `folder`, standard input from
// /dev/null, standard output to `stdout_file` and standard error to
// `stderr_file` (paths relative to `folder`), and waits for its end.
ChildOutcome run_child(const std::vector<std::string>& argv, const std::string& folder,
                       const std::string& stdout_file, const std::string& stderr_file);
