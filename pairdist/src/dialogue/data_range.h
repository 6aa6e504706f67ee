// The data range read from the data (default mode): the Guinier analysis of the points in
// use, the low-q upturn or downturn below its window, and the automatic qmin that leaves an
// upturn's points out when the qmin answer was empty. Also the lines that report it on the
// screen, in the run log and at the end of "parameters.d", and their reading back by the
// command line. q in 1/Å, lengths in Å.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "guinier_analysis.h"

struct DataRange {
  bool analysed = false;        // the analysis ran (default mode); nothing below is set otherwise
  GuinierAnalysis guinier;      // of the points in use before any was left out
  int points_analysed = 0;      // points in use when the analysis ran
  bool qmin_automatic = false;  // the qmin answer was empty: the data chose it
  double qmin = 0.0;            // the qmin in effect: as given, or the q of the first point kept
  int left_out = 0;             // low-q points the automatic qmin left out
  // qmin given: the curve's points below it rise above the Guinier line of the whole curve
  // (aggregates that the given qmin leaves out)
  bool upturn_below_qmin = false;
};

// The data range of the running analysis.
DataRange& data_range();

// The data range of the points of a curve inside its q-range (q ascending, before any
// rebinning): the Guinier analysis, and with an automatic qmin (`qmin_given` false) and an
// upturn below the Guinier window, the window's first q as qmin and the points below it
// left out. `qmin` is the qmin answer (its lower limit when it was empty).
DataRange choose_data_range(const std::vector<double>& q, const std::vector<double>& i,
                            const std::vector<double>& sd, bool qmin_given, double qmin);

// Whether the points of a whole curve (q ascending, from its first point) rise at low q above
// its Guinier line: the same test as the automatic qmin's, for a qmin that was given.
bool curve_shows_upturn(const std::vector<double>& q, const std::vector<double>& i,
                        const std::vector<double>& sd);

// The warning a low-q upturn or downturn gives ("Warning: …"), or none. A downturn's advice is
// `repulsion_advice` when given (what the interparticle model choice found), else to fit a
// structure factor. With the particle's maximum diameter (`dmax`, Å; 0: not known), an
// automatic qmin that left an upturn out and starts the analysis beyond π/Dmax adds a second
// warning: the data then no longer sample the particle's largest dimension (the first
// Shannon channel), the aggregates hide it, and what they leave above qmin may still bias
// the results.
std::vector<std::string> data_range_warnings(const DataRange& range,
                                             const std::string& repulsion_advice = "",
                                             double dmax = 0.0);

// The report lines: the Guinier window, Rg and I(0) with their errors, q·Rg at both ends,
// the points below the window, and the qmin used. Each is " label : values".
std::vector<std::string> data_range_lines(const DataRange& range);

// Reads those lines back from a text (parameters.d); empty when the text holds none.
std::optional<DataRange> read_data_range_lines(const std::string& text);

// "upturn", "downturn" or "none".
const char* trend_name(LowQTrend trend);
