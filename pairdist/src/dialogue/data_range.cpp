// The data range read from the data (see data_range.h).
#include "data_range.h"
#include "run_context.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>


namespace {

// Gives pi/Dmax, the lowest q that a particle of diameter Dmax needs, checked against qmin in
// data_range_warnings.
constexpr double kPi = 3.14159265358979323846;

// Labels of the report lines, 27 characters as the value lines of "parameters.d".
constexpr const char* kWindowLabel = "Guinier window             : ";
constexpr const char* kRgLabel = "Guinier radius of gyration : ";
constexpr const char* kI0Label = "Guinier I(0)               : ";
constexpr const char* kChi2Label = "Guinier fit chi-square     : ";
constexpr const char* kBelowLabel = "Low-q points below window  : ";
constexpr const char* kQminLabel = "qmin used                  : ";

// The format attribute lets GCC and Clang check each call's arguments against its format string;
// vsnprintf cuts longer texts to 255 characters.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The text after `label` on the line of `text` that starts with it (leading blank
// allowed), or nothing.
std::optional<std::string> value_after(const std::string& text, const char* label) {
  // Matches the whole label, including the blank after its colon, because data_range_lines writes
  // each label directly followed by its value.
  std::istringstream in(text);
  const std::string trimmed_label = std::string(label);
  for (std::string line; std::getline(in, line);) {
    // data_range_lines starts every line with one blank, so leading blanks must be skipped before
    // the label can match.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (line.compare(start, trimmed_label.size(), trimmed_label) == 0) {
      return line.substr(start + trimmed_label.size());
    }
  }
  return std::nullopt;
}

LowQTrend trend_from_name(const std::string& name) {
  // Any unknown name reads as none, the same fallback trend_name uses, so a written trend reads
  // back unchanged.
  if (name == "upturn") return LowQTrend::upturn;
  if (name == "downturn") return LowQTrend::downturn;
  return LowQTrend::none;
}

}  // namespace

const char* trend_name(LowQTrend trend) {
  switch (trend) {
    case LowQTrend::upturn: return "upturn";
    case LowQTrend::downturn: return "downturn";
    case LowQTrend::none: break;
  }
  return "none";
}

DataRange& data_range() { return current_run().part<DataRange>(); }

DataRange choose_data_range(const std::vector<double>& q, const std::vector<double>& i,
                            const std::vector<double>& sd, bool qmin_given, double qmin) {
  // With a given qmin the range is returned right after the Guinier analysis: left_out keeps its
  // initial value and qmin stays as answered.
  DataRange range;
  range.analysed = true;
  range.points_analysed = static_cast<int>(q.size());
  range.guinier = guinier_analysis(q, i, sd);
  range.qmin_automatic = !qmin_given;
  range.qmin = qmin;
  const GuinierAnalysis& g = range.guinier;
  if (!range.qmin_automatic) return range;
  // Automatic qmin: the first point of the Guinier window when the points below it rise;
  // otherwise every point is kept and the qmin in effect is the first q.
  if (g.found && g.trend == LowQTrend::upturn && g.first > 0) {
    range.left_out = g.first;
    range.qmin = g.q_first;
  } else if (!q.empty()) {
    // Without a qmin or any points, qmin keeps the value passed in.
    range.qmin = q.front();
  }
  return range;
}

bool curve_shows_upturn(const std::vector<double>& q, const std::vector<double>& i,
                        const std::vector<double>& sd) {
  // Runs the same Guinier analysis on any curve given to it, such as the curve with its points
  // below a given qmin put back.
  const GuinierAnalysis g = guinier_analysis(q, i, sd);
  return g.found && g.trend == LowQTrend::upturn;
}

std::vector<std::string> data_range_warnings(const DataRange& range,
                                             const std::string& repulsion_advice, double dmax) {
  const GuinierAnalysis& g = range.guinier;
  // No warning is given unless the data were analysed, a window was found and the points below it
  // bend one way or the other.
  if (!range.analysed || !g.found || g.trend == LowQTrend::none) return {};
  const std::string lowest = printed("the %d lowest-q points (q < %.4g 1/Å)", g.below, g.q_first);
  const double by = std::fabs(g.excess_largest);
  if (g.trend == LowQTrend::upturn) {
    if (range.left_out > 0) {
      std::vector<std::string> warnings{
          "Warning: " + lowest +
          printed(" rise above the Guinier line by up to %.3g %%: aggregation? they were "
                  "left out; give --qmin to keep them", by)};
      // A Dmax of zero or less makes the limit HUGE_VAL, so the second warning never fires; with
      // Dmax 100 Å the limit is about 0.0314 1/Å.
      const double first_channel = dmax > 0.0 ? kPi / dmax : HUGE_VAL;
      if (range.qmin > first_channel) {
        warnings.push_back(printed(
            "Warning: the analysis starts at q = %.4g 1/Å, beyond pi/Dmax = %.4g 1/Å: the "
            "aggregates hide the lowest q that the particle's size needs, and what they leave "
            "above qmin may still raise Rg, I(0) and Dmax, or the cut lower them; a cleaner "
            "sample (filtered, or size-exclusion) tells more",
            range.qmin, first_channel));
      }
      return warnings;
    }
    return {"Warning: " + lowest +
            printed(" rise above the Guinier line by up to %.3g %%: aggregation? they were "
                    "kept because qmin was given; a qmin of %.4g leaves them out", by,
                    g.q_first)};
  }
  // Advice from the caller takes the place of the default structure-factor advice.
  const std::string advice = !repulsion_advice.empty()
                                 ? repulsion_advice
                                 : "fit a structure factor with --volume-fraction (a larger "
                                   "qmin does not remove it)";
  return {"Warning: " + lowest +
          printed(" fall below the Guinier line by up to %.3g %%: interparticle repulsion? ", by) +
          advice};
}

