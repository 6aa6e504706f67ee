// Batch run (see batch_run.h): planning of the result folders, the worker
// threads that each analyse one curve at a time in this process, and the progress line.
#include "batch_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "analysis.h"
#include "curve_capacity.h"
#include "exchange_files.h"
#include "meaningful_result.h"
#include "publication_figures.h"
#include "result_folder.h"
#include "results_json.h"
#include "run_outputs.h"
#include "summary.h"
#include "valid_text.h"

namespace fs = std::filesystem;

namespace {

// Limit on a data copy's name, ".dat" included.
constexpr std::size_t kDataNameWidth = 48;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The progress line on a terminal: curves done, failed, elapsed, time left.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total), shown_(isatty(STDERR_FILENO) != 0), start_(Clock::now()) {}

  void curve_done(bool ok) {
    // Worker threads report concurrently, so the counts and the printed line are guarded together.
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (!ok) ++failed_;
    // The counts are kept even off a terminal; shown_ only decides whether the line is printed.
    if (!shown_) return;
    const double elapsed = seconds_since(start_);
    // Mean time per finished curve times the curves still to do: 4 done in 60 s of 10 gives 15 s ×
    // 6 = 90 s; done_ is at least 1 here.
    const double left = elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_);
    // "\r" rewrites the same line; the trailing blanks cover leftovers of a longer previous line.
    std::fprintf(stderr, "\rpairdist: %zu/%zu curves done, %zu failed, %s elapsed, about %s left  ",
                 done_, total_, failed_, clock_text(elapsed).c_str(), clock_text(left).c_str());
    if (done_ == total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

  bool shown() const { return shown_; }
  double elapsed() const { return seconds_since(start_); }

 private:
  static std::string clock_text(double seconds) {
    // Rounded to the nearest second: 3725.6 s becomes 3726, shown "1:02:06".
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
  }

  std::mutex mutex_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  bool shown_;
  Clock::time_point start_;
};

}  // namespace

namespace {

// A name of plain characters (letters, digits, . _ - +), others replaced by _.
std::string plain_characters(std::string name) {
  for (char& c : name) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                       c == '-' || c == '+';
    if (!plain) c = '_';
  }
  return name;
}

std::string stem_with_entry(const CurveSource& source) {
  const std::string stem = fs::path(source.file).stem().string();
  // The entry is added only when present, and only the entry is reduced to plain characters here;
  // plan_curves uses this for folder names as it is.
  return source.entry.empty() ? stem : stem + "_" + plain_characters(source.entry);
}

}  // namespace

std::string data_copy_name(const std::string& file, const std::string& entry) {
  const std::string extension = ".dat";
  std::string stem = plain_characters(stem_with_entry({file, entry}));
  // A stem that is empty, starts with a dot or forms a name is_reserved_name reports gets "curve_"
  // in front: an empty stem gives "curve_.dat".
  if (stem.empty() || stem[0] == '.' || is_reserved_name(stem + extension)) stem = "curve_" + stem;
  // The stem is cut so the whole name is 48 characters: a 60-character stem keeps 44.
  if (stem.size() + extension.size() > kDataNameWidth) {
    stem.resize(kDataNameWidth - extension.size());
  }
  return stem + extension;
}

std::vector<PlannedCurve> plan_curves(const std::vector<CurveSource>& sources,
                                      const std::string& out_dir) {
  std::vector<PlannedCurve> plan;
  std::set<std::string> used;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const fs::path file(sources[i].file);
    const fs::path base = out_dir.empty() ? file.parent_path() : fs::path(out_dir);
    const std::string stem = stem_with_entry(sources[i]);
    fs::path folder = base / (stem + ".pairdist");
    // Folders are compared as absolute, normalised paths, so "out/a" and "./out/a" collide; the
    // second use gets -2, the third -3. Only folders planned in this call are compared.
    for (int n = 2; used.count(fs::absolute(folder).lexically_normal().string()) != 0; ++n) {
      folder = base / (stem + "-" + std::to_string(n) + ".pairdist");
    }
    used.insert(fs::absolute(folder).lexically_normal().string());
    PlannedCurve planned;
    planned.index = i;
    planned.file = sources[i].file;
    planned.entry = sources[i].entry;
    planned.folder = folder.string();
    // Copies need not be unique across curves, since each lives in its own folder.
    planned.data_name = data_copy_name(sources[i].file, sources[i].entry);
    plan.push_back(planned);
  }
  return plan;
}

