// Data input: the first pass over the data file (count, check, copy to the
// working files "datatot.d" and "dummy.d"), rebinning of 80 or more points
// into "dummy2.d", the second pass into q, sd, iq (1 … n_data), and after the
// dialogue the final conditioning (appended S(q)->1 points, data-used file,
// variances).
#include "data_input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "background_choice.h"
#include "data_range.h"
#include "data_summary.h"
#include "dialogue_answers.h"
#include "failure_figures.h"
#include "format.h"
#include "free_input.h"
#include "intensity_scale.h"
#include "interparticle_model.h"
#include "regularised_solution.h"
#include "io.h"
#include "run_context.h"
#include "run_options.h"
#include "run_stop.h"

namespace {

constexpr const char* kAllPointsFile = "datatot.d";
constexpr const char* kInRangeFile = "dummy.d";
constexpr const char* kRebinnedFile = "dummy2.d";

constexpr int kMaxRead = 99999;       // points read from the data file at most
constexpr int kMaxWorking = 10000;    // points read from the working file at most
constexpr int kPointsPerBinTarget = 80;

struct Point {
  real q, i, sd;
};

// Reads points of three free-format numbers, one point per line: numbers after
// the third on its line are ignored and empty lines are skipped. A line with
// only one or two numbers is not a point; it is not completed from the next.
class PointReader {
 public:
  enum class Result { kPoint, kNotANumber, kShortLine, kEnd };

  explicit PointReader(const std::string& path) : in_(path) {}
  bool is_open() const { return static_cast<bool>(in_); }

  // Reads the next point. After kNotANumber or kShortLine, reading goes on at
  // the line after the offending one, which last_line() holds.
  Result read(Point* p) {
    if (again_) {
      // The line of the point read last is read once more, from memory.
      again_ = false;
      const Result again = parse(p);
      if (again != Result::kEnd) return again;
    }
    while (std::getline(in_, line_)) {
      ++line_number_;
      const Result r = parse(p);
      if (r != Result::kEnd) return r;
    }
    return Result::kEnd;
  }

  // Goes back to the point just read, so that the next read returns it again. The
  // point's line is kept in memory: no seek in the file.
  void reread_last() { again_ = true; }

  // The line read last and its number (1-based) in the file.
  const std::string& last_line() const { return line_; }
  long last_line_number() const { return line_number_; }

  // Reads the rest of the file and counts the lines that hold a point.
  long count_points_left() {
    long points = 0;
    Point p{};
    for (Result r = read(&p); r != Result::kEnd; r = read(&p)) {
      if (r == Result::kPoint) ++points;
    }
    return points;
  }

 private:
  // The point on line_: kPoint, kNotANumber, kShortLine, or kEnd for a line without numbers.
  Result parse(Point* p) const {
    real v[3];
    int count = 0;
    std::size_t pos = 0;
    for (std::string_view item = next_item(line_, &pos); !item.empty() && count < 3;
         item = next_item(line_, &pos)) {
      if (!parse_real(item, &v[count])) return Result::kNotANumber;
      ++count;
    }
    if (count == 3) {
      *p = {v[0], v[1], v[2]};
      return Result::kPoint;
    }
    return count > 0 ? Result::kShortLine : Result::kEnd;
  }

