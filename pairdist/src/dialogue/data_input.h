// Data input of pairdist: reads the scattering curve (q, I, sd per point) named
// by answer 1, checks it, keeps the q-range, rebins large sets to 80 … 160
// points and fills q, sd, iq (1 … n_data) of the analysis state; after the
// dialogue appends the S(q)->1 points, writes the data-used file and turns the
// standard deviations into variances.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data_summary.h"
#include "failure_figures.h"
#include "state.h"

// First pass, rebinning and second pass (between questions 4 and 5). Returns the stop of
// the input or data case when the file yields no usable data.
std::optional<RunStop> read_data();

// Appends the n S(q)->1 points of the interparticle model to the data in use: the last n
// points repeated with zero intensity (variances, or standard deviations before the
// conditioning, copied); n_data grows by n and n_added becomes n.
void append_structure_points(int n);

// Final conditioning after question 15: counts, appended points, data-used
// file, variances.
void condition_data();
