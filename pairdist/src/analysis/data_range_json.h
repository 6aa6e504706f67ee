// The Guinier analysis and the data range of a curve as the command line reports them:
// the `guinier` and `data_range` objects of results.json and of the summary rows, and the
// summary.csv columns. q in 1/Å, lengths in Å, intensities in the units of the curve.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data_range.h"

using Json = nlohmann::ordered_json;

// `guinier`: found, rg and i0 ({value, spread}), q_min, q_max, qrg_min, qrg_max, points,
// first_point and last_point (1-based among the points in the q-range), chi2_per_dof.
Json guinier_json(const DataRange& range);

// `data_range`: qmin, source ("automatic" or "given"), low_q_left_out, reason, low_q_trend
// ("upturn", "downturn", "none"), points_below_window, trend_score, excess_first_point_percent.
Json data_range_json(const DataRange& range);

// Back from those two objects (a summary row being merged); empty when they are missing.
std::optional<DataRange> data_range_from_json(const Json& guinier, const Json& data_range);

// The summary.csv columns, and one row's fields (empty fields without a data range).
std::vector<std::string> data_range_csv_headers();
std::vector<std::string> data_range_csv_fields(const std::optional<DataRange>& range);
