// The command line of pairdist: `pairdist [options] FILE...` analyses curves in
// parallel, `pairdist --merge DIR...` merges summaries, `pairdist convert IN OUT`
// writes a curve file of any readable format as plain q I sd text. Running pairdist with no
// argument (or with --classic alone) keeps the answers-file mode.
#pragma once

#include <string>
#include <vector>

#include "analysis_options.h"
#include "curve_reader.h"
#include "version.h"

// What the command line asks for, after parsing.
struct CommandLine {
  enum class Mode { kAnalyse, kMerge };
  Mode mode = Mode::kAnalyse;
  std::vector<std::string> files;       // curves to analyse, as given
  std::vector<std::string> merge_dirs;  // output folders whose summaries are merged
  std::string out_dir;                  // empty: result folders beside the curves
  int jobs = 0;                         // curves at once; 0: the number of cores
  int shard_index = 1;                  // K of --shard K/N (1-based)
  int shard_count = 1;                  // N of --shard K/N
  bool sharded = false;                 // --shard given: the summary goes to OUT/shard-K-of-N
  bool classic = false;                 // children run the original single-precision solver
  bool figures = true;                  // draw fit.png/svg and pr.png/svg
  AnalysisOptions analysis;             // the dialogue's answers
  ReadOptions read;                     // how curve files are read
};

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
