// Text curve readers (see text_readers.h).
#include "text_readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

#include "curve_rows.h"
#include "q_units.h"

namespace {

// One line of a text file as the block detection sees it.
struct TextLine {
  bool numeric = false;      // every field is a number
  bool skipped = false;      // empty or a comment: neither data nor an end of data
  std::vector<double> values;
};

TextLine classify(const std::string& raw) {
  TextLine line;
  std::string text = raw;
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos || text[first] == '#' || text[first] == '%' ||
      text[first] == '!') {
    line.skipped = true;
    return line;
  }
  const auto comment = text.find('#');
  if (comment != std::string::npos) text.erase(comment);
  // In a semicolon-separated line a comma is a decimal comma ("0,01;1,5;0,1").
  if (text.find(';') != std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
  const std::vector<std::string> fields = split_fields(text);
  if (fields.empty()) {
    line.skipped = true;
    return line;
  }
  for (const std::string& f : fields) {
    double v = 0.0;
    if (!parse_number_text(f, v)) return line;
    line.values.push_back(v);
  }
  line.numeric = true;
  return line;
}

// The unit of q named by the header lines before the data (lines that mention
// q as a word); "" when none names it. Lines naming different units: an error.
std::string header_q_unit(const std::string& path, const std::vector<std::string>& lines,
                          std::size_t data_start) {
  static const std::regex mentions_q("(^|[^a-z])q([^a-z]|$)", std::regex::icase);
  std::string unit;
  for (std::size_t k = 0; k < data_start; ++k) {
    if (!std::regex_search(lines[k], mentions_q)) continue;
    const std::string found = q_unit_in_line(lines[k]);
    if (found.empty()) continue;
    if (!unit.empty() && found != unit) {
      throw CurveReadError(path + ": the header names q in both " + q_unit_display(unit) +
                           " and " + q_unit_display(found) + "; choose one with --q-unit");
    }
    unit = found;
  }
  return unit;
}

}  // namespace

std::vector<Curve> read_text_curve(const std::string& path, const ReadOptions& options) {
  const std::vector<std::string> lines = read_lines(path);
  std::vector<TextLine> parsed;
  for (const std::string& l : lines) parsed.push_back(classify(l));

  // Runs of numeric lines with one column count of at least three (blank and
  // comment lines do not end a run).
  struct Run {
    std::size_t start, end, rows, columns;  // lines [start, end)
  };
  std::vector<Run> runs;
  for (std::size_t k = 0; k < parsed.size();) {
    if (!parsed[k].numeric || parsed[k].values.size() < 3) {
      ++k;
      continue;
    }
    Run run{k, k, 0, parsed[k].values.size()};
    for (std::size_t end = k; end < parsed.size(); ++end) {
      if (parsed[end].numeric && parsed[end].values.size() == run.columns) {
        ++run.rows;
        run.end = end + 1;
      } else if (!parsed[end].skipped) {
        break;
      }
    }
    runs.push_back(run);
    k = run.end;
  }
  if (runs.empty()) {
    throw CurveReadError(path + ": no block of rows with at least three numbers (q, I, sd)");
  }
  // The data block: the longest run.
  std::size_t best = 0;
  for (std::size_t r = 1; r < runs.size(); ++r) {
    if (runs[r].rows > runs[best].rows) best = r;
  }
  // Rows lacking a value inside the data split it into runs. Only short rows
  // (at least two numbers) between two runs of the block's width join them:
  // any run after the block, and a run before it only when it is long enough
  // not to be numeric header lines.
  constexpr std::size_t kRowsBeforeThatAreData = 5;
  auto joinable = [&](const Run& a, const Run& b) {
    if (a.columns != b.columns) return false;
    for (std::size_t k = a.end; k < b.start; ++k) {
      const bool short_row = parsed[k].numeric && parsed[k].values.size() >= 2 &&
                             parsed[k].values.size() < a.columns;
      if (!parsed[k].skipped && !short_row) return false;
    }
    return true;
  };
  std::size_t first = best, last = best;
  while (last + 1 < runs.size() && joinable(runs[last], runs[last + 1])) ++last;
  while (first > 0 && runs[first - 1].rows >= kRowsBeforeThatAreData &&
         joinable(runs[first - 1], runs[first])) {
    --first;
  }
  const std::size_t best_start = runs[first].start;
  const std::size_t best_end = runs[last].end;
  const std::size_t best_columns = runs[best].columns;
  const int needed = std::max({options.q_column, options.i_column, options.sd_column}) + 1;
  if (needed > static_cast<int>(best_columns)) {
    throw CurveReadError(path + ": line " + std::to_string(best_start + 1) + ": the data have " +
                         std::to_string(best_columns) + " columns; --columns asks for column " +
                         std::to_string(needed));
  }

  std::vector<RawRow> rows;
  for (std::size_t k = best_start; k < best_end; ++k) {
    if (!parsed[k].numeric) continue;
    const std::vector<double>& v = parsed[k].values;
    auto column = [&v](int c) { return c < static_cast<int>(v.size()) ? v[c] : std::nan(""); };
    RawRow row;
    row.q = column(options.q_column);
    row.intensity = column(options.i_column);
    row.has_sd = options.sd_column < static_cast<int>(v.size());
    row.sd = column(options.sd_column);
    row.where = "line " + std::to_string(k + 1);
    rows.push_back(row);
  }
  return {finish_curve(path, "", rows, header_q_unit(path, lines, best_start), options)};
}

std::vector<Curve> read_pdh_curve(const std::string& path, const ReadOptions& options) {
  const std::vector<std::string> lines = read_lines(path);
  constexpr std::size_t kHeaderLines = 5;
  if (lines.size() <= kHeaderLines) {
    throw CurveReadError(path + ": a .pdh file has five header lines before its data");
  }
  double count = 0.0;
  const std::vector<std::string> integers = split_fields(lines[2]);
  if (integers.empty() || !parse_number_text(integers[0], count) || !std::isfinite(count) ||
      count < 1.0 || count != std::floor(count)) {
    throw CurveReadError(path + ": line 3: the first number must be the number of points, "
                         "a whole number of at least 1");
  }
  // Compared as a double before the conversion: a count beyond the file (up to
  // 1e308) is refused, never cast.
  const std::size_t available = lines.size() - kHeaderLines;
  if (count > static_cast<double>(available)) {
    throw CurveReadError(path + ": line 3 announces " + integers[0] + " points, the file holds " +
                         std::to_string(available) + " lines after the header");
  }
  const std::size_t points = static_cast<std::size_t>(count);
  std::vector<RawRow> rows;
  for (std::size_t k = kHeaderLines; k < kHeaderLines + points; ++k) {
    const std::vector<std::string> fields = split_fields(lines[k]);
    RawRow row;
    row.where = "line " + std::to_string(k + 1);
    std::vector<double> v;
    for (const std::string& f : fields) {
      double x = 0.0;
      if (!parse_number_text(f, x)) {
        throw CurveReadError(path + ": " + row.where + ": \"" + f + "\" is not a number");
      }
      v.push_back(x);
    }
    if (v.size() < 2) throw CurveReadError(path + ": " + row.where + ": expected q, I, sd");
    row.q = v[0];
    row.intensity = v[1];
    row.has_sd = v.size() >= 3;
    row.sd = row.has_sd ? v[2] : 0.0;
    rows.push_back(row);
  }
  return {finish_curve(path, "", rows, "", options)};
}
