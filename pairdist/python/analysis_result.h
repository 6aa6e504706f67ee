// pairdist.Result: what one analysis gives a Python caller. The key values with their
// spreads as floats (NaN where the run gave none), the Guinier analysis and warnings, p(r)
// and the fit as numpy arrays, and to_dict() with the content of the command line's
// results.json. Lengths in Å, q in 1/Å, intensities in the units of the curve.
#pragma once

#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "analysis.h"

namespace pairdist_python {

namespace py = pybind11;

struct Result {
  std::string status;   // "ok", a stop word ("error" … "error5") or "not meaningful"
  std::string message;  // what the status means
  double rg, rg_sd, i0, i0_sd, dmax, dmax_sd;  // radius of gyration [Å], I(0), Dmax [Å]
  double dmax_low, dmax_high;      // range of diameters the evidence supports [Å]
  double chi2, log_alpha, log_evidence, volume_fraction, background;
  py::object guinier;              // results.json's "guinier" object as a dict, or None
  std::vector<std::string> warnings, notes;
  py::array_t<double> r, p, p_sd;  // p(r) on r [Å] with its error
  py::array_t<double> q_fit, I_fit;  // the smeared fit from q = 0 on [1/Å]
  py::array_t<double> q_data, I_data, sd_data, I_fit_data;  // data used, fit at its points
  double wall_time;                // seconds the analysis took
  std::string document;            // results.json of the analysis, as text

  py::dict to_dict() const;
};

// The result of a finished analysis; `document` is its results.json text. Needs the GIL.
Result result_of(const pairdist::AnalysisOutcome& outcome, const std::string& document);

// The Result class in module `m`.
void define_result_class(py::module_& m);

}  // namespace pairdist_python
