// Checks of the command line's numbers (see option_checks.h).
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
