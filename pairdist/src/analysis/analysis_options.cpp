// Options → answers file. The dialogue applies its limits itself, but they are
// applied here too so that summaries and results.json show the values used.
#include "analysis_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

AnalysisOptions with_dialogue_limits(AnalysisOptions o) {
  if (o.qmin <= 0.0001) o.qmin = 0.0001;
  if (o.points > 500) o.points = 500;
  if (o.points <= 19) o.points = 20;
  // Question 12: 0 means no extra solutions (the count stays 2); 1 or less
  // becomes 2, more than 1000 becomes 1000.
  if (o.extra > 1000) o.extra = 1000;
  if (o.extra < 0 || o.extra == 1) o.extra = 2;
  return o;
}

bool computes_errors(const AnalysisOptions& options) { return options.extra != 0; }

std::string answer_number(double value) {
  const float f = static_cast<float>(value);
  const double exact = static_cast<double>(f);
  char text[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, exact);
    if (std::strtof(text, nullptr) == f) break;
  }
  // Plain decimals read more easily in an answers file than 1e+03.
  const double magnitude = std::fabs(exact);
  if (std::strchr(text, 'e') != nullptr && magnitude >= 1e-4 && magnitude < 1e9) {
    char plain[64];
    for (int decimals = 0; decimals <= 12; ++decimals) {
      std::snprintf(plain, sizeof plain, "%.*f", decimals, exact);
      if (std::strtof(plain, nullptr) == f) return plain;
    }
  }
  return text;
}

namespace {

std::string start_value_answer(const std::optional<StartValue>& v) {
  if (!v) return "";
  return (v->fixed ? "F" : "") + answer_number(v->value);
}

}  // namespace

std::vector<std::string> answers_file_lines(const AnalysisOptions& options,
                                            const std::string& data_name) {
  const AnalysisOptions o = with_dialogue_limits(options);
  std::vector<std::string> lines;
  lines.push_back(data_name);                     // 1 data file
  lines.push_back(o.qmin_automatic ? "" : answer_number(o.qmin));  // 2 qmin
  lines.push_back(answer_number(o.qmax));         // 3 qmax (4 reads no line)
  lines.push_back(start_value_answer(o.dmax));    // 5 maximum diameter
  lines.push_back(o.volume_fraction ? answer_number(*o.volume_fraction) : "");  // 6 volume fraction
  lines.push_back(start_value_answer(o.log_alpha));   // 7 log(alpha)
  lines.push_back(o.smear == 0.0 ? "" : answer_number(o.smear));  // 8 c_smear
  lines.push_back(start_value_answer(o.axial_ratio));             // 9 axial ratio
  lines.push_back(std::string(1, o.fit_ratio));                   // 10 ratio fit
  lines.push_back(std::to_string(o.points));                      // 11 p(r) points
  lines.push_back(std::to_string(o.extra));                       // 12 extra solutions
  lines.push_back(std::string(1, o.transform));                   // 13 transformation
  lines.push_back(o.background ? "Y" : o.background_automatic ? "" : "N");  // 14 background
  lines.push_back(std::string(1, o.plot_size));                   // 15 figure size
  return lines;
}

bool parse_volume_fraction(const std::string& text, std::optional<double>& out) {
  if (text == "auto") {
    out.reset();
    return true;
  }
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
  out = v;
  return true;
}

std::optional<StartValue> parse_start_value(const std::string& text) {
  StartValue v;
  std::string number = text;
  if (!number.empty() && number[0] == '=') {
    v.fixed = true;
    number.erase(0, 1);
  }
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  v.value = std::strtod(number.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(v.value)) return std::nullopt;
  return v;
}
