// Keyword arguments → analysis request (see analysis_arguments.h).
#include "analysis_arguments.h"

#include <cctype>
#include <cstdio>

#include "option_checks.h"

namespace pairdist_python {

namespace {

// Every ValueError raised for a single keyword goes through here, so its message always starts
// with the keyword and a colon, e.g. "threads: expected 1 ... 1024, got 0".
[[noreturn]] void refuse(const std::string& keyword, const std::string& problem) {
  throw py::value_error(keyword + ": " + problem);
}

// A Python number as a double (TypeError for anything else, booleans included).
double number_of(const char* keyword, const py::object& value) {
  // Booleans are refused first because Python's bool is a subclass of int and would otherwise pass
  // the int test. Any object with __float__ is accepted as a number.
  if (py::isinstance<py::bool_>(value) ||
      !(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value) ||
        py::hasattr(value, "__float__"))) {
    throw py::type_error(std::string(keyword) + ": expected a number, got " +
                         py::str(py::type::of(value)).cast<std::string>());
  }
  return value.cast<double>();
}

// A finite single-precision number, or `fallback` for None.
double single_precision_argument(const char* keyword, const py::object& value, double fallback) {
  if (value.is_none()) return fallback;
  const double v = number_of(keyword, value);
  // An empty text means the value is finite and fits in single precision. Otherwise the problem
  // text completes "the value is ...".
  const std::string problem = single_precision_problem(v);
  if (!problem.empty()) refuse(keyword, "the value is " + problem);
  return v;
}

// A start value: None (estimated from the data), a number (fixed when `fixed`), or the
// command line's text "120" / "=120".
std::optional<StartValue> start_value_argument(const char* keyword, const py::object& value,
                                               bool fixed) {
  // None leaves the start value unset, so it is estimated from the data.
  if (value.is_none()) return std::nullopt;
  if (py::isinstance<py::str>(value)) {
    const std::string text = value.cast<std::string>();
    const std::string problem = start_value_problem(text);
    if (!problem.empty()) refuse(keyword, problem);
    // start_value_problem has already accepted the text, so the optional is taken to hold a value
    // here. A leading "=" fixes the value. The keyword's flag can add fixedness but never clear
    // it.
    std::optional<StartValue> v = parse_start_value(text);
    v->fixed = v->fixed || fixed;
    return v;
  }
  // The 0.0 fallback is never used, because None was handled above.
  return StartValue{single_precision_argument(keyword, value, 0.0), fixed};
}

// One of `letters`, either case; upper case.
char letter_argument(const char* keyword, const std::string& value, const std::string& letters) {
  // Only one-character strings count, so "m" becomes 'M', while "" and "MM" give '\0' and are
  // refused. For letters "SL" the message reads "expected one of S, L, got ...".
  const char c = value.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])))
                                   : '\0';
  if (c == '\0' || letters.find(c) == std::string::npos) {
    std::string allowed;
    for (char l : letters) allowed += std::string(allowed.empty() ? "" : ", ") + l;
    refuse(keyword, "expected one of " + allowed + ", got \"" + value + "\"");
  }
  return c;
}

int count_argument(const char* keyword, const py::object& value, int fallback) {
  if (value.is_none()) return fallback;
  // A float such as 200.0 is refused as well as a bool; only a true Python int counts.
  if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value)) {
    throw py::type_error(std::string(keyword) + ": expected an integer");
  }
  const long long n = value.cast<long long>();
  // The dialogue's limits apply later (20 … 500 points, at most 1000 extra solutions);
  // beyond an int the number cannot reach them.
  if (n < -1000000 || n > 1000000) refuse(keyword, "the value " + std::to_string(n) + " is out of range");
  return static_cast<int>(n);
}

bool is_auto(const py::object& value) {
  return py::isinstance<py::str>(value) && value.cast<std::string>() == "auto";
}

}  // namespace

pairdist::AnalysisRequest analysis_request(const AnalysisArguments& a) {
  pairdist::AnalysisRequest request;
  AnalysisOptions& o = request.options;

  // None and "auto" both make qmin automatic. In that case o.qmin keeps its default.
  o.qmin_automatic = a.qmin.is_none() || is_auto(a.qmin);
  if (!o.qmin_automatic) o.qmin = single_precision_argument("qmin", a.qmin, o.qmin);
  o.qmax = single_precision_argument("qmax", a.qmax, o.qmax);
  o.dmax = start_value_argument("dmax", a.dmax, a.dmax_fixed);
  // Only a given value changes the options. None leaves the volume fraction at its default.
  if (!a.volume_fraction.is_none()) {
    // The command line's own parser decides, on the number's exact text.
    std::string text = "auto";
    if (!is_auto(a.volume_fraction)) {
      char digits[40];
      // %.17g prints the double so that it reads back exactly, e.g. 0.25 becomes "0.25". The
      // command line's parser then judges the same value it would see as text.
      std::snprintf(digits, sizeof digits, "%.17g", number_of("volume_fraction", a.volume_fraction));
      text = digits;
    }
    if (!parse_volume_fraction(text, o.volume_fraction)) {
      refuse("volume_fraction", "expected \"auto\" or a number 0 ... 1, got " + text);
    }
  }
  o.log_alpha = start_value_argument("log_alpha", a.log_alpha, a.log_alpha_fixed);
  o.smear = single_precision_argument("smear", a.smear, o.smear);
  // axial_ratio_fixed with no ratio fixes the ratio at 1.0.
  if (!a.axial_ratio.is_none() || a.axial_ratio_fixed) {
    const py::object ratio = a.axial_ratio.is_none() ? py::float_(1.0) : a.axial_ratio;
    o.axial_ratio = *start_value_argument("axial_ratio", ratio, a.axial_ratio_fixed);
  }
  o.fit_ratio = letter_argument("fit_ratio", a.fit_ratio, "EMN");
  o.points = count_argument("points", a.points, o.points);
  o.extra = count_argument("extra", a.extra, o.extra);
  o.transform = letter_argument("transform", a.transform, "DBCSNKMQ");
  if (!a.background.is_none()) {
    if (!py::isinstance<py::bool_>(a.background)) {
      throw py::type_error("background: expected True, False or None, got " +
                           py::str(py::type::of(a.background)).cast<std::string>());
    }
    o.background = a.background.cast<bool>();
    o.background_automatic = false;
  }
  o.plot_size = letter_argument("plot_size", a.plot_size, "SL");

  // Joint checks run after every single keyword has been read. The two flags tell whether qmin and
  // volume_fraction were given explicitly as "auto", which o no longer records once None and
  // "auto" have been merged.
  const std::string joint = settle_joint_options(
      o, a.classic, is_auto(a.qmin), is_auto(a.volume_fraction), OptionSpelling::keyword);
  if (!joint.empty()) throw py::value_error(joint);

  request.classic = a.classic;
  // The default is one thread. count_argument only bounds the value to ±1000000, so the range 1 …
  // 1024 is checked here.
  request.threads = count_argument("threads", a.threads, 1);
  if (request.threads < 1 || request.threads > 1024) {
    refuse("threads", "expected 1 ... 1024, got " + std::to_string(request.threads));
  }
  return request;
}

}  // namespace pairdist_python
