// The dialogue of pairdist: fifteen prompts on standard output, fourteen answers
// read line by line from "inputfile.d". Answers that belong to the analysis
// state are written there; the rest, which the driver hands to later steps,
// live in DialogueAnswers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "failure_figures.h"
#include "state.h"

// Width of the data-file name (answer 1) and of the other answers.
constexpr int kFileNameWidth = 48;
constexpr int kAnswerWidth = 30;

// Result-file names formed from the data-file name F right after question 1.
// Each keeps its full width with trailing blanks (printed that way); open files
// with trim_name().
struct ResultNames {
  std::string pr;         // "me" + F, 50: mean p(r)
  std::string fit;        // "trans_" + pr, 56: fit of the data
  std::string log;        // "out_" + pr, 54: run log (appended)
  std::string structure;  // "gs_" + pr, 53: structure part of the mean solution
  std::string excl;       // "gx_" + pr, 53: excluded-volume part
  std::string used;       // "in_" + pr, 53: data used
  std::string sq;         // "st_" + pr, 53: structure factor
  std::string batname;    // "pl" + F, 50: named in "p.bat"
};

// Driver-local settings of the dialogue (those not in the analysis state).
struct DialogueAnswers {
  std::string file_name;        // data-file name, 48 characters, blank-padded
  ResultNames names;            // result-file names formed from file_name
  real qmin;                    // lower end of the q-range (at least 0.0001)
  bool qmin_given;              // the qmin answer held a value (else the data may choose it)
  real qmax;                    // upper end of the q-range (default 1000.0)
  real dest;                    // default diameter 1.570795 / q(1)
  real dmax_step_factor;        // 1.0, or 1e-7 when the diameter is fixed
  real log_alpha_step_factor;   // 1.0, or 0.0 when log(alpha) is fixed
  bool ratio_fixed;             // axial ratio fixed with the F prefix
  real ftol;                    // fractional tolerance of the minimiser, 0.1 or 0.0001
};

// The dialogue answers of the running analysis, reachable by every later step.
DialogueAnswers& dialogue_answers();

// A name without its trailing blanks, as used to open a file.
std::string trim_name(const std::string& name);

// Start-up of the run: the time limit, iteration counters, the cleared solution
// table and the clock.
void start_up();

// Opens "inputfile.d" (created empty when missing) and asks questions 1 to 4.
void ask_questions_1_to_4();

// Asks questions 5 to 15; the data must have been read. Returns the stop an answer calls
// for (a log(alpha) without a number, the ellipsoid prior with a volume fraction).
std::optional<RunStop> ask_questions_5_to_15();

// Closes the answers file.
void close_answers();
