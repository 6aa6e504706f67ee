// Checks of the command line's numbers: every value of an analysis option must
// be a finite number within the range of single precision, the precision in
// which the analysis takes it (NaN, infinities and 1e39 are refused by the
// option parser, naming the option, before anything is written).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

// Why `value` cannot be taken as a single-precision number, or "".
std::string single_precision_problem(double value);

// A CLI11 check: the text is one number that single_precision_problem accepts.
CLI::Validator single_precision_number();