std::vector<std::string> data_range_lines(const DataRange& range) {
  if (!range.analysed) return {};
  const GuinierAnalysis& g = range.guinier;
  std::vector<std::string> lines;
  if (g.found) {
    // Window indices are written 1-based (first + 1); read_data_range_lines subtracts 1 again.
    lines.push_back(printed(" %spoints %d to %d of %d, q %.6g to %.6g, q*Rg %.4g to %.4g",
                            kWindowLabel, g.first + 1, g.last + 1, range.points_analysed,
                            g.q_first, g.q_last, g.qrg_first, g.qrg_last));
    lines.push_back(printed(" %s%.6g  +- %.6g", kRgLabel, g.rg, g.rg_sigma));
    lines.push_back(printed(" %s%.6g  +- %.6g", kI0Label, g.i0, g.i0_sigma));
    lines.push_back(printed(" %s%.4g", kChi2Label, g.chi2));
    lines.push_back(printed(" %s%d, %s, z = %.4g, first point %+.4g %% over the line",
                            kBelowLabel, g.below, trend_name(g.trend), g.z, g.excess_first));
  } else {
    lines.push_back(printed(" %snone: no 5 consecutive low-q points of the %d follow a straight "
                            "line in ln I against q^2 with q*Rg <= 1.3",
                            kWindowLabel, range.points_analysed));
  }
  // The qmin line is always written; it and the window line are the two lines a reread needs.
  lines.push_back(printed(" %s%.6g, %s, %d low-q points left out%s", kQminLabel, range.qmin,
                          range.qmin_automatic ? "automatic" : "given", range.left_out,
                          range.left_out > 0 ? " (upturn above the Guinier line: aggregation)"
                                             : ""));
  return lines;
}

std::optional<DataRange> read_data_range_lines(const std::string& text) {
  const std::optional<std::string> qmin_line = value_after(text, kQminLabel);
  const std::optional<std::string> window_line = value_after(text, kWindowLabel);
  // Text missing either the qmin line or the window line gives no range at all.
  if (!qmin_line || !window_line) return std::nullopt;
  DataRange range;
  range.analysed = true;
  char source[16] = {0};
  // Reads lines such as "0.012, automatic, 3 low-q points left out"; %15[a-z] keeps the word
  // within the 16-byte buffer.
  if (std::sscanf(qmin_line->c_str(), "%lf, %15[a-z], %d", &range.qmin, source,
                  &range.left_out) != 3) {
    return std::nullopt;
  }
  range.qmin_automatic = std::strcmp(source, "automatic") == 0;
  GuinierAnalysis& g = range.guinier;
  int first = 0, last = 0;
  // A window line that does not give all seven fields is taken as the "none" line; only its point
  // count is read, and the Guinier fields keep their initial values.
  if (std::sscanf(window_line->c_str(), "points %d to %d of %d, q %lf to %lf, q*Rg %lf to %lf",
                  &first, &last, &range.points_analysed, &g.q_first, &g.q_last, &g.qrg_first,
                  &g.qrg_last) != 7) {
    std::sscanf(window_line->c_str(), "none: no 5 consecutive low-q points of the %d",
                &range.points_analysed);
    return range;
  }
  g.found = true;
  // Back to 0-based indices: "points 4 to 12" gives first 3, last 11 and 9 points.
  g.first = first - 1;
  g.last = last - 1;
  g.points = last - first + 1;
  const std::optional<std::string> rg = value_after(text, kRgLabel);
  const std::optional<std::string> i0 = value_after(text, kI0Label);
  const std::optional<std::string> chi2 = value_after(text, kChi2Label);
  const std::optional<std::string> below = value_after(text, kBelowLabel);
  // Each value line is optional; a missing or malformed one leaves its fields unchanged, and the
  // blank in the format also matches the two blanks before "+-".
  if (rg) std::sscanf(rg->c_str(), "%lf +- %lf", &g.rg, &g.rg_sigma);
  if (i0) std::sscanf(i0->c_str(), "%lf +- %lf", &g.i0, &g.i0_sigma);
  if (chi2) std::sscanf(chi2->c_str(), "%lf", &g.chi2);
  if (below) {
    char trend[16] = {0};
    if (std::sscanf(below->c_str(), "%d, %15[a-z], z = %lf, first point %lf", &g.below, trend,
                    &g.z, &g.excess_first) == 4) {
      g.trend = trend_from_name(trend);
    }
  }
  return range;
}