  InputFile in_;
  bool again_ = false;  // the next read returns the point on line_ again
  long line_number_ = 0;
  std::string line_;
};

// A line of the data file as shown in a message: without its line end and cut
// to a readable length.
std::string shown_line(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  constexpr std::size_t kShown = 60;
  if (line.size() > kShown) line = line.substr(0, kShown) + "...";
  return "\"" + line + "\"";
}

// A warning about the data file: on standard error now, and kept for the run
// log, which is begun after the dialogue.
void warn_about_data(const std::string& data_file, const std::string& text) {
  current_run().screen().flush();
  current_run().messages() << "pairdist: " << data_file << ": " << text << '\n';
  data_summary().warnings.push_back(data_file + ": " + text);
}

void write_point(std::ostream& out, const Point& p) {
  write_line(out, FreeLine().real(p.q).real(p.i).real(p.sd));
}

void print_ndata_line(int ndata, int n_read, real qmax, real q_last) {
  print_line(FreeLine().text("ndata = ").integer(ndata).integer(n_read).real(qmax).real(q_last));
}

struct FirstPass {
  int ndata;
  int n_read;
  real q_last_read;  // q of the last point read
  std::optional<RunStop> stop;  // the stop the data call for, if any
};

// First pass: counts and checks the points, copies them to the working files.
FirstPass first_pass(const std::string& data_file, real qmin, real qmax) {
  // The data file is created empty when missing, and then yields no points.
  require_regular_file(data_file);
  create_if_missing(data_file);
  PointReader reader(data_file);
  if (!reader.is_open()) io_failure(data_file, "cannot be opened for reading");
  OutputFile in_range = open_output(kInRangeFile);
  OutputFile all_points = open_output(kAllPointsFile);
  auto close_working_files = [&] {
    close_output(in_range, kInRangeFile);
    close_output(all_points, kAllPointsFile);
  };

  FirstPass pass{0, 0, 0.0f, std::nullopt};
  bool sd_positive = true;
  bool short_line_skipped = false;
  Point p{};
  for (;;) {
    const PointReader::Result result = reader.read(&p);
    if (result == PointReader::Result::kEnd) break;
    if (result == PointReader::Result::kNotANumber || result == PointReader::Result::kShortLine) {
      // Header lines before the data are skipped; a line that is not a point
      // after the data ends them.
      if (pass.ndata == 0) {
        if (result == PointReader::Result::kShortLine) short_line_skipped = true;
        continue;
      }
      const std::string line = shown_line(reader.last_line());
      const long line_number = reader.last_line_number();
      const long points_left = reader.count_points_left();
      if (points_left > 0) {
        warn_about_data(data_file, "line " + std::to_string(line_number) + " is not a point (" + line +
                                       "): the data end there, and the " + std::to_string(points_left) +
                                       " lines of three numbers after it were not read");
      }
      break;
    }
    ++pass.n_read;
    // The "ndata = " line shows the q of the last point read, even of one
    // read past the limit and left unused.
    pass.q_last_read = p.q;
    if (pass.n_read > kMaxRead) {
      current_run().messages() << "pairdist: " << data_file << ": only the first " << kMaxRead
                << " points are read\n";
      break;
    }
    // A q above 50 among the first ten reads is read again; every read counts.
    if (pass.n_read <= 10 && p.q > 50.0f) {
      reader.reread_last();
      continue;
    }
    if (p.sd <= 0.0f) sd_positive = false;
    write_point(all_points, p);
    if (p.q < qmin || p.q > qmax) continue;
    ++pass.ndata;
    write_point(in_range, p);
    if (p.sd <= 0.0f || std::fabs(p.i / p.sd) > 1e6f) {
      close_working_files();
      const bool zero_sd = p.sd <= 0.0f;
      print_ndata_line(zero_sd ? -2 : -1, pass.n_read, qmax, p.q);
      pass.stop = failure_stop_with_reason(FailureCase::kInput,
                       "line " + std::to_string(reader.last_line_number()) + " of " + data_file + " " +
                           shown_line(reader.last_line()) +
                           (zero_sd ? " has a zero or negative standard deviation inside the q-range"
                                    : " has an intensity more than 1e6 times its standard deviation"));
      return pass;
    }
  }
  close_working_files();
  print_ndata_line(pass.ndata, pass.n_read, qmax, pass.q_last_read);
  if (pass.ndata <= 1) {
    if (short_line_skipped) {
      current_run().screen().flush();
      current_run().messages() << "pairdist: " << data_file
                << ": data lines need three numbers: q, I and its standard deviation\n";
    }
    pass.stop = failure_stop_with_reason(FailureCase::kInput,
                                         "fewer than two points of " + data_file + " lie in the q-range");
    return pass;
  }
  if (!sd_positive) pass.stop = failure_stop(FailureCase::kData);
  return pass;
}

// Rebinning of `ndata` points of "dummy.d" into "dummy2.d": groups of
// g = ndata/80 neighbours, the leftover points at the low-q end first as one
// point of their own. Returns the q of the last averaged point.
real rebin(int ndata) {
  const int g = ndata / kPointsPerBinTarget;
  const int nbin = ndata / g;
  const int rest = ndata - nbin * g;
  PointReader reader(kInRangeFile);
  if (!reader.is_open()) io_failure(kInRangeFile, "cannot be opened for reading");
  OutputFile out = open_output(kRebinnedFile);

  real q_last = 0.0f;
  // One averaged point of n neighbours: mean q, mean I, sqrt(sum sd^2)/n.
  auto average = [&](int n) {
    real sum_q = 0.0f, sum_i = 0.0f, sum_var = 0.0f;
    for (int k = 0; k < n; ++k) {
      Point p{};
      if (reader.read(&p) != PointReader::Result::kPoint) {
        io_failure(kInRangeFile, "working file ends early during rebinning");
      }
      sum_q += p.q;
      sum_i += p.i;
      sum_var += p.sd * p.sd;
    }
    const real count = static_cast<real>(n);
    q_last = sum_q / count;
    write_point(out, {q_last, sum_i / count, std::sqrt(sum_var) / count});
  };
  if (rest > 0) average(rest);
  for (int bin = 0; bin < nbin; ++bin) average(g);
  close_output(out, kRebinnedFile);
  return q_last;
}

// Second pass: the working file into q, sd, iq (1 … n_data).
std::optional<RunStop> second_pass(const char* working_file, real q_last_read, real qmin, real qmax,
                                   int ndata) {
  AnalysisState& s = state();
  PointReader reader(working_file);
  if (!reader.is_open()) io_failure(working_file, "cannot be opened for reading");
  // Reference q of the S(q)->1 count.
  const real q_ref = (q_last_read <= qmax || qmax == 10.0f) ? q_last_read : qmax;
  int n_data = 0;
  int n_added = 0;
  Point p{};
  for (int n = 0; n < kMaxWorking; ++n) {
    const PointReader::Result result = reader.read(&p);
    if (result == PointReader::Result::kEnd) break;
    if (result != PointReader::Result::kPoint) {
      io_failure(working_file, "holds a line that is not a point");
    }
    if (p.q < qmin || p.q > qmax) continue;
    n_data = checked_index(n_data + 1, 1, cap::kMaxData, "data points of the working file");
    s.data3.q[n_data] = p.q;
    s.data3.sd[n_data] = p.sd;
    s.data3.iq[n_data] = p.i;
    if (p.q >= q_ref / 1.6f) ++n_added;
  }
  // The first pass found two or more points in the range; so does this one.
  if (n_data == 0) return failure_stop(FailureCase::kInput);
  s.data4.n_data = n_data;
  s.data1.n_added = n_added;
  const real* q = s.data3.q;
  print_line(FreeLine().text("ndata2 = ").integer(ndata).real(q[n_data] - q[1]).real(q[n_data]).real(q[1]));
  DataSummary& summary = data_summary();
  summary.n_used = n_data;
  summary.q_first = q[1];
  summary.q_last = q[n_data];
  summary.i_max = 0.0f;
  for (int i = 1; i <= n_data; ++i) summary.i_max = std::fmax(summary.i_max, std::fabs(s.data3.iq[i]));
  return std::nullopt;
}

// The columns q, I and sd of points, in double precision, as the Guinier analysis takes them.
struct Columns {
  std::vector<double> q, i, sd;
};

Columns columns_of(const std::vector<Point>& points) {
  Columns c;
  for (const Point& p : points) {
    c.q.push_back(static_cast<double>(p.q));
    c.i.push_back(static_cast<double>(p.i));
    c.sd.push_back(static_cast<double>(p.sd));
  }
  return c;
}

// With a given qmin: whether the curve, with its points below that qmin ("datatot.d") put
// back before those in use, rises at low q above its Guinier line (aggregates the qmin leaves
// out; the interparticle model choice then does not take the cut for repulsion).
bool upturn_below_given_qmin(const std::vector<Point>& in_range, real qmin) {
  std::vector<Point> curve;
  {
    PointReader reader(kAllPointsFile);
    if (!reader.is_open()) io_failure(kAllPointsFile, "cannot be opened for reading");
    Point p{};
    while (reader.read(&p) == PointReader::Result::kPoint) {
      if (p.q > 0.0f && p.q < qmin && p.sd > 0.0f && std::isfinite(p.i)) curve.push_back(p);
    }
  }
  if (curve.empty()) return false;
  curve.insert(curve.end(), in_range.begin(), in_range.end());
  std::stable_sort(curve.begin(), curve.end(),
                   [](const Point& a, const Point& b) { return a.q < b.q; });
  const Columns c = columns_of(curve);
  return curve_shows_upturn(c.q, c.i, c.sd);
}

// The data range of the points in the q-range ("dummy.d"): the Guinier analysis, and an
// automatic qmin that rewrites "dummy.d" from the first point kept, before any rebinning.
// Returns the number of points in the q-range.
int read_data_range(int ndata) {
  DialogueAnswers& d = dialogue_answers();
  std::vector<Point> points;
  {
    PointReader reader(kInRangeFile);
    if (!reader.is_open()) io_failure(kInRangeFile, "cannot be opened for reading");
    Point p{};
    for (int n = 0; n < ndata && reader.read(&p) == PointReader::Result::kPoint; ++n) {
      points.push_back(p);
    }
  }
  const Columns c = columns_of(points);
  DataRange& range = data_range();
  range = choose_data_range(c.q, c.i, c.sd, d.qmin_given, static_cast<double>(d.qmin));
  if (d.qmin_given) range.upturn_below_qmin = upturn_below_given_qmin(points, d.qmin);
  // the level of the last points in the q-range, for the background question
  background_choice() = BackgroundChoice{high_q_level(c.i, c.sd), false};
  if (range.left_out == 0) return ndata;
  // the run log and the key results show the qmin in effect
  d.qmin = points[static_cast<std::size_t>(range.left_out)].q;
  OutputFile out = open_output(kInRangeFile);
  for (std::size_t k = static_cast<std::size_t>(range.left_out); k < points.size(); ++k) {
    write_point(out, points[k]);
  }
  close_output(out, kInRangeFile);
  return static_cast<int>(points.size()) - range.left_out;
}

// The default mode analyses the curve on its own scale (intensity_scale.h): I and sd
// divided by the largest |I| in use. The data-used file keeps the given units.
void put_on_own_scale(real* iq, real* sd, int n_data) {
  AnalysisState& s = state();
  const real factor = data_summary().i_max;
  if (!(factor > 0.0f) || !std::isfinite(factor)) return;
  for (int i = 1; i <= n_data; ++i) {
    iq[i] /= factor;
    sd[i] /= factor;
  }
  IntensityScale& scale = intensity_scale();
  scale.factor = factor;
  const int degree = regulariser_degree(s.data15.transform, s.cputime.prior_mode);
  scale.log_alpha_shift = static_cast<real>(degree) * std::log(factor);
  real& log_alpha = s.data6.log_alpha_est;
  if (log_alpha != kLogAlphaToEstimate) log_alpha += scale.log_alpha_shift;
}

}  // namespace