std::vector<PlannedCurve> read_and_plan(const std::vector<std::string>& files,
                                        const std::string& out_dir, const ReadOptions& read) {
  std::vector<CurveSource> sources;
  std::vector<std::shared_ptr<const Curve>> curves;
  std::vector<std::string> errors;
  for (const std::string& file : files) {
    try {
      const std::vector<Curve> found = read_curves(file, read);
      // Each curve is taken by value so fit_to_capacity can change it before it is shared
      // read-only.
      for (Curve curve : found) {
        // The entry is recorded only when the file gave several curves, so a one-curve file's
        // folder is NAME.pairdist.
        sources.push_back({file, found.size() > 1 ? curve.name : ""});
        fit_to_capacity(curve);
        curves.push_back(std::make_shared<const Curve>(std::move(curve)));
        // An empty error keeps sources, curves and errors aligned index for index.
        errors.emplace_back();
      }
    } catch (const CurveReadError& e) {
      // A failing file contributes exactly one row, without entry, carrying the reason.
      sources.push_back({file, ""});
      curves.push_back(nullptr);
      errors.push_back(e.what());
    } catch (const std::exception& e) {
      // Whatever goes wrong, this file fails alone.
      sources.push_back({file, ""});
      curves.push_back(nullptr);
      errors.push_back(file + ": cannot be read: " + e.what());
    }
  }
  std::vector<PlannedCurve> plan = plan_curves(sources, out_dir);
  for (std::size_t k = 0; k < plan.size(); ++k) {
    // plan_curves returns one curve per source in source order, so index k pairs them.
    plan[k].curve = curves[k];
    plan[k].read_error = errors[k];
  }
  return plan;
}

namespace {

// The row of a curve before its analysis: where it comes from and goes.
CurveResult row_of(const PlannedCurve& curve) {
  CurveResult r;
  r.index = curve.index;
  r.file = curve.file;
  r.entry = curve.entry;
  r.folder = curve.folder;
  r.data_name = curve.data_name;
  return r;
}

}  // namespace

CurveResult failed_curve(const PlannedCurve& curve, const std::string& message) {
  CurveResult r = row_of(curve);
  r.status = "input error";
  r.message = message;
  return r;
}

namespace {

// Threads computing the trials of one curve: PAIRDIST_THREADS when the user sets it, else
// the threads the batch leaves to each of its curves running at once: `-j 8` on 96 curves
// runs 8 curves on one thread each (8 threads, not 64), on 2 curves 2 curves on 4 threads
// each. The results do not depend on the count.
int threads_per_curve(int jobs, std::size_t curves) {
  // A value of zero, negative or not a number (atoi gives 0) is ignored.
  if (const char* env = std::getenv("PAIRDIST_THREADS")) {
    const int n = std::atoi(env);
    if (n > 0) return n;
  }
  // Curves running at once is min(jobs, curves), counting at least one curve; integer division
  // shares the jobs, so -j 8 on 3 curves gives 2 threads each.
  const int at_once = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs),
                                                             std::max<std::size_t>(curves, 1)));
  return std::max(1, jobs / at_once);
}

// Writes the files of an in-memory run into its result folder; the first that cannot be
// written is named.
std::string write_run_files(const std::string& folder, const RunFiles& files) {
  for (const auto& [name, text] : files.texts()) {
    // Binary mode writes each text byte for byte.
    std::ofstream out(fs::path(folder) / name, std::ios::binary);
    out << text;
    // Writing stops at the first failure; later files are not written.
    if (!out) return "cannot write " + name + " into " + folder;
  }
  return "";
}

}  // namespace

CurveResult analyse_curve(const PlannedCurve& curve, const CommandLine& cl, int threads) {
  const Clock::time_point start = Clock::now();
  CurveResult r = row_of(curve);
  // Computed before any failure so results.json records the answers either way.
  const std::vector<std::string> answers = answers_file_lines(cl.analysis, curve.data_name);
  const char transform = with_dialogue_limits(cl.analysis).transform;
  pairdist::AnalysisOutcome outcome;

  // Captures r and outcome by reference, so it writes whatever they hold when called; on early
  // failures outcome is still default.
  auto write_json = [&] {
    r.wall_seconds = seconds_since(start);
    const Json document =
        results_document(r, outcome.curves, cl.analysis, answers, cl.classic);
    if (!write_results_json(curve.folder, document)) {
      r.warnings.push_back("cannot write results.json");
    }
    return r;
  };
  std::set<std::string> kept;
  const std::string folder_error = !curve.folder_error.empty()
                                       ? curve.folder_error
                                       : prepare_result_folder(curve.folder, curve.data_name, kept);
  // This return comes before the manifest exists and writes no results.json, so the refused folder
  // is left alone.
  if (!folder_error.empty()) {
    r.status = "input error";
    r.message = folder_error;
    r.wall_seconds = seconds_since(start);
    return r;
  }
  // From here on every file in the folder but the kept ones is pairdist's: the
  // manifest lists them however the analysis ends.
  struct Manifest {
    const std::string& folder;
    const std::set<std::string>& kept;
    ~Manifest() { record_written_files(folder, kept); }
  } manifest{curve.folder, kept};
  if (!curve.curve) {
    r.status = "input error";
    r.message = curve.read_error;
    return write_json();
  }

  pairdist::AnalysisRequest request;
  request.options = cl.analysis;
  request.classic = cl.classic;
  request.threads = threads;
  request.data_name = curve.data_name;
  outcome = pairdist::analyse(*curve.curve, request);
  // A reference into outcome, copied below before r is replaced.
  const CurveResult& found = outcome.result;
  const std::string written = write_run_files(curve.folder, outcome.files);
  if (!written.empty()) {
    r.status = "input error";
    r.message = written;
    return write_json();
  }
  // The row keeps where the curve came from and went; the analysis gives the rest.
  CurveResult analysed = found;
  analysed.index = r.index;
  analysed.file = r.file;
  analysed.entry = r.entry;
  analysed.folder = r.folder;
  analysed.data_name = r.data_name;
  r = analysed;
  // pr.out and pr.xml only for a finished analysis; their failures become warnings, not a change
  // of status, and figures are drawn only for "ok" with figures asked for.
  if (outcome.finished) {
    for (const std::string& missing : {write_pr_out(r, outcome.curves, transform),
                                       write_pr_xml(r, outcome.curves, transform)}) {
      if (!missing.empty()) r.warnings.push_back(missing);
    }
    if (r.status == "ok" && cl.figures) {
      const std::string figure_error = draw_publication_figures(r, outcome.curves, transform);
      if (!figure_error.empty()) r.warnings.push_back(figure_error);
    }
  }
  return write_json();
}

