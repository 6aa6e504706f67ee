// The batch run of the command line: every curve analysed by a separate
// answers-file process in its own result folder, several at once, followed by
// results.json, the figures and the summaries.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "curve_result.h"

// One curve of the run: where its results go and under which name its copy is
// analysed (at most 48 characters, no blanks, never a name the run writes).
struct PlannedCurve {
  std::size_t index = 0;   // place in the full file list
  std::string file;        // as given
  std::string folder;      // result folder
  std::string data_name;   // name of the copy inside the folder
};

// Result folders for `files`: NAME.pairdist beside each curve, or under
// `out_dir` when given; a name used twice gets -2, -3 … appended.
std::vector<PlannedCurve> plan_curves(const std::vector<std::string>& files,
                                      const std::string& out_dir);

// The name of the curve's copy in its result folder.
std::string data_copy_name(const std::string& file);

// Analyses one curve (the calling thread waits for its process); `program` is
// this program's path, started again in answers-file mode.
CurveResult analyse_curve(const PlannedCurve& curve, const CommandLine& cl,
                          const std::string& program);

// Runs the whole command line; returns the exit status.
int run_batch(const CommandLine& cl);
