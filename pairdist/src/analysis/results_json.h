// results.json of one analysed curve: the status, every reported parameter with its spread,
// p(r) with its errors, the fit, the data used, the answers and the program version. Field
// names and units are listed in pairdist/README.md.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis_options.h"
#include "curve_result.h"
#include "run_outputs.h"

using Json = nlohmann::ordered_json;

// An estimate as {"value": …, "spread": …}, null where it is NaN, and back.
Json estimate_json(const Estimate& e);
Estimate estimate_from_json(const Json& j);

// The document of a curve; `curves` are its p(r), fit and data used (read only when the
// status is "ok").
Json results_document(const CurveResult& result, const RunCurves& curves,
                      const AnalysisOptions& options, const std::vector<std::string>& answers,
                      bool classic);

// Writes `folder`/results.json; returns false when it cannot be written.
bool write_results_json(const std::string& folder, const Json& document);
