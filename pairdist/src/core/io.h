// File helpers of pairdist: the plain-text files of a run, opened in the run's place (its
// folder on disk or its memory files), and the end of the run when one cannot be read or
// written.
#pragma once

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

// A name without its trailing blanks, as used to open a file (answers keep their
// full width with trailing blanks).
std::string trim_name(const std::string& name);

class RunFiles;

// Ends the run with status 2 after one message line "pairdist: <file>: <what>".
[[noreturn]] void io_failure(const std::string& file, const std::string& what);

// Ends the run when `name` exists but is not a regular file (a directory, a
// device or a pipe), which could never be read to its end.
void require_regular_file(const std::string& name);

// A file of the current run being written: on disk, or text that becomes the run's memory
// file of that name when closed. Trailing blanks of the name are ignored.
class OutputFile : public std::ostream {
 public:
  OutputFile();  // not open
  // Opens from its start (`append` false) or at its end, created when missing; ends the run
  // when it cannot be opened.
  OutputFile(const std::string& name, bool append);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // As the constructor; returns false instead of ending the run.
  bool open(const std::string& name, bool append);
  bool is_open() const { return files_ != nullptr; }
  // Closes the file; false when any write to it failed.
  bool close();

 private:
  RunFiles* files_ = nullptr;  // the run's files while open
  std::string name_;
  std::filebuf file_;
  std::stringbuf text_;
};

// A file of the current run read from its start (on disk or from the run's memory files).
class InputFile : public std::istream {
 public:
  InputFile();  // not open
  explicit InputFile(const std::string& name);  // check is_open()
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open(const std::string& name);
  bool is_open() const { return open_; }
  void close();

 private:
  bool open_ = false;
  std::filebuf file_;
  std::stringbuf text_;
};

// Opens a file for writing from its start (created when missing). Ends the run when it
// cannot be created.
OutputFile open_output(const std::string& name);
// Opens a file for appending (created when missing).
OutputFile open_append(const std::string& name);
// Closes a written file and ends the run when any write to it failed.
void close_output(OutputFile& out, const std::string& name);
// Creates `name` empty when it is missing (an existing file is left as it is).
void create_if_missing(const std::string& name);
