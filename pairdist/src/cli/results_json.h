// results.json of one result folder: the status, every reported parameter with
// its spread, p(r) with its errors, the fit, the data used, the answers and the
// program version. Field names and units are listed in pairdist/README.md.
#pragma once

#include <string>
#include <vector>

#include "analysis_options.h"
#include "curve_result.h"

// Writes `folder`/results.json; returns false when it cannot be written.
bool write_results_json(const CurveResult& result, const AnalysisOptions& options,
                        const std::vector<std::string>& answers, bool classic);
