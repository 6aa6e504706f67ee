// The analysis of one curve in this process, in memory: the library's entry point. The
// curve and the dialogue's answers become the run's memory files, the run goes through on
// its own analysis context (answers, data, state, workspaces, random sequence, caches and
// spreads of its own, so that analyses run at once on different threads), and its result is
// read from the files it wrote. Nothing is written to disk and nothing ends the process: a
// stop word comes back as the status. Lengths in Å, q in 1/Å.
#pragma once

#include <string>
#include <vector>

#include "analysis_options.h"
#include "curve_reader.h"
#include "curve_result.h"
#include "run_context.h"
#include "run_outputs.h"

namespace pairdist {

struct AnalysisRequest {
  AnalysisOptions options;             // the dialogue's answers as options
  bool classic = false;                // the original single-precision solver
  int threads = 1;                     // threads computing trials (1: all on the calling one)
  std::string data_name = "curve.dat";  // name of the curve among the run's files (≤ 48)
};

struct AnalysisOutcome {
  // Status ("ok", a stop word, "not meaningful", "read error"), message, values with their
  // spreads, warnings and notes; wall_seconds of the analysis.
  CurveResult result;
  bool finished = false;  // the run went through to "end" (then the curves are filled)
  RunCurves curves;       // p(r) with its errors, the fit and the data used
  std::vector<std::string> answers;  // the lines of its answers file
  // Every file of the run by name: the answers file "inputfile.d", the curve, the result
  // files, and "screen.txt" and "messages.txt" with what the run printed.
  RunFiles files = RunFiles::memory();
};

// Analyses `curve` as `request` says. Throws only what the standard library throws on
// exhausted memory.
AnalysisOutcome analyse(const Curve& curve, const AnalysisRequest& request);

}  // namespace pairdist
