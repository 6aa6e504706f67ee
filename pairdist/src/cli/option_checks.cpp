// Checks of the analysis options (see option_checks.h).
#include "option_checks.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

std::string single_precision_problem(double value) {
  if (std::isnan(value)) return "not a number (NaN)";
  if (std::isinf(value)) return "infinite";
  if (std::fabs(value) > FLT_MAX) return "beyond the range of single precision (3.4e38)";
  return "";
}

CLI::Validator single_precision_number() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') return "expected a number";
        const std::string problem = single_precision_problem(value);
        return problem.empty() ? "" : "the value " + text + " is " + problem;
      },
      "", "single_precision_number");
}

std::string start_value_problem(const std::string& text) {
  const std::optional<StartValue> v = parse_start_value(text);
  if (!v) return "expected a number, or =number to fix it";
  const std::string problem = single_precision_problem(v->value);
  return problem.empty() ? "" : "the value " + text + " is " + problem;
}

std::string option_name(const std::string& name, OptionSpelling spelling) {
  if (spelling == OptionSpelling::command_line) return "--" + name;
  std::string keyword = name;
  for (char& c : keyword) {
    if (c == '-') c = '_';
  }
  return keyword;
}

std::string settle_joint_options(AnalysisOptions& o, bool classic, bool qmin_auto_given,
                                 bool volume_fraction_auto_given, OptionSpelling spelling) {
  const auto name = [spelling](const char* option) { return option_name(option, spelling); };
  // The analysis takes these in single precision: a positive value below the
  // smallest positive float would run as 0.
  if (o.dmax && o.dmax->value < FLT_MIN) {
    return name("dmax") + ": the diameter must be positive (at least 1.2e-38)";
  }
  if (o.axial_ratio.value < FLT_MIN) {
    return name("axial-ratio") + " must be positive (at least 1.2e-38)";
  }
  if (!classic) return "";
  const std::string drop =
      spelling == OptionSpelling::command_line ? "drop --classic" : "drop classic=True";
  // The classic mode reads its qmin answer as always: no answer means 0.0001.
  if (qmin_auto_given) {
    return name("qmin") + " auto needs the default mode; " + drop + " or give a qmin";
  }
  o.qmin_automatic = false;
  // Nor does it choose an interparticle model: no volume fraction means none.
  if (volume_fraction_auto_given) {
    return name("volume-fraction") + " auto needs the default mode; " + drop +
           " or give a volume fraction";
  }
  if (!o.volume_fraction) o.volume_fraction = 0.0;
  // Nor a background: no answer means none.
  o.background_automatic = false;
  return "";
}
