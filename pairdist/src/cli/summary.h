// The summaries of a set of curves: summary.csv and summary.json, one row per
// curve (file, status, Rg, I(0), Dmax, chi²/N, log(alpha), evidence with their
// spreads, warnings, wall time) with the page report.html, and the merge of
// several summaries.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "curve_result.h"
#include "results_json.h"

// One curve as a row of summary.json, and back.
Json summary_row_json(const CurveResult& c);
CurveResult summary_row_from_json(const Json& row);

// Writes summary.csv, summary.json and report.html into `folder` (created when missing).
// Returns false (with a message on standard error) when they cannot be written.
bool write_summaries(const std::string& folder, const std::vector<CurveResult>& curves);

// Reads the rows of DIR/summary.json for each DIR, orders them by their place in
// the original file list, and writes the merged summaries into `out_dir` (the
// current folder when empty). Returns the exit status of the merged rows, or 2
// when a summary is missing or unreadable.
int merge_summaries(const std::vector<std::string>& dirs, const std::string& out_dir);
