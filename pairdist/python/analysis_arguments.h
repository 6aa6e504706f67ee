// The keyword arguments of pairdist.analyse() as an analysis request: each value checked as
// the command line checks its option (finite, within single precision, letters of the
// dialogue, the volume fraction auto or 0 … 1, a positive diameter, the classic solver's own
// reading of qmin and the volume fraction), with messages that name the keyword. Lengths in
// Å, q in 1/Å.
#pragma once

#include <pybind11/pybind11.h>

#include "analysis.h"

namespace pairdist_python {

namespace py = pybind11;

// The keyword arguments as Python gives them; None where the caller left one out.
struct AnalysisArguments {
  py::object qmin, qmax, dmax, volume_fraction, log_alpha, smear, axial_ratio;
  bool dmax_fixed = false, log_alpha_fixed = false, axial_ratio_fixed = false;
  std::string fit_ratio = "M", transform = "D", plot_size = "S";
  py::object points, extra, threads;
  py::object background;  // None: a curve below zero at high q gets one; True; False: none
  bool classic = false;
};

// The request the arguments describe. Throws py::value_error (ValueError) naming the
// keyword and what it expects, py::type_error for a value that is no number where one is
// needed.
pairdist::AnalysisRequest analysis_request(const AnalysisArguments& arguments);

}  // namespace pairdist_python
