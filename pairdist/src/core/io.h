// File helpers of pairdist: opening the plain-text files of the working
// directory and ending the run when one cannot be read or written.
#pragma once

#include <fstream>
#include <string>

// A name without its trailing blanks, as used to open a file (answers keep their
// full width with trailing blanks).
std::string trim_name(const std::string& name);

// Ends the process with status 2 after one line on standard error:
// "pairdist: <file>: <what>".
[[noreturn]] void io_failure(const std::string& file, const std::string& what);

// Ends the run when `name` exists but is not a regular file (a directory, a
// device or a pipe), which could never be read to its end.
void require_regular_file(const std::string& name);

// Opens a file for writing from its start (created when missing). Trailing
// blanks of the name are ignored. Ends the run when it cannot be created.
std::ofstream open_output(const std::string& name);
// Opens a file for appending (created when missing).
std::ofstream open_append(const std::string& name);
// Closes a written file and ends the run when any write to it failed.
void close_output(std::ofstream& out, const std::string& name);
