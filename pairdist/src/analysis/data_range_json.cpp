// The Guinier analysis and data range as JSON and CSV (see data_range_json.h).
#include "data_range_json.h"

#include <cmath>
#include <cstdio>

namespace {

// JSON has no NaN, so a NaN or infinite value is written as null; value_of reads null back as NaN,
// so a NaN survives the round trip through the summary rows.
Json number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Gives an empty CSV cell for a non-finite value, otherwise nine significant digits, e.g.
// 12.3456789012 gives "12.3456789" and 0.1 gives "0.1".
std::string csv_number(double v) {
  if (!std::isfinite(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Low-q points that were left out take precedence, so the reason names aggregation even when the
// trend is also a downturn; with neither the reason is the empty string.
std::string reason_of(const DataRange& range) {
  if (range.left_out > 0) return "low-q upturn above the Guinier line: aggregation";
  if (range.guinier.trend == LowQTrend::downturn) {
    return "low-q downturn below the Guinier line kept: interparticle repulsion";
  }
  return "";
}

// NaN when the key is missing or holds null or a non-number, which covers the nulls written by
// number().
double value_of(const Json& j, const char* key) {
  return j.contains(key) && j[key].is_number() ? j[key].get<double>() : std::nan("");
}

}  // namespace

Json guinier_json(const DataRange& range) {
  const GuinierAnalysis& g = range.guinier;
  Json j;
  j["found"] = g.found;
  // Without a Guinier window only "found": false is written, and data_range_from_json then leaves
  // every other Guinier field at its default.
  if (!g.found) return j;
  j["rg"] = {{"value", number(g.rg)}, {"spread", number(g.rg_sigma)}};
  j["i0"] = {{"value", number(g.i0)}, {"spread", number(g.i0_sigma)}};
  j["q_min"] = number(g.q_first);
  j["q_max"] = number(g.q_last);
  j["qrg_min"] = number(g.qrg_first);
  j["qrg_max"] = number(g.qrg_last);
  j["points"] = g.points;
  // first and last are 0-based indices; the file shows them 1-based (index 0 becomes first_point
  // 1), and data_range_from_json subtracts the 1 again.
  j["first_point"] = g.first + 1;
  j["last_point"] = g.last + 1;
  j["chi2_per_dof"] = number(g.chi2);
  return j;
}

Json data_range_json(const DataRange& range) {
  const GuinierAnalysis& g = range.guinier;
  Json j;
  j["qmin"] = number(range.qmin);
  j["source"] = range.qmin_automatic ? "automatic" : "given";
  j["low_q_left_out"] = range.left_out;
  j["reason"] = reason_of(range);
  j["low_q_trend"] = trend_name(g.trend);
  j["points_below_window"] = g.below;
  j["trend_score"] = number(g.z);
  // Null unless a window was found and some points lie below it.
  j["excess_first_point_percent"] = g.found && g.below > 0 ? number(g.excess_first)
                                                           : Json(nullptr);
  return j;
}

// Both objects must be present as JSON objects, otherwise there is no data range; a range read
// back is always marked analysed.
std::optional<DataRange> data_range_from_json(const Json& guinier, const Json& data_range) {
  if (!guinier.is_object() || !data_range.is_object()) return std::nullopt;
  DataRange range;
  range.analysed = true;
  GuinierAnalysis& g = range.guinier;
  g.found = guinier.value("found", false);
  if (g.found) {
    g.rg = value_of(guinier["rg"], "value");
    g.rg_sigma = value_of(guinier["rg"], "spread");
    g.i0 = value_of(guinier["i0"], "value");
    g.i0_sigma = value_of(guinier["i0"], "spread");
    g.q_first = value_of(guinier, "q_min");
    g.q_last = value_of(guinier, "q_max");
    g.qrg_first = value_of(guinier, "qrg_min");
    g.qrg_last = value_of(guinier, "qrg_max");
    g.points = guinier.value("points", 0);
    // A missing first_point or last_point defaults to 1, which gives index 0.
    g.first = guinier.value("first_point", 1) - 1;
    g.last = guinier.value("last_point", 1) - 1;
    g.chi2 = value_of(guinier, "chi2_per_dof");
  }
  range.qmin = value_of(data_range, "qmin");
  // Any source other than "automatic", missing included, reads as a given qmin.
  range.qmin_automatic = data_range.value("source", "") == "automatic";
  range.left_out = data_range.value("low_q_left_out", 0);
  const std::string trend = data_range.value("low_q_trend", "none");
  // Only the names "upturn" and "downturn" are recognised; a missing or unknown name gives none.
  g.trend = trend == "upturn" ? LowQTrend::upturn
            : trend == "downturn" ? LowQTrend::downturn : LowQTrend::none;
  g.below = data_range.value("points_below_window", 0);
  g.z = value_of(data_range, "trend_score");
  g.excess_first = value_of(data_range, "excess_first_point_percent");
  return range;
}

// The order here must match data_range_csv_fields field for field, or the summary.csv columns
// shift.
std::vector<std::string> data_range_csv_headers() {
  return {"Guinier Rg [Å]", "Guinier Rg spread [Å]", "Guinier I(0) [data units]",
          "Guinier I(0) spread [data units]", "Guinier q from [1/Å]", "Guinier q to [1/Å]",
          "Guinier q·Rg from", "Guinier q·Rg to", "Guinier points", "qmin [1/Å]",
          "qmin source", "low-q points left out", "low-q trend"};
}

std::vector<std::string> data_range_csv_fields(const std::optional<DataRange>& range) {
  // Without a range this is a row of empty cells as long as the header, so the columns stay
  // aligned.
  if (!range) return std::vector<std::string>(data_range_csv_headers().size());
  const GuinierAnalysis& g = range->guinier;
  const double nan = std::nan("");
  // Passes NaN in place of each Guinier value when no window was found, so those cells come out
  // empty.
  auto found = [&](double v) { return csv_number(g.found ? v : nan); };
  return {found(g.rg), found(g.rg_sigma), found(g.i0), found(g.i0_sigma), found(g.q_first),
          found(g.q_last), found(g.qrg_first), found(g.qrg_last),
          g.found ? std::to_string(g.points) : "", csv_number(range->qmin),
          range->qmin_automatic ? "automatic" : "given", std::to_string(range->left_out),
          trend_name(g.trend)};
}
