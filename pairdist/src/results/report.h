// Results report: the volume fraction from the excluded-volume integral, the
// fixed axial ratios of the size and cross-section/thickness transformations,
// the flat background level, the two-row results table (screen and run log)
// and the summary file "parameters.d" with the convergence verdict and the
// elapsed time.
#pragma once

#include <string>
#include <vector>

#include "averaged_results.h"
#include "state.h"

// Correction e(a) = 0.125·(12a + 6a² − 2)/(3a − 1) of the volume-fraction
// integral for the prolate ratio p (a = p, or 1/p when p < 1).
real volume_fraction_factor(real pro);

// Verdict lines on the mean convergence measure.
std::vector<std::string> verdict_lines(real check);

// One value line of "parameters.d": the label, the mean, "  +- ", the spread and
// a trailing blank, mean f9.2 and spread f8.2; when `exponent_digits` > 0 and
// the mean is not between 1 and about 100710 (0 <= ln|mean| <= 11.52), the
// exponent form e9.<digits> and e8.<digits> is used instead.
// With `real_spreads` (default solver) a spread that is not 0 but would print as 0.00 is
// written in the exponent form e8.2, and a spread flagged unknown (NaN) as "n/a".
std::string value_line(const char* label, real mean, real spread, int exponent_digits,
                       bool real_spreads = false);

// The line after the specified value lines of "parameters.d" that gives the range of
// maximum diameters the evidence supports: " Maximum diameter interval  : ", low f9.2,
// "  to ", high f9.2 (the exponent form of the diameter line when that one uses it).
std::string diameter_interval_line(real low, real high, real mean);

// One row of the results table (f6.2 f5.2 e8.2 f7.3 f8.3 f6.3 f6.2 e8.3 f9.2).
std::string table_row(const real v[9]);

// Applies the volume-fraction correction, the fixed ratios and the background,
// prints the table, appends it to the run log, writes "parameters.d" and
// returns the elapsed time in seconds. `dr_common` is the spacing of the
// common grid on which the mean background level was formed.
real results_report(AveragedResults& res, real dr_common);
