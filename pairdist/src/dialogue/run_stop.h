// How a run that cannot finish ends: it leaves no earlier result behind that
// could be taken for its own, states the stop in "parameters.d" (and in the run
// log when that is open), prints its stop line and ends the run with status 1.
#pragma once

#include <string>

#include "run_context.h"

// The data-used file of this run has been written: a stop keeps it.
void note_data_used_written();

// Ends the run. Removes the result files of an earlier run that this run would
// have rewritten (mean p(r), its interparticle parts, fit, structure factor,
// data used unless this run wrote it, fort.155, "deconout.d", "p.bat", "prior.d"
// in the ellipsoid-prior modes, and every figure script not in
// `scripts_kept`), writes "parameters.d" with the stop word and `reason`,
// prints `stop_line` as the run's last line; returns how the run ended (status 1).
// `scripts_kept[k]` is true for "plotk.pl" (k = 1 … 5) written by the stop.
RunEnded end_stopped_run(const std::string& stop_line, const std::string& stop_word,
                         const std::string& reason, const bool scripts_kept[6]);

// The exit status of a run that ended with a stop word.
constexpr int kStopStatus = 1;