std::optional<RunStop> read_data() {
  const DialogueAnswers& d = dialogue_answers();
  FirstPass pass = first_pass(trim_name(d.file_name), d.qmin, d.qmax);
  if (pass.stop) return pass.stop;
  // The default mode reads the Guinier range from the data and, when no qmin was given,
  // leaves out a low-q upturn (the classic mode keeps every point in the q-range).
  if (run_options().solver == SolverMode::converged) pass.ndata = read_data_range(pass.ndata);
  DataSummary& summary = data_summary();
  summary.ndata = pass.ndata;
  summary.n_read = pass.n_read;
  if (pass.ndata >= kPointsPerBinTarget) {
    const real q_last = rebin(pass.ndata);
    return second_pass(kRebinnedFile, q_last, d.qmin, d.qmax, pass.ndata);
  }
  return second_pass(kInRangeFile, pass.q_last_read, d.qmin, d.qmax, pass.ndata);
}

void append_structure_points(int n) {
  AnalysisState& s = state();
  real* q = s.data3.q;
  real* sd = s.data3.sd;
  real* iq = s.data3.iq;
  int& n_data = s.data4.n_data;
  // The last n points are repeated, in order, with zero intensity.
  checked_index(n_data + n, 1, cap::kMaxData, "data points with the S(q)->1 points");
  for (int i = n_data + 1; i <= n_data + n; ++i) {
    q[i] = q[i - n];
    sd[i] = sd[i - n];
    iq[i] = 0.0f;
  }
  n_data += n;
  s.data1.n_added = n;
}

