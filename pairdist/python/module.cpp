// The Python module pairdist: analyse() runs the analysis of one curve in this process on an
// analysis context of its own, with the GIL released, so that threads of one interpreter
// analyse curves at once; read_curve() reads curve files as the command line does; Result
// holds what an analysis gives. q in 1/Å, lengths in Å.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "analysis.h"
#include "analysis_arguments.h"
#include "analysis_result.h"
#include "curve_arrays.h"
#include "results_json.h"
#include "version.h"

namespace py = pybind11;
using namespace pairdist_python;

namespace {

// A text keyword; None is "".
std::string text(const py::object& value) {
  // A value that is neither None nor a str fails in cast before any reading starts.
  return value.is_none() ? std::string() : value.cast<std::string>();
}

// Building the request and the curve reads Python objects and may raise ValueError, so both happen
// while the GIL is held. Only after that is the GIL released for the analysis.
Result analyse(const py::object& q, const py::object& intensity, const py::object& sd,
               const AnalysisArguments& arguments, bool drop_bad_rows) {
  const pairdist::AnalysisRequest request = analysis_request(arguments);
  const Curve curve = curve_of_arrays(q, intensity, sd, drop_bad_rows);
  pairdist::AnalysisOutcome outcome;
  std::string document;
  {
    // The release lasts until the closing brace; result_of below builds numpy arrays and dicts and
    // so runs with the GIL taken back.
    const py::gil_scoped_release release;
    outcome = pairdist::analyse(curve, request);
    // The results.json text is built and dumped inside the released block too, so serialising it
    // does not hold up other Python threads.
    document = results_document(outcome.result, outcome.curves, request.options,
                                outcome.answers, request.classic)
                   .dump();
  }
  return result_of(outcome, document);
}

py::tuple read_curve(const std::string& path, const py::object& columns,
                     const py::object& q_unit, const py::object& entry, bool drop_bad_rows) {
  std::vector<Curve> curves;
  {
    const py::gil_scoped_release release;
    // Reading the file runs with the GIL released, so other Python threads go on while a large
    // file is parsed.
    curves = read_file_curves(path, text(columns), text(q_unit), drop_bad_rows);
  }
  // Without entry, the first curve of the file is the one returned.
  const Curve* chosen = &curves.front();
  if (!entry.is_none()) {
    const std::string wanted = entry.cast<std::string>();
    std::string names;
    chosen = nullptr;
    for (const Curve& c : curves) {
      // The loop never stops early: with repeated names the last matching curve is chosen, and
      // every name is collected for the error message. For example, entry="" matches the single
      // curve of a plain file, whose name is empty.
      if (c.name == wanted) chosen = &c;
      names += (names.empty() ? "" : ", ") + c.name;
    }
    if (chosen == nullptr) throw py::value_error(path + ": no entry \"" + wanted + "\" (entries: " + names + ")");
  }
  // The arrays are copies, so they stay valid after `curves` is destroyed on return.
  return py::make_tuple(numpy_array(chosen->q), numpy_array(chosen->intensity),
                        numpy_array(chosen->sd));
}

py::list curve_entries(const std::string& path, const py::object& columns,
                       const py::object& q_unit, bool drop_bad_rows) {
  std::vector<Curve> curves;
  {
    const py::gil_scoped_release release;
    // The whole file is read exactly as read_curve reads it, so the names listed are those that
    // read_curve's entry accepts, in file order.
    curves = read_file_curves(path, text(columns), text(q_unit), drop_bad_rows);
  }
  py::list names;
  for (const Curve& c : curves) names.append(c.name);
  return names;
}

}  // namespace

