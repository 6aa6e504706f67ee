// The dialogue of pairdist: fifteen prompts on standard output, fourteen answers
// read line by line from "inputfile.d". Answers that belong to the analysis
// state are written there; the rest, which the driver hands to later steps,
// live in DialogueAnswers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "dialogue_answers.h"
#include "failure_figures.h"
#include "state.h"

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