void condition_data() {
  AnalysisState& s = state();
  const DialogueAnswers& d = dialogue_answers();
  real* q = s.data3.q;
  real* sd = s.data3.sd;
  real* iq = s.data3.iq;
  int& n_data = s.data4.n_data;
  int& n_added = s.data1.n_added;

  // Zero-intensity points appended at high q pull the empirical structure unknowns to
  // S(q) -> 1; the hard-sphere structure factor goes to 1 there by itself.
  if (s.data6.eta_est == 0.0f || hard_sphere_product_model(s)) n_added = 0;
  print_line(FreeLine().text("Number of data points in data file = ").integer(data_summary().ndata));
  print_line(FreeLine().text("Number of data points after rebin  = ").integer(n_data));
  print_line(FreeLine().text("Number of points added (S(q)->1)   = ").integer(n_added));

  append_structure_points(n_added);

  OutputFile used = open_output(d.names.used);
  for (int i = 1; i <= n_data - n_added; ++i) {
    write_line(used, FreeLine().real(q[i]).real(iq[i]).real(sd[i]));
  }
  close_output(used, d.names.used);
  note_data_used_written();
  if (run_options().solver == SolverMode::converged) put_on_own_scale(iq, sd, n_data);

  // From here on sd holds variances.
  for (int i = 1; i <= n_data; ++i) sd[i] = sd[i] * sd[i];
}
