// Reading back the result files of an answers-file run (see run_outputs.h).
// Fields the run wrote as asterisks (too wide for their format) read as NaN.
#include "run_outputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// One number filling the whole text (blanks around allowed).
bool parse_number(const std::string& text, double& value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end != nullptr && *end == '\0';
}

double number_or_nan(const std::string& text) {
  double v = 0.0;
  return parse_number(text, v) ? v : std::nan("");
}

// Half the step of the last printed digit of a number as text ("0.177E+00"
// gives 0.0005, "12.34" gives 0.005); NaN when the text is no number.
double half_printed_step(const std::string& text) {
  double value = 0.0;
  if (!parse_number(text, value)) return std::nan("");
  const std::string t = trimmed(text);
  const auto e = t.find_first_of("Ee");
  const std::string mantissa = t.substr(0, e);
  const auto point = mantissa.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(t.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// " Label : mean  +- spread " lines of parameters.d. Returns the I(0) mean as
// printed (empty when the file has no I(0) line).
std::string read_parameters_file(const std::string& text, CurveResult& r) {
  const std::map<std::string, Estimate*> fields = {
      {"I(0) estimated", &r.i0},
      {"Maximum diameter", &r.dmax},
      {"Radius of gyration", &r.rg},
      {"Axial ratio from p(r) (pro)", &r.axial_ratio_prolate},
      {"Axial ratio from p(r) (obl)", &r.axial_ratio_oblate},
      {"Axial ratio from prior", &r.axial_ratio_prior},
      {"Chi-square for solution", &r.chi2},
      {"Background estimated", &r.background},
      {"Volume fraction", &r.volume_fraction},
      {"Log(alpha) (smoothness)", &r.log_alpha},
      {"Number of good parameters", &r.good_parameters},
      {"Evidence at maximum", &r.evidence},
  };
  std::string i0_text;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trimmed(line);
    if (t == "Convergence of algorithm OK") r.convergence = "OK";
    if (t == "Convergence of algorithm almost OK...") r.convergence = "almost OK";
    if (t == "Convergence of algorithm NOT OK") r.convergence = "NOT OK";
    if (t.rfind("Interparticle model:", 0) == 0) r.interparticle = parse_interparticle_line(t);
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string label = trimmed(line.substr(0, colon));
    const std::string rest = line.substr(colon + 1);
    if (label == "Maximum diameter interval") {
      const auto to = rest.find(" to ");
      if (to != std::string::npos) {
        r.dmax_low = number_or_nan(rest.substr(0, to));
        r.dmax_high = number_or_nan(rest.substr(to + 4));
      }
      continue;
    }
    if (label == "Number of Shannon channels") {
      r.shannon_channels = number_or_nan(rest);
      continue;
    }
    const auto field = fields.find(label);
    if (field == fields.end()) continue;
    const auto pm = rest.find("+-");
    field->second->value = number_or_nan(rest.substr(0, pm));
    if (pm != std::string::npos) field->second->spread = number_or_nan(rest.substr(pm + 2));
    if (field->second == &r.i0) i0_text = trimmed(rest.substr(0, pm));
  }
  return i0_text;
}

// The last results table of the run log: a header line beginning "Rg  ax ratio",
// then the row of means and the row of spreads in fixed columns
// f6.2 f5.2 e8.2 f7.3 f8.3 f6.3 f6.2 e8.3 f9.2, one blank between fields.
void read_log_table(const std::string& text, CurveResult& r) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (trimmed(lines[i]).rfind("Rg  ax ratio", 0) == 0) header = i;
  }
  if (header + 2 >= lines.size()) return;
  const int widths[] = {6, 5, 8, 7, 8, 6, 6, 8, 9};
  auto fields_of = [&widths](const std::string& row) {
    std::vector<double> values;
    std::size_t pos = 0;
    for (int w : widths) {
      values.push_back(pos < row.size() ? number_or_nan(row.substr(pos, w)) : std::nan(""));
      pos += w + 1;
    }
    return values;
  };
  const std::vector<double> mean = fields_of(lines[header + 1]);
  const std::vector<double> spread = fields_of(lines[header + 2]);
  Estimate* targets[] = {&r.rg, &r.axial_ratio_prolate, nullptr, &r.chi2, &r.log_alpha,
                         &r.volume_fraction, &r.dmax, &r.i0, &r.evidence};
  for (int k = 0; k < 9; ++k) {
    if (targets[k] == nullptr) continue;
    targets[k]->value = mean[k];
    targets[k]->spread = spread[k];
  }
  // The table holds minus the log evidence, and in its third column minus the
  // background when one was fitted (header "backg"; otherwise -S, not reported).
  r.evidence.value = -r.evidence.value;
  if (lines[header].find("backg") != std::string::npos) {
    r.background.value = -mean[2];
    r.background.spread = spread[2];
  }
}

// deconout.d: diameter, chi-square, axial ratio … one free-format real a line,
// the transformation letter on the last line. Returns that letter (blank when
// missing).
char read_key_results(const std::string& text, CurveResult& r) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));
  if (lines.size() >= 2) {
    const double d = number_or_nan(lines[0]);
    const double chi2 = number_or_nan(lines[1]);
    if (!std::isnan(d)) r.dmax.value = d;
    if (!std::isnan(chi2)) r.chi2.value = chi2;
  }
  const bool letter = !lines.empty() && lines.back().size() == 1 &&
                      std::isalpha(static_cast<unsigned char>(lines.back()[0]));
  return letter ? lines.back()[0] : ' ';
}

