// Whether an analysis can give, or has given, a meaningful solution. A run that
// ends with "end" may still hold a solution nobody should use; such a curve is
// stopped with the status "not meaningful" and the reason, as the other stops
// are, instead of "ok" with warnings:
// - before the run: fewer distinct q values in the q-range than a p(r) needs,
//   or a start volume fraction above the range of the interparticle model;
// - after the run: χ² per point or the log evidence not a finite printable
//   number, the maximum diameter below the data's resolution π/q_max, or a
//   fitted volume fraction above the model's range.
// Lengths in Å, q in 1/Å.
#pragma once

#include <string>

#include "analysis_options.h"
#include "curve_reader.h"
#include "curve_result.h"

inline constexpr const char* kNotMeaningful = "not meaningful";

// Distinct q values a p(r) needs at least.
inline constexpr int kMinDistinctQ = 5;

// Largest volume fraction of the interparticle model (a correction for dilute
// solutions: the excluded-volume hole and structure term of one neighbour shell;
// denser solutions need a full structure factor). On simulated hard-sphere curves
// it recovers Rg and I(0) within a few per cent up to 0.15; at 0.5 it gives sizes
// several times too large.
inline constexpr double kMaxVolumeFraction = 0.2;

// Why the curve cannot give a meaningful solution with these options, or "".
std::string reason_not_to_run(const Curve& curve, const AnalysisOptions& options);

// Why the finished run's solution is not meaningful, or "".
std::string reason_result_not_meaningful(const CurveResult& result, const Curve& curve,
                                         const AnalysisOptions& options);
