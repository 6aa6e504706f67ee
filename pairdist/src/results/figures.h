// Figure scripts of a finished run: five gnuplot command files "plot1.pl" …
// "plot5.pl" drawing "fig1.gif" … "fig5.gif": the structure factor, the data
// with the fit on a logarithmic and on a linear intensity axis, p(r) with the
// interparticle parts, and the final distribution. Axis ranges, tick spacing and
// labels are worked out from the averaged results. Arrays are 1-based as in the
// analysis state (f(0) is the background coefficient).
#pragma once

#include <string>

#include "state.h"

// Result files the scripts draw from, without trailing blanks.
struct FigureDataFiles {
  std::string data;       // measured data used: q, I, sd (drawn with error bars)
  std::string fit;        // q, unsmeared fit, smeared fit
  std::string sq;         // structure factor S(q)
  std::string pr;         // mean p(r) with errors
  std::string structure;  // structure part of the mean solution, with errors
  std::string excl;       // excluded-volume part of the mean solution, with errors
  std::string prior;      // prior profile of the ellipsoid-prior modes
};

// Everything the scripts are computed from.
struct FigureInputs {
  real r_end;             // last r of the p(r) part of the grid
  const real* f;          // f(0 … 2·n_grid): averaged solution
  int n_grid;             // p(r) points of the common grid
  const real* fit;        // fit(1 … n_data − n_added): smeared fitted intensities
  int n_data;             // points in use (low-q extension and appended points included)
  int n_added;            // points appended at the high-q end
  std::string file_name;  // data-file name as answered (only its first 10 characters show)
  const real* q;          // q(1 … n_data)
  real chi;               // mean chi-square per point
  real log_alpha;         // mean ln(alpha)
  real convergence;       // mean gradient cosine `check`
  char plot_size;         // 'S' small or 'L' large figures
  char background;        // 'Y' when a flat background was fitted
  real back;              // fitted background level
  char transform;         // transformation letter D, B, C, S, K or N
  char prior_mode;        // prior mode letter O, M or Q
  int iter_total;         // inner iterations used
  int iter_limit;         // their limit
  FigureDataFiles files;  // data files named in the scripts
};

// The five script texts; script[k] is "plot<k>.pl" (k = 1 … 5), lines ending in '\n'.
struct FigureScripts {
  std::string script[6];
};

// Builds the five scripts.
FigureScripts figure_scripts(const FigureInputs& in);

// Prints one empty line and writes "plot1.pl" … "plot5.pl" into the working
// directory, reading the figure settings from the analysis state and the
// result-file names from the dialogue. A script that cannot be written ends the
// process with a non-zero status.
void plot(real r_end, const real* f, int n_grid, const real* fit, int n_data, int n_added,
          const std::string& file_name, const real* q, real chi, real log_alpha,
          real convergence);
