// The run context: everything one analysis owns — its state blocks, options, the place its
// files live (a folder or memory), where its screen lines and messages go, and the parts each
// routine family keeps between calls (dialogue answers, data summary, caches, spreads, the
// run log). The routines of a run reach their analysis through current_run(), which a
// RunScope binds per thread, so that several analyses run at once on different threads.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "run_options.h"
#include "state.h"

// Where the files of a run live: a folder on disk ("" is the working directory), or memory
// (name -> contents), where the dialogue's answers and the curve are put before the run and
// every result file is found after it.
class RunFiles {
 public:
  static RunFiles folder(std::string path);
  static RunFiles memory();

  bool in_memory() const { return in_memory_; }
  // The path of a file of the run on disk (its name inside the folder).
  std::string path(const std::string& name) const;

  // Memory: the files by name.
  std::map<std::string, std::string>& texts() { return texts_; }
  const std::map<std::string, std::string>& texts() const { return texts_; }
  // The contents of a file ("" when missing or unreadable).
  std::string text(const std::string& name) const;

  bool exists(const std::string& name) const;
  // Whether `name` exists and is something other than a regular file.
  bool is_other_than_file(const std::string& name) const;
  // Removes a regular file; false when it existed and could not be removed.
  bool remove(const std::string& name);

 private:
  bool in_memory_ = false;
  std::string folder_;
  std::map<std::string, std::string> texts_;
};

// How a run ended: the exit status the answers-file program gives (0 after "end", 1 after a
// stop word, 2 on an input or file error, 3 on a capacity) and its stop word ("end",
// "error" … "error5"; empty when it ended on an error without one). Thrown by a run that
// ends before its results; what it said is already on the run's screen and messages.
struct RunEnded {
  int status = 0;
  std::string stop_word;
};

class RunContext {
 public:
  // A context with its files in `files`, screen lines to `screen`, messages to `messages`
  // (both must outlive the context).
  RunContext(RunFiles files, std::ostream& screen, std::ostream& messages);
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  AnalysisState& state() { return *state_; }
  RunOptions& options() { return options_; }
  RunFiles& files() { return files_; }
  std::ostream& screen() { return *screen_; }
  std::ostream& messages() { return *messages_; }

  // The context's one T (value-initialised on first use): the state a routine family keeps
  // between calls of one run.
  template <class T>
  T& part() {
    const std::type_index key(typeid(T));
    for (Part& p : parts_) {
      if (p.key == key) return *static_cast<T*>(p.object.get());
    }
    std::shared_ptr<void> object(new T(), [](void* o) { delete static_cast<T*>(o); });
    parts_.push_back({key, object});
    return *static_cast<T*>(object.get());
  }

 private:
  struct Part {
    std::type_index key;
    std::shared_ptr<void> object;
  };
  // About 20 MB of zeros at the start, taken zeroed from the system (calloc) rather than
  // written: only the pages a run touches are ever backed by memory.
  struct FreeState {
    void operator()(AnalysisState* state) const;
  };
  std::unique_ptr<AnalysisState, FreeState> state_;
  RunOptions options_;
  RunFiles files_;
  std::ostream* screen_;
  std::ostream* messages_;
  std::vector<Part> parts_;
};

// The analysis this thread runs: the one a RunScope bound, else the process's own (files in
// the working directory, standard output and error), which the answers-file program uses.
RunContext& current_run();

// Binds `context` to this thread for the scope's lifetime (scopes nest).
class RunScope {
 public:
  explicit RunScope(RunContext& context);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunContext* previous_;
};
