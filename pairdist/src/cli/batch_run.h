// The batch run of the command line: every curve analysed in this process into its own
// result folder, several at once on a pool of threads, followed by the summaries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "curve_reader.h"

#include "command_line_settings.h"
#include "curve_result.h"

// One curve of the run: where its results go and under which name its copy is
// analysed (at most 48 characters, no blanks, never a name the run writes).
struct PlannedCurve {
  std::size_t index = 0;   // place in the list of all curves of all files
  std::string file;        // as given
  std::string entry;       // entry of a file holding several curves, else empty
  std::string folder;      // result folder
  std::string data_name;   // name of the plain-text copy inside the folder
  std::shared_ptr<const Curve> curve;  // the curve as read, or null …
  std::string read_error;              // … with the reason it could not be read
  std::string folder_error;  // why its result folder may not be used, or empty
};

// One curve to analyse: a file, and the entry when the file holds several.
struct CurveSource {
  std::string file;
  std::string entry;
};

// Result folders for the curves: NAME.pairdist (NAME_ENTRY.pairdist) beside
// each file, or under `out_dir` when given; a name used twice gets -2, -3 ….
std::vector<PlannedCurve> plan_curves(const std::vector<CurveSource>& sources,
                                      const std::string& out_dir);

// Reads every file and plans one curve per curve found (one with the reason
// when a file cannot be read).
std::vector<PlannedCurve> read_and_plan(const std::vector<std::string>& files,
                                        const std::string& out_dir, const ReadOptions& read);

// The name of the curve's plain-text copy in its result folder: the file's
// stem (and entry), plain characters only, at most 48 characters, ".dat".
std::string data_copy_name(const std::string& file, const std::string& entry = "");

// Analyses one curve on the calling thread (with `threads` computing its trials) and writes
// its result folder: the run's files, pr.out, pr.xml, the figures and results.json.
CurveResult analyse_curve(const PlannedCurve& curve, const CommandLine& cl, int threads = 1);

// The summary row of a curve that failed before or outside its analysis.
CurveResult failed_curve(const PlannedCurve& curve, const std::string& message);

// Runs the whole command line; returns the exit status.
int run_batch(const CommandLine& cl);
