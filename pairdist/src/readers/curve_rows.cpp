// Row checks and unit conversion shared by every reader.
#include "curve_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "column_sanity.h"
#include "q_units.h"

namespace {

// Why a row cannot be used, or "" when it can.
std::string row_fault(const RawRow& row) {
  // The checks run in this order and the first failing one is the reason given: a row with q NaN
  // and no sd reports the q.
  if (!std::isfinite(row.q)) return "q is not a finite number";
  if (row.q <= 0.0) return "q is not positive";
  if (!std::isfinite(row.intensity)) return "I is not a finite number";
  if (!row.has_sd) return "the standard deviation is missing";
  if (!std::isfinite(row.sd)) return "the standard deviation is not a finite number";
  if (row.sd <= 0.0) return "the standard deviation is not positive";
  return "";
}

}  // namespace

bool parse_number_text(std::string text, double& value) {
  // Only spaces, tabs and CR are trimmed; text of nothing but these is no number.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  for (char& c : text) {
    // Fortran exponents become C ones: "1.5D-03" reads as 1.5E-03.
    if (c == 'D' || c == 'd') c = 'E';
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "1.5x" is refused; value may already be set when false is
  // returned.
  return end != text.c_str() && *end == '\0';
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CurveReadError(path + ": cannot be opened");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Dropping the CR lets CR LF files read the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    // Runs of separators yield no empty fields: "1,,2" gives two fields.
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

Curve finish_curve(const std::string& path, const std::string& name, std::vector<RawRow> rows,
                   const std::string& stated_unit, const ReadOptions& options,
                   const std::string& q_name) {
  Curve curve;
  curve.name = name;
  const std::string where_curve = path + (name.empty() ? "" : " (" + name + ")");
  if (q_name.empty()) {
    // The swap check sees all rows before bad ones are dropped, skipping only those with
    // non-finite q or I; column formats name the 1-based column, q_column 0 giving "column 1".
    refuse_swapped_columns(where_curve, rows, "column " + std::to_string(options.q_column + 1),
                           "the columns may be I q sd: use --columns");
  } else {
    refuse_swapped_columns(where_curve, rows, q_name,
                           "the file may hold the intensities under " + q_name);
  }

  std::string unit = stated_unit;
  // --q-unit overrides a stated unit, noting a conflict; with neither, 1/Å is assumed and recorded
  // as an assumption, not a note.
  if (!options.q_unit.empty()) {
    if (!stated_unit.empty() && stated_unit != options.q_unit) {
      curve.notes.push_back("the file states q in " + q_unit_display(stated_unit) +
                            "; --q-unit " + options.q_unit + " takes q in " +
                            q_unit_display(options.q_unit) + " instead");
    }
    unit = options.q_unit;
  } else if (stated_unit.empty()) {
    curve.assumptions.push_back("the file does not state the unit of q; taken as 1/Å");
    unit = "A";
  }

  std::size_t dropped = 0;
  std::string first_drop;
  std::vector<RawRow> good;
  for (const RawRow& row : rows) {
    const std::string fault = row_fault(row);
    if (fault.empty()) {
      good.push_back(row);
      continue;
    }
    if (!options.drop_bad_rows) {
      throw CurveReadError(where_curve + ": " + row.where + ": " + fault +
                           " (--drop-bad-rows drops such rows)");
    }
    // Only the first dropped row is named; the note gives the count.
    if (dropped++ == 0) first_drop = row.where + ": " + fault;
  }
  if (dropped > 0) {
    curve.notes.push_back("dropped " + std::to_string(dropped) + " bad row" +
                          (dropped == 1 ? "" : "s") + " (first: " + first_drop + ")");
  }
  // Checked before merging, which expects at least one row.
  if (good.empty()) throw CurveReadError(where_curve + ": no data points");
  // Sorting and merging come after bad rows are gone, so every row is usable and all equal q are
  // merged, while q is still in the file's unit.
  order_and_merge_rows(where_curve, good, curve.notes);
  for (const RawRow& row : good) {
    curve.q.push_back(row.q);
    curve.intensity.push_back(row.intensity);
    curve.sd.push_back(row.sd);
  }

  const double factor = q_factor_to_inverse_angstrom(unit);
  // An exact 1.0 factor leaves q untouched and adds no note.
  if (factor != 1.0) {
    for (double& q : curve.q) q *= factor;
    char text[160];
    std::snprintf(text, sizeof text, "q converted from %s to 1/Å (multiplied by %g)",
                  q_unit_display(unit).c_str(), factor);
    curve.notes.push_back(text);
  }
  return curve;
}
