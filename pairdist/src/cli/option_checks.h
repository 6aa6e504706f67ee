// Checks of the analysis options, shared by the command line and the Python module: every
// value must be a finite number within the range of single precision, the precision in
// which the analysis takes it (NaN, infinities and 1e39 are refused, naming the option,
// before anything is written); the diameter and axial ratio must be positive; and the
// classic solver reads an empty qmin and volume-fraction answer its own way.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "analysis_options.h"

// Why `value` cannot be taken as a single-precision number, or "".
std::string single_precision_problem(double value);

// A CLI11 check: the text is one number that single_precision_problem accepts.
CLI::Validator single_precision_number();

// Why "VALUE" or "=VALUE" (--dmax, --log-alpha, --axial-ratio) cannot be taken, or "".
std::string start_value_problem(const std::string& text);

// How the messages name an option: "--volume-fraction" or "volume_fraction".
enum class OptionSpelling { command_line, keyword };
std::string option_name(const std::string& name, OptionSpelling spelling);

// The checks of the options together, once each value passed alone: a positive diameter
// and axial ratio; for the classic solver, qmin and the volume fraction left to the data
// become 0.0001 and none (it chooses neither), and "auto" asked of it explicitly
// (`qmin_auto_given`, `volume_fraction_auto_given`) is refused. Settles `o` and returns the
// problem, or "".
std::string settle_joint_options(AnalysisOptions& o, bool classic, bool qmin_auto_given,
                                 bool volume_fraction_auto_given, OptionSpelling spelling);
