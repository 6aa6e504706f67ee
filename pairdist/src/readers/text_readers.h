// Readers of text curves: plain columns (also the .ABS layout of reduced
// neutron data, whose header lines name q's unit) and the .pdh layout.
#pragma once

#include <string>
#include <vector>

#include "curve.h"

// Plain text: blanks, tabs, commas or semicolons between numbers (in a line with
// semicolons, commas are decimal commas); comment lines
// starting with # or % (or ! ); any header lines, numeric ones included. The
// data block is the longest run of numeric rows with the same number (>= 3) of
// columns. A row lacking a value inside the data (two numbers, not three) joins
// the runs around it and is refused as a bad row, unless the run before it is
// shorter than five rows (numeric header lines). q's unit is taken from a
// header line that names q and its unit.
std::vector<Curve> read_text_curve(const std::string& path, const ReadOptions& options);

// .pdh: a title line, a keyword line, a line of eight integers (the
// first the number of points), two lines of five reals, then q, I, sd rows.
std::vector<Curve> read_pdh_curve(const std::string& path, const ReadOptions& options);
