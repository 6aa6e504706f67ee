// Checks of answers that would make a run destroy the user's data or compute
// values that are not numbers. Each returns the message that names the problem,
// or an empty text when the answer can be used.
#pragma once

#include <string>

#include "state.h"

// The data file named `file_name` is one of the files the run writes under a
// fixed name (working files, summary, key results, prior profile, diagnostic
// file, batch file, figure scripts), compared as files of the working directory.
std::string own_file_clash(const std::string& file_name);

// log(alpha) lies outside the range in which the regularised solution and its
// evidence stay representable; -100 (estimate it) is always accepted.
std::string unrepresentable_log_alpha(real log_alpha);
