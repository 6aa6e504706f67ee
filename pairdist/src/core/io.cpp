// File helpers: open, check and close the plain-text files of a run in the run's place.
#include "io.h"

#include <ostream>

#include "run_context.h"

// Strips only spaces, not tabs: "out.txt   " gives "out.txt", and a name of nothing but spaces
// gives "".
std::string trim_name(const std::string& name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void io_failure(const std::string& file, const std::string& what) {
  RunContext& run = current_run();
  // The screen is flushed first so that its pending lines come out before the error message.
  run.screen().flush();
  run.messages() << "pairdist: " << file << ": " << what << '\n';
  throw RunEnded{2, ""};
}

void require_regular_file(const std::string& name) {
  if (current_run().files().is_other_than_file(name)) io_failure(name, "is not a regular file");
}

OutputFile::OutputFile() : std::ostream(nullptr) {}

OutputFile::OutputFile(const std::string& name, bool append) : std::ostream(nullptr) {
  if (!open(name, append)) {
    io_failure(trim_name(name),
               append ? "cannot be opened for appending" : "cannot be created for writing");
  }
}

OutputFile::~OutputFile() {
  if (is_open()) close();
}

bool OutputFile::open(const std::string& name, bool append) {
  // Reopening closes the current file first, so its text is stored or its disk file finished.
  if (is_open()) close();
  RunFiles& files = current_run().files();
  name_ = trim_name(name);
  if (files.in_memory()) {
    text_.str(append ? files.text(name_) : std::string());
    // str() leaves the put position at the start, so without this seek an appended memory file
    // would be overwritten from its beginning.
    text_.pubseekoff(0, std::ios::end, std::ios::out);
    rdbuf(&text_);
  } else {
    const std::ios::openmode mode = std::ios::out | (append ? std::ios::app : std::ios::trunc);
    if (file_.open(files.path(name_), mode) == nullptr) {
      setstate(std::ios::failbit);
      return false;
    }
    rdbuf(&file_);
  }
  // Set only on success, so is_open() stays false after any failed open.
  files_ = &files;
  return true;
}

bool OutputFile::close() {
  if (!is_open()) return false;
  flush();
  // Read after flush so that a failed flush also makes close() return false.
  bool ok = !fail();
  if (files_->in_memory()) {
    // The trimmed name's memory file is replaced by the whole text written, earlier contents
    // included when appending.
    files_->texts()[name_] = text_.str();
    text_.str(std::string());
  } else {
    ok = file_.close() != nullptr && ok;
  }
  files_ = nullptr;
  rdbuf(nullptr);
  return ok;
}

InputFile::InputFile() : std::istream(nullptr) {}

InputFile::InputFile(const std::string& name) : std::istream(nullptr) { open(name); }

bool InputFile::open(const std::string& name) {
  close();
  const RunFiles& files = current_run().files();
  const std::string trimmed = trim_name(name);
  if (files.in_memory()) {
    if (!files.exists(trimmed)) {
      setstate(std::ios::failbit);
      return false;
    }
    text_.str(files.text(trimmed));
    // Installing a buffer clears the stream's error flags, so a reopened file reads from a clean
    // state.
    rdbuf(&text_);
  } else {
    if (file_.open(files.path(trimmed), std::ios::in) == nullptr) {
      setstate(std::ios::failbit);
      return false;
    }
    rdbuf(&file_);
  }
  open_ = true;
  return true;
}

void InputFile::close() {
  if (!open_) return;
  file_.close();
  text_.str(std::string());
  rdbuf(nullptr);
  open_ = false;
}

// OutputFile can be neither copied nor moved; returning it works only through C++17's guaranteed
// copy elision.
OutputFile open_output(const std::string& name) { return OutputFile(name, false); }

OutputFile open_append(const std::string& name) { return OutputFile(name, true); }

void close_output(OutputFile& out, const std::string& name) {
  if (!out.close()) io_failure(trim_name(name), "write failed");
}

void create_if_missing(const std::string& name) {
  OutputFile create;
  // Append mode keeps an existing file's contents; a file that cannot be created is passed over
  // without ending the run.
  if (create.open(name, true)) create.close();
}
