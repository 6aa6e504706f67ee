// numpy arrays ↔ curves (see curve_arrays.h).
#include "curve_arrays.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "curve_rows.h"
#include "meaningful_result.h"

namespace pairdist_python {

namespace {

// The readers' hints name command-line options; a Python caller has keywords instead.
std::string with_keyword_hints(std::string message) {
  // Each pair maps a command-line text found in a reader's message to what a Python caller writes
  // instead; the whole matched text is replaced, so "use --columns" becomes the longer sentence
  // about columns= and array order.
  static const std::pair<const char*, const char*> kHints[] = {
      {"--drop-bad-rows", "drop_bad_rows=True"},
      {"use --columns", "give columns= (read_curve) or the arrays in the order q, I, sd"},
      {"--q-unit", "q_unit="},
  };
  for (const auto& [command_line, keyword] : kHints) {
    // The next search starts just past the keyword that was put in. For example, "--q-unit" found
    // at 10 becomes "q_unit=" and the search goes on from 17, so each occurrence is replaced once
    // and the inserted text is never searched again.
    for (auto at = message.find(command_line); at != std::string::npos;
         at = message.find(command_line, at + std::string(keyword).size())) {
      message.replace(at, std::string(command_line).size(), keyword);
    }
  }
  return message;
}

std::string lower_case(std::string text) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, which would be
  // negative as char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<double> values_of(const char* name, const py::object& values) {
  // With forcecast, ensure turns lists, tuples and arrays of other numeric dtypes into a
  // C-contiguous float64 array; it gives an empty handle, tested next, when no such conversion
  // exists.
  const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
  if (!array) {
    throw py::value_error(std::string(name) + ": expected an array or sequence of numbers");
  }
  // Copying size() values from a 2-D array would flatten it without notice, so anything but one
  // dimension is refused.
  if (array.ndim() != 1) {
    throw py::value_error(std::string(name) + ": expected a one-dimensional array, got " +
                          std::to_string(array.ndim()) + " dimensions");
  }
  // The values are copied, so the curve built from them no longer depends on the Python object.
  return std::vector<double>(array.data(), array.data() + array.size());
}

}  // namespace

Curve curve_of_arrays(const py::object& q_values, const py::object& i_values,
                      const py::object& sd_values, bool drop_bad_rows) {
  const std::vector<double> q = values_of("q", q_values);
  const std::vector<double> intensity = values_of("I", i_values);
  const std::vector<double> sd = values_of("sd", sd_values);
  // All three arrays are compared with q's length before any row is built, so rows below always
  // have all three values.
  if (intensity.size() != q.size() || sd.size() != q.size()) {
    throw py::value_error("q, I and sd differ in length: " + std::to_string(q.size()) + ", " +
                          std::to_string(intensity.size()) + " and " + std::to_string(sd.size()) +
                          " points");
  }
  std::vector<RawRow> rows(q.size());
  for (std::size_t k = 0; k < q.size(); ++k) {
    // Each row is labelled with its index counted from 0, so a reader's refusal names the point as
    // the Python caller indexes it.
    rows[k] = RawRow{q[k], intensity[k], sd[k], true, "point " + std::to_string(k) + " (from 0)"};
  }
  Curve curve;
  ReadOptions options;
  options.drop_bad_rows = drop_bad_rows;
  try {
    // The arrays go through the same finish_curve as file rows, with q taken as 1/Å. Its
    // CurveReadError becomes a ValueError whose option names are rewritten as keywords.
    curve = finish_curve("the arrays q, I, sd", "", std::move(rows), "A", options);
  } catch (const CurveReadError& e) {
    throw py::value_error(with_keyword_hints(e.what()));
  }
  std::vector<double> distinct = curve.q;
  // std::unique drops only adjacent repeats, so this counts distinct q values provided
  // finish_curve returns q in order. For example, kMinDistinctQ of 1 would give the singular "1
  // distinct q value".
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (distinct.size() < static_cast<std::size_t>(kMinDistinctQ)) {
    throw py::value_error("the arrays hold " + std::to_string(distinct.size()) +
                          " distinct q value" + (distinct.size() == 1 ? "" : "s") +
                          " with a positive sd; a p(r) needs at least " +
                          std::to_string(kMinDistinctQ));
  }
  return curve;
}

std::vector<Curve> read_file_curves(const std::string& path, const std::string& columns,
                                    const std::string& q_unit, bool drop_bad_rows) {
  ReadOptions options;
  options.drop_bad_rows = drop_bad_rows;
  // An empty columns string leaves the readers' default column layout in place.
  if (!columns.empty()) {
    const std::string error = parse_columns(columns, options);
    if (!error.empty()) throw py::value_error("columns=\"" + columns + "\": " + error);
  }
  // As --q-unit: A (1/Å), nm or m, either case.
  for (const char* unit : {"A", "nm", "m"}) {
    // The comparison is case-insensitive but whole-string, so "NM" stores "nm", while "n" or "mm"
    // match nothing.
    if (lower_case(q_unit) == lower_case(unit)) options.q_unit = unit;
  }
  // A non-empty q_unit that matched none of the three leaves options.q_unit empty, and only that
  // case is refused; an empty q_unit lets the file state its unit.
  if (!q_unit.empty() && options.q_unit.empty()) {
    throw py::value_error("q_unit: expected \"A\", \"nm\" or \"m\", got \"" + q_unit + "\"");
  }
  try {
    return read_curves(path, options);
  } catch (const CurveReadError& e) {
    throw py::value_error(with_keyword_hints(e.what()));
  }
}

py::array_t<double> numpy_array(const std::vector<double>& values) {
  // The array is freshly allocated and filled by copying, so it shares no memory with `values`.
  // Creating it touches Python objects and needs the GIL.
  py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

}  // namespace pairdist_python
