// One row of a curve as a reader found it in the file, with its place there; the
// row checks (column_sanity.h) and finish_curve (curve_rows.h) take these. q in the
// file's unit, I and sd as stored.
#pragma once

#include <string>

struct RawRow {
  double q = 0.0;
  double intensity = 0.0;
  double sd = 0.0;
  bool has_sd = true;     // false: the file gives no sd for this point
  std::string where;      // "line 12", "entry s1, point 3", …
};
