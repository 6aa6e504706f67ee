// Runs the pairdist program once on fuzzed input, as a user would: in a fresh
// working folder holding the answers file and the data file, with a bound on its
// elapsed time, and checks what a finished run must never do (die of a signal or a
// sanitizer report, change the user's data file, report a result that is not a
// finite number as a success).
#pragma once

#include <string>

struct PairdistInput
{
  std::string answers;          // contents of "inputfile.d"
  std::string data_file_name;   // name of the data file in the working folder
  std::string data;             // contents of the data file
};

// Seconds a run may take before it is stopped (not a fault: the answers may ask for a
// long search). PAIRDIST_FUZZ_SECONDS overrides the given default; with
// PAIRDIST_FUZZ_VERBOSE set, each run prints its exit status and last screen line;
// with PAIRDIST_FUZZ_ALLOW_NON_FINITE set, non-finite results are not checked (to hunt
// for other faults while a known one of that kind is open).
double pairdistTimeBound(double default_seconds);

// Runs pairdist on `input` and aborts with a message when a check fails.
void runAndCheckPairdist(const PairdistInput& input, double seconds);
