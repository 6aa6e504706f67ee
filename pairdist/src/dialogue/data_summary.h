// Figures of the data input that the later steps print or write (the points read
// and in use, the q-range of the data in use, the largest intensity, the warnings
// about the data file), and the advice they give when the intensities are too
// small for the regularisation weights the search reaches.
#pragma once

#include <string>
#include <vector>

#include "state.h"

// Figures of the data input that the later steps print or write.
struct DataSummary {
  int ndata;      // points of the data file inside the q-range (first pass)
  int n_read;     // points read in the first pass
  int n_used;     // points in use after the second pass, before appended points
  real q_first;   // q(1) of the data in use
  real q_last;    // q(n_used) of the data in use
  real i_max;     // largest |I| of the data in use
  std::vector<std::string> warnings;  // warnings about the data file, for the run log
};

// The summary of the data input of the running analysis.
DataSummary& data_summary();

// When the largest intensity in use is so small that the regularisation
// weights the search reaches may not suffice: the advice to rescale the
// intensities; otherwise an empty text.
std::string small_intensity_hint();
