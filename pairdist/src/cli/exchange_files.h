// Result files for other programs, written beside results.json for every
// curve that was analysed: pr.out, the p(r) layout that shape-reconstruction
// programs read (a header with Rg, I(0) and Dmax; the data with the fit; the
// real-space table r, p(r), error), and pr.xml, p(r) as canSAS 1D XML for data
// repositories. Lengths in Å, q in 1/Å, intensities in the units of the curve.
// Both layouts are described in pairdist/README.md.
#pragma once

#include <string>

#include "curve_result.h"
#include "run_outputs.h"

// What the distribution of a transformation letter is ("pair-distance
// distribution p(r)", "thickness distribution", …).
std::string distribution_name(char transform);

// The current time as 2026-12-17T07:51:44Z, for the files' date lines.
std::string utc_timestamp();

// Writes `result.folder`/pr.out. Returns an empty text, or why it is missing.
std::string write_pr_out(const CurveResult& result, const RunCurves& curves, char transform);

// Writes `result.folder`/pr.xml. Returns an empty text, or why it is missing.
std::string write_pr_xml(const CurveResult& result, const RunCurves& curves, char transform);
