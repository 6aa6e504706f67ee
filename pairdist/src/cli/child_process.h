// Child processes of the command line: one program run in a given working
// folder with its standard streams tied to files, waited for to its end.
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

// The environment a child analysis runs with: `parent` (NAME=VALUE entries) plus
// PAIRDIST_THREADS=1 unless the parent sets PAIRDIST_THREADS itself. Several curves run at
// once already keep the cores busy; one evaluating thread each keeps `-j 8` at 8 threads
// instead of 64. Set PAIRDIST_THREADS to give every child more.
std::vector<std::string> child_environment(const std::vector<std::string>& parent);

// The absolute path of the running program, for starting it again.
std::string own_program_path();
