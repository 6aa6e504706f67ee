// report.html: one page to look through a run's curves, written beside the
// summaries. One table row per curve (file, status, Rg, I(0), Dmax with their
// spreads, chi-square per point, warnings highlighted) with the fit and p(r)
// figures as thumbnails linked to the full figures, sortable by any column.
// Plain HTML, CSS and script in one file; it loads nothing from the network.
// Lengths in Å, I(0) in the units of the curve.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "curve_result.h"

// The page for `folder`/report.html: result folders and figures are linked by
// paths relative to `folder`.
std::string html_report(const std::filesystem::path& folder,
                        const std::vector<CurveResult>& curves);
