// What the command line asks for once it is parsed: the curves or the summaries to merge,
// the result folder, the parallel and sharded runs, and the analysis and reading options
// every curve shares.
#pragma once

#include <string>
#include <vector>

#include "analysis_options.h"
#include "curve.h"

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