int run_batch(const CommandLine& cl) {
  // Every input is checked first; one missing file ends the run with status 2 before any folder is
  // touched.
  for (const std::string& file : cl.files) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      std::cerr << "pairdist: " << file << ": no such curve file\n";
      return 2;
    }
  }
  std::string out_note;
  const std::string out_dir = resolved_out_dir(cl.out_dir, out_note);
  if (!out_note.empty()) std::cerr << valid_utf8("pairdist: " + out_note) << '\n';
  std::vector<PlannedCurve> mine;
  for (PlannedCurve& c : read_and_plan(cl.files, out_dir, cl.read)) {
    // Before any folder is cleared: a folder holding an input of this run is refused.
    const std::string input = input_inside(c.folder, cl.files);
    if (!input.empty()) {
      c.folder_error = c.folder + " holds the input curve " + input +
                       " of this run; a result folder is cleared before it is written, so "
                       "pairdist leaves it alone: move the curve or choose --out";
    }
    // Shard indices start at 1: with 3 shards, shard 2 takes curves 1, 4, 7 …; planning covers all
    // curves, so folder names match in every shard.
    if (static_cast<int>(c.index % static_cast<std::size_t>(cl.shard_count)) ==
        cl.shard_index - 1) {
      mine.push_back(c);
    }
  }

  for (const PlannedCurve& c : mine) {
    if (!c.curve) continue;
    // Notes are printed on this thread before the workers start, so they do not interleave with
    // the progress line.
    for (const std::string& note : c.curve->notes) {
      std::cerr << valid_utf8("pairdist: " + c.file +
                              (c.curve->name.empty() ? "" : " (" + c.curve->name + ")") + ": " +
                              note)
                << '\n';
    }
  }

  // Presized, so each worker writes only its own slot and needs no lock.
  std::vector<CurveResult> results(mine.size());
  Progress progress(mine.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to exactly one worker; a worker stops once the index
    // it takes is past the end.
    for (std::size_t i = next++; i < mine.size(); i = next++) {
      try {
        results[i] = analyse_curve(mine[i], cl, threads_per_curve(cl.jobs, mine.size()));
      } catch (const std::exception& e) {
        // An unforeseen failure ends this curve alone, with its row in the summary.
        results[i] = failed_curve(mine[i], std::string("the analysis failed: ") + e.what());
      }
      // Any status but "ok" counts as failed.
      progress.curve_done(results[i].status == "ok");
    }
  };
  // No more workers than curves, yet at least one; with no curves it takes index 0 and stops at
  // once.
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(cl.jobs),
                                                    std::max<std::size_t>(mine.size(), 1));
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < workers; ++k) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();

  std::string summary_folder = out_dir;
  // Each shard writes its summaries to shard-I-of-N so shards sharing a folder do not overwrite
  // each other.
  if (cl.sharded) {
    summary_folder = (fs::path(out_dir.empty() ? "." : out_dir) /
                      ("shard-" + std::to_string(cl.shard_index) + "-of-" +
                       std::to_string(cl.shard_count))).string();
  }
  if (!write_summaries(summary_folder, results)) return 2;
  for (const CurveResult& r : results) {
    // Only read and input errors are echoed; other outcomes are left to the summary.
    if (r.status == "read error" || r.status == "input error") {
      std::cerr << valid_utf8("pairdist: " + r.file + ": " + r.status + ": " + r.message) << '\n';
    }
  }
  // The closing line, like the progress line, appears only on a terminal.
  if (progress.shown()) {
    int ok = 0;
    for (const CurveResult& r : results) ok += r.status == "ok" ? 1 : 0;
    std::fprintf(stderr, "pairdist: %d of %zu curves ok in %.1f s; summary in %s\n", ok,
                 results.size(), progress.elapsed(),
                 (fs::path(summary_folder.empty() ? "." : summary_folder) / "summary.csv")
                     .string().c_str());
  }
  return exit_status_of(results);
}