// I(0) at full precision: the area under the mean p(r) of the p(r) file,
// Δr·Σ p(r) on its evenly spaced grid r = Δr, 2Δr, …, which is how the run
// forms I(0) when it fitted no background. It replaces the printed I(0) only
// without background and interparticle part, and only when it rounds to the
// printed value (within half its last digit, plus the p(r) file's own
// nine-digit rounding); the spread stays as printed.
void refine_i0(const std::string& pr_text, const std::string& i0_text, char transform,
               CurveResult& r) {
  const double half_step = half_printed_step(i0_text);
  if (std::isnan(half_step) || std::isnan(r.i0.value)) return;
  const bool with_background = !std::isnan(r.background.value) && r.background.value != 0.0;
  // The log table lists a volume fraction of 0 for runs without interparticle part.
  const bool with_interparticle =
      !std::isnan(r.volume_fraction.value) && r.volume_fraction.value != 0.0;
  if (with_background || with_interparticle) return;
  double dr = 0.0;
  double sum = 0.0;
  for (const auto& row : numeric_rows(pr_text, 2)) {
    if (row[0] <= 0.0) continue;
    if (dr == 0.0) dr = row[0];
    sum += transform == 'K' ? row[1] / row[0] : row[1];  // K writes r·p(r)
  }
  const double area = dr * sum;
  if (!(dr > 0.0) || !std::isfinite(area)) return;
  if (std::fabs(area - r.i0.value) <= half_step + 1e-6 * std::fabs(area)) r.i0.value = area;
}

}  // namespace

RunFileNames run_file_names(const std::string& data_name) {
  RunFileNames n;
  n.pr = "me" + data_name;
  n.fit = "trans_" + n.pr;
  n.used = "in_" + n.pr;
  n.log = "out_" + n.pr;
  return n;
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string stop_word_of(const std::string& screen_text) {
  static const char* const kWords[] = {"end", "error", "error2", "error3", "error4", "error5"};
  std::istringstream in(screen_text);
  std::string word;
  for (std::string line; std::getline(in, line);) {
    const std::string t = trimmed(line);
    for (const char* w : kWords) {
      if (t == w) word = t;
    }
  }
  return word;
}

std::string stop_word_meaning(const std::string& stop_word) {
  if (stop_word == "error") {
    return "no usable points in the q-range, a zero or negative standard deviation inside it, "
           "or an intensity more than 1e6 times its standard deviation";
  }
  if (stop_word == "error2") return "a zero or negative standard deviation outside the q-range";
  if (stop_word == "error3") return "the ellipsoid prior (transform M) with a volume fraction";
  if (stop_word == "error4") {
    return "the inner iteration or time budget ran out (try fewer p(r) points)";
  }
  if (stop_word == "error5") {
    return "no usable regularisation weight found (give estimates of dmax and log(alpha))";
  }
  return "";
}

std::vector<std::string> warning_lines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("warning") == std::string::npos) continue;
    const std::string t = trimmed(line);
    if (std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
  }
  return found;
}

void read_run_results(const RunFiles& files, const std::string& data_name, CurveResult& r) {
  const RunFileNames names = run_file_names(data_name);
  const std::string parameters = files.text("parameters.d");
  read_log_table(files.text(names.log), r);
  const std::string i0_text = read_parameters_file(parameters, r);
  const char transform = read_key_results(files.text("deconout.d"), r);
  refine_i0(files.text(names.pr), i0_text, transform, r);
  r.data_range = read_data_range_lines(parameters);
  if (r.convergence == "NOT OK" || r.convergence == "almost OK") {
    r.warnings.push_back("convergence of the algorithm " + r.convergence);
  }
}

std::vector<std::vector<double>> numeric_rows(const std::string& text, int columns) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::vector<double> row;
    std::string item;
    while (static_cast<int>(row.size()) < columns && fields >> item) {
      double v = 0.0;
      if (!parse_number(item, v)) break;
      row.push_back(v);
    }
    if (static_cast<int>(row.size()) == columns) rows.push_back(row);
  }
  return rows;
}

RunCurves read_run_curves(const RunFiles& files, const std::string& data_name, char transform) {
  const RunFileNames names = run_file_names(data_name);
  RunCurves c;
  std::vector<std::vector<double>> pr = numeric_rows(files.text(names.pr), 3);
  if (transform != 'C' && !pr.empty() && pr[0][0] == 0.0 && pr[0][1] == 0.0 &&
      pr[0][2] == 0.0) {
    pr.erase(pr.begin());
  }
  for (const auto& row : pr) {
    c.r.push_back(row[0]);
    c.p.push_back(row[1]);
    c.p_error.push_back(row[2]);
  }
  for (const auto& row : numeric_rows(files.text(names.fit), 3)) {
    c.fit_q.push_back(row[0]);
    c.fit_unsmeared.push_back(row[1]);
    c.fit_smeared.push_back(row[2]);
  }
  for (const auto& row : numeric_rows(files.text(names.used), 3)) {
    c.q.push_back(row[0]);
    c.intensity.push_back(row[1]);
    c.sd.push_back(row[2]);
  }
  // The fit file holds the low-q extension points first, then one row per point used.
  if (c.fit_q.size() >= c.q.size()) {
    const std::size_t offset = c.fit_q.size() - c.q.size();
    c.fit_at_data.assign(c.fit_smeared.begin() + static_cast<std::ptrdiff_t>(offset),
                         c.fit_smeared.end());
  }
  return c;
}
