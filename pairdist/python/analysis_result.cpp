// pairdist.Result (see analysis_result.h).
#include "analysis_result.h"

#include <cmath>

#include "curve_arrays.h"

namespace pairdist_python {

namespace {

// Python's json module is imported on each call, and the whole text is parsed into new Python
// objects.
py::object json_loads(const std::string& text) {
  return py::module_::import("json").attr("loads")(text);
}

}  // namespace

// Parsing the stored text on every call means each caller gets its own dict. Changing that dict
// never alters the Result.
py::dict Result::to_dict() const { return json_loads(document); }

// Each estimate gives its value and, for rg, i0 and dmax, its spread. chi2, log_alpha,
// log_evidence, volume_fraction and background keep only the value. dmax_low and dmax_high are
// plain numbers.
Result result_of(const pairdist::AnalysisOutcome& outcome, const std::string& document) {
  const CurveResult& c = outcome.result;
  const RunCurves& curves = outcome.curves;
  Result r;
  r.status = c.status;
  r.message = c.message;
  r.rg = c.rg.value;
  r.rg_sd = c.rg.spread;
  r.i0 = c.i0.value;
  r.i0_sd = c.i0.spread;
  r.dmax = c.dmax.value;
  r.dmax_sd = c.dmax.spread;
  r.dmax_low = c.dmax_low;
  r.dmax_high = c.dmax_high;
  r.chi2 = c.chi2.value;
  r.log_alpha = c.log_alpha.value;
  r.log_evidence = c.evidence.value;
  r.volume_fraction = c.volume_fraction.value;
  r.background = c.background.value;
  r.warnings = c.warnings;
  r.notes = c.notes;
  // The arrays are built from the run's curves, one for one. p_sd comes from p_error, I_fit is the
  // smeared fit, and I_fit_data is the fit at the data points.
  r.r = numpy_array(curves.r);
  r.p = numpy_array(curves.p);
  r.p_sd = numpy_array(curves.p_error);
  r.q_fit = numpy_array(curves.fit_q);
  r.I_fit = numpy_array(curves.fit_smeared);
  r.q_data = numpy_array(curves.q);
  r.I_data = numpy_array(curves.intensity);
  r.sd_data = numpy_array(curves.sd);
  r.I_fit_data = numpy_array(curves.fit_at_data);
  r.wall_time = c.wall_seconds;
  r.document = document;
  // The document is parsed once more only to take its "guinier" object. A document without that
  // key gives None.
  const py::dict whole = json_loads(document);
  r.guinier = whole.contains("guinier") ? py::object(whole["guinier"]) : py::none();
  return r;
}

void define_result_class(py::module_& m) {
  // These texts are the docstrings that Python's help() shows for the class and its attributes.
  py::class_<Result>(m, "Result",
                     "The result of one analysis. Floats are NaN where the run gave none "
                     "(a stop, or a value the solver does not report); arrays are empty "
                     "unless status is \"ok\". Lengths in Å, q in 1/Å.")
      .def_readonly("status", &Result::status,
                    "\"ok\", a stop word (\"error\" ... \"error5\") or \"not meaningful\"")
      .def_readonly("message", &Result::message, "what the status means")
      .def_readonly("rg", &Result::rg, "radius of gyration [Å]")
      .def_readonly("rg_sd", &Result::rg_sd, "its standard deviation [Å]")
      .def_readonly("i0", &Result::i0, "forward scattering I(0), units of the curve")
      .def_readonly("i0_sd", &Result::i0_sd, "its standard deviation")
      .def_readonly("dmax", &Result::dmax, "maximum diameter [Å]")
      .def_readonly("dmax_sd", &Result::dmax_sd, "its standard deviation [Å]")
      .def_readonly("dmax_low", &Result::dmax_low, "lowest diameter the evidence supports [Å]")
      .def_readonly("dmax_high", &Result::dmax_high, "highest diameter the evidence supports [Å]")
      .def_readonly("chi2", &Result::chi2, "chi-square per point")
      .def_readonly("log_alpha", &Result::log_alpha, "log(alpha), the regularisation weight")
      .def_readonly("log_evidence", &Result::log_evidence, "log evidence at the maximum")
      .def_readonly("volume_fraction", &Result::volume_fraction,
                    "interparticle volume fraction (NaN without an interparticle part)")
      .def_readonly("background", &Result::background, "flat background (background=True)")
      .def_readonly("guinier", &Result::guinier,
                    "the Guinier analysis as results.json's \"guinier\" object, or None")
      .def_readonly("warnings", &Result::warnings, "things to look at")
      .def_readonly("notes", &Result::notes, "what was done to the data")
      .def_readonly("r", &Result::r, "r of p(r) [Å]")
      .def_readonly("p", &Result::p, "p(r)")
      .def_readonly("p_sd", &Result::p_sd, "error of p(r)")
      .def_readonly("q_fit", &Result::q_fit, "q of the fit, from the low-q extension on [1/Å]")
      .def_readonly("I_fit", &Result::I_fit, "the fit (smeared as the data) at q_fit")
      .def_readonly("q_data", &Result::q_data, "q of the data used [1/Å]")
      .def_readonly("I_data", &Result::I_data, "intensity of the data used")
      .def_readonly("sd_data", &Result::sd_data, "sd of the data used")
      .def_readonly("I_fit_data", &Result::I_fit_data, "the fit at the points of the data used")
      .def_readonly("wall_time", &Result::wall_time, "seconds the analysis took")
      .def("to_dict", &Result::to_dict,
           "The content of the command line's results.json for this analysis, as a new dict.")
      .def("__repr__", [](const Result& r) {
        // snprintf cuts a long status text at 160 bytes rather than writing past the buffer. %.4g
        // prints NaN values as "nan".
        char text[160];
        std::snprintf(text, sizeof text, "<pairdist.Result %s: Rg %.4g Å, I(0) %.4g, Dmax %.4g Å>",
                      r.status.c_str(), r.rg, r.i0, r.dmax);
        return std::string(text);
      });
}

}  // namespace pairdist_python