PYBIND11_MODULE(pairdist, m) {
  m.doc() =
      "pairdist: the pair-distance distribution p(r) of particles from small-angle scattering "
      "curves, by Bayesian indirect Fourier transformation, in this process. q in 1/Å, "
      "lengths in Å.";
  m.attr("__version__") = pairdist_version();
  // pybind11 looks numpy's interface up once, in function-local statics whose initialiser
  // imports numpy: done first by several threads at once, one would wait for that static
  // while holding the GIL that the importing one needs. Done here, under the import lock.
  py::module_::import("numpy");
  (void)py::array_t<double>(0);
  define_result_class(m);

  // After sd every option is keyword-only. The string defaults "M", "D" and "S" match the defaults
  // of AnalysisOptions, so leaving a keyword out behaves like leaving out the option.
  m.def(
      "analyse",
      [](const py::object& q, const py::object& intensity, const py::object& sd,
         const py::object& qmin, const py::object& qmax, const py::object& dmax, bool dmax_fixed,
         const py::object& volume_fraction, const py::object& log_alpha, bool log_alpha_fixed,
         const py::object& smear, const py::object& axial_ratio, bool axial_ratio_fixed,
         const std::string& fit_ratio, const py::object& points, const py::object& extra,
         const std::string& transform, const py::object& background, const std::string& plot_size,
         bool classic, const py::object& threads, bool drop_bad_rows) {
        // The py::object fields keep None and "auto" as given; analysis_request converts and
        // checks them later, while the GIL is still held. drop_bad_rows is not part of the
        // arguments, because it shapes the curve rather than the request.
        AnalysisArguments a;
        a.qmin = qmin;
        a.qmax = qmax;
        a.dmax = dmax;
        a.dmax_fixed = dmax_fixed;
        a.volume_fraction = volume_fraction;
        a.log_alpha = log_alpha;
        a.log_alpha_fixed = log_alpha_fixed;
        a.smear = smear;
        a.axial_ratio = axial_ratio;
        a.axial_ratio_fixed = axial_ratio_fixed;
        a.fit_ratio = fit_ratio;
        a.points = points;
        a.extra = extra;
        a.transform = transform;
        a.background = background;
        a.plot_size = plot_size;
        a.classic = classic;
        a.threads = threads;
        return analyse(q, intensity, sd, a, drop_bad_rows);
      },
      py::arg("q"), py::arg("I"), py::arg("sd"), py::kw_only(), py::arg("qmin") = py::none(),
      py::arg("qmax") = py::none(), py::arg("dmax") = py::none(), py::arg("dmax_fixed") = false,
      py::arg("volume_fraction") = py::none(), py::arg("log_alpha") = py::none(),
      py::arg("log_alpha_fixed") = false, py::arg("smear") = py::none(),
      py::arg("axial_ratio") = py::none(), py::arg("axial_ratio_fixed") = false,
      py::arg("fit_ratio") = "M", py::arg("points") = py::none(), py::arg("extra") = py::none(),
      py::arg("transform") = "D", py::arg("background") = py::none(), py::arg("plot_size") = "S",
      py::arg("classic") = false, py::arg("threads") = py::none(),
      py::arg("drop_bad_rows") = false,
      R"(Analyses one curve and returns a Result; nothing is written to disk.

q [1/Å], I and sd: arrays or sequences of equal length. Every keyword is the command-line
option of the same name (--volume-fraction is volume_fraction):
  qmin            None or "auto": the data decide (low-q upturns are left out); a number
  qmax            largest q used (default 1000: all)
  dmax            start value of the maximum diameter [Å]; dmax_fixed=True keeps it, as
                  does the command line's text "=120"; None: pi/(2 q1)
  volume_fraction None or "auto": the evidence chooses between none and hard spheres;
                  0: none; a number up to about 0.1: the start value
  log_alpha       start value of log(alpha) (log_alpha_fixed, or "=VALUE", keeps it)
  smear           slit-smearing width c_smear [1/Å]
  axial_ratio     start axial ratio of the prior (axial_ratio_fixed, or "=VALUE")
  fit_ratio       "E", "M" or "N";  transform  "D", "B", "C", "S", "N", "K", "M" or "Q"
  points, extra   p(r) points (20 ... 500), extra solutions for the errors (0: none)
  background      True fits a flat background, False none; None (default): only a curve
                  below zero at high q gets one;  plot_size  "S" or "L"
  classic         the original single-precision solver
  threads         threads computing the trials of this curve (default 1)
  drop_bad_rows   drop points with NaN, Inf, q <= 0 or sd <= 0 instead of refusing them
The GIL is released while the curve is analysed. A stop of the analysis raises nothing: it
is Result.status and Result.message. Bad arrays or keywords raise ValueError (TypeError for
a value of the wrong type).)");

  // Only path is positional. columns, q_unit and entry default to None, which text() turns into
  // "", the readers' defaults.
  m.def("read_curve", &read_curve, py::arg("path"), py::kw_only(),
        py::arg("columns") = py::none(), py::arg("q_unit") = py::none(),
        py::arg("entry") = py::none(), py::arg("drop_bad_rows") = false,
        R"(Reads a curve file (text, canSAS 1D XML, NXcanSAS HDF5, .pdh, .ABS) as the command
line does and returns (q, I, sd) as numpy arrays, q in 1/Å. columns is --columns ("1,2,4" or
"q,dq,I,sd"), q_unit is --q-unit ("A", "nm" or "m") for files that do not state it. A file
with several curves gives its first, or the one named by entry (curve_entries lists them).
An unreadable file raises ValueError with the reader's message (file, line, reason).)");

  // This takes the same column and unit keywords as read_curve, so a file that needs them to be
  // read can still list its entries.
  m.def("curve_entries", &curve_entries, py::arg("path"), py::kw_only(),
        py::arg("columns") = py::none(), py::arg("q_unit") = py::none(),
        py::arg("drop_bad_rows") = false,
        "The entry names of the curves in a file, in order (one empty name for a file of one "
        "curve).");
}
