// The run context (see run_context.h): the files of a run, the context's own parts, the
// per-thread binding of the analysis that is running, its state and options, and the end of a
// run whose index leaves a capacity.
#include "run_context.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

thread_local RunContext* t_current = nullptr;

}  // namespace

RunFiles RunFiles::folder(std::string path) {
  RunFiles files;
  files.folder_ = std::move(path);
  return files;
}

RunFiles RunFiles::memory() {
  RunFiles files;
  files.in_memory_ = true;
  return files;
}

std::string RunFiles::path(const std::string& name) const {
  if (folder_.empty()) return name;
  return (fs::path(folder_) / name).string();
}

std::string RunFiles::text(const std::string& name) const {
  if (!in_memory_) {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto found = texts_.find(name);
  return found == texts_.end() ? std::string() : found->second;
}

bool RunFiles::exists(const std::string& name) const {
  if (in_memory_) return texts_.count(name) != 0;
  std::error_code error;
  return fs::exists(fs::symlink_status(path(name), error));
}

bool RunFiles::is_other_than_file(const std::string& name) const {
  if (in_memory_) return false;
  std::error_code error;
  const fs::file_status status = fs::status(path(name), error);
  return fs::exists(status) && !fs::is_regular_file(status);
}

bool RunFiles::remove(const std::string& name) {
  if (in_memory_) {
    texts_.erase(name);
    return true;
  }
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path(name), error);
  if (error || !fs::exists(status) || !fs::is_regular_file(status)) return true;
  return fs::remove(path(name), error) && !error;
}

namespace {

static_assert(std::is_trivial_v<AnalysisState>, "the state is made of zero bytes");

AnalysisState* zeroed_state() {
  void* memory = std::calloc(1, sizeof(AnalysisState));
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<AnalysisState*>(memory);
}

}  // namespace

void RunContext::FreeState::operator()(AnalysisState* state) const { std::free(state); }

RunContext::RunContext(RunFiles files, std::ostream& screen, std::ostream& messages)
    : state_(zeroed_state()),
      files_(std::move(files)),
      screen_(&screen),
      messages_(&messages) {}

RunContext::~RunContext() = default;

RunContext& current_run() {
  if (t_current != nullptr) return *t_current;
  // The process's own analysis, made on first use and kept to the end of the process.
  static RunContext* const process = new RunContext(RunFiles::folder(""), std::cout, std::cerr);
  return *process;
}

RunScope::RunScope(RunContext& context) : previous_(t_current) { t_current = &context; }

RunScope::~RunScope() { t_current = previous_; }

// The accessors of the running analysis, declared with the types they return (state.h,
// run_options.h), are defined here with the context they reach.

AnalysisState& state() { return current_run().state(); }

RunOptions& run_options() { return current_run().options(); }

void capacity_exceeded(const char* what, int index, int low, int high) {
  RunContext& run = current_run();
  run.screen().flush();
  run.messages() << "pairdist: " << what << ": index " << index << " outside " << low << ".."
                 << high << '\n';
  throw RunEnded{3, ""};
}
