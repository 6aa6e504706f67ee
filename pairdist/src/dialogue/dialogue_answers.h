// The answers of the dialogue that are not part of the analysis state: the data-file
// name, the result-file names formed from it, the q-range and the search's step
// factors and tolerance. The dialogue fills them; the data input, the search, the
// stop path and the result files read them.
#pragma once

#include <string>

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
