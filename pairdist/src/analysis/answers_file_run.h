// One run of pairdist as the answers file drives it, on the running analysis (see
// run_context.h): the dialogue from "inputfile.d", the data, the search, the averaging, the
// results, the result files and the figure scripts, in the order the method takes them.
#pragma once

#include "run_context.h"

// Runs the analysis to its end; returns how it ended (the exit status of the answers-file
// program and the stop word). Whatever ends the run, its screen lines and messages are
// complete and its files closed.
RunEnded run_answers_file();
