// The command line of pairdist: `pairdist [options] FILE...` analyses curves in
// parallel, `pairdist --merge DIR...` merges summaries, `pairdist convert IN OUT`
// writes a curve file of any readable format as plain q I sd text. Running pairdist with no
// argument (or with --classic alone) keeps the answers-file mode.
#pragma once

#include <string>
#include <vector>

#include "command_line_settings.h"

// Result of parsing: either a command line to run, or an exit status (after
// --help, --version or a usage error, whose message is already printed).
struct ParsedCommandLine {
  bool run = false;
  int exit_status = 0;
  CommandLine command_line;
};

ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// `pairdist convert IN OUT [--columns …] [--q-unit …] [--drop-bad-rows]`: writes
// the curve(s) of IN as plain q I sd text; returns the exit status (0 or 2).
int run_convert(int argc, const char* const* argv);

// Whether these arguments select the command line rather than the answers file.
bool wants_command_line(int argc, const char* const* argv);

// Parses and runs; returns the process exit status: 0 every curve ok, 1 some
// analysis stopped, 2 usage or input errors.
int run_command_line(int argc, const char* const* argv);
