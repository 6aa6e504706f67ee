// Curves between numpy and the analysis: arrays q [1/Å], I, sd become a curve through the
// readers' own row checks (finite numbers, q > 0, sd > 0; sorted by q, repeated q merged),
// and curve files are read by the readers into arrays. Every refusal is a ValueError whose
// message names the point or the file, line and reason.
#pragma once

#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "curve_reader.h"

namespace pairdist_python {

namespace py = pybind11;

// The curve of the three arrays (or sequences) of equal length, q in 1/Å. Fewer than the
// distinct q values a p(r) needs are refused here rather than analysed.
Curve curve_of_arrays(const py::object& q, const py::object& intensity, const py::object& sd,
                      bool drop_bad_rows);

// The curves of a file as the command line reads them; `columns` as --columns ("" for the
// default q I sd), `q_unit` as --q-unit ("" when the file says).
std::vector<Curve> read_file_curves(const std::string& path, const std::string& columns,
                                    const std::string& q_unit, bool drop_bad_rows);

// A copy of `values` as a one-dimensional numpy array.
py::array_t<double> numpy_array(const std::vector<double>& values);

}  // namespace pairdist_python
