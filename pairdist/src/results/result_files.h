// Result files of a run, all plain text in the working directory and named
// after the data file F: the run log out_meF (appended across runs), the mean
// p(r) meF, its interparticle parts gs_meF and gx_meF, the fit trans_meF, the
// structure factor st_meF, the per-solution diagnostic fort.155, the prior
// profile "prior.d", the key results "deconout.d", and the closing sequence
// with the list of files, the figure scripts and the batch file "p.bat".
#pragma once

#include <string>

#include "averaged_results.h"
#include "io.h"
#include "state.h"

// Opens the run log at its end (kept open until the run closes) and writes the
// separator line, the input values of the dialogue and an empty line, then one
// line per warning of the data input.
void begin_run_log();

// The "Input values:   " line of the run log for the given dialogue values.
std::string input_values_line(real qmin, real qmax, real dmax_est, real eta_est,
                              real log_alpha_est, real axratio, char ratio_mode, int n_pr,
                              real ftol, int n_err);

// Writes the excluded-volume, structure and mean p(r) files (in this order)
// from the mean solution f and its variances on the common grid of n points.
// Returns the sum of the mean p(r) values written (0 for transformation 'K').
real write_grid_files(int n);

// Writes the fit file (q, unsmeared fit, smeared fit) and the structure-factor
// file (q, S(q), 0) for the fitted points.
void write_fit_files(const AveragedResults& res);

// The diagnostic file fort.155: one line per averaged solution.
OutputFile open_diagnostic_file();
void close_diagnostic_file(OutputFile& out);

// Ellipsoid-prior modes only: sets the axial ratio to its mean, rebuilds the
// prior on the mean diameter (this replaces the r grid) and writes "prior.d"
// with the prior scaled to the area of the mean p(r).
void write_prior_profile(const AveragedResults& res);

// "deconout.d": diameter, chi-square, axial ratio, background, qmin, qmax,
// 0.0, 0.0 and the transformation letter.
void write_key_results(const AveragedResults& res);

// The file names of the closing list, in order, with their labels; names keep
// their full width. Lines with volume-fraction parts only when eta_est != 0.
std::string closing_list(bool with_interparticle);

// The line of "p.bat" for figure script k: " wgnuplot plot<k>.pl".
std::string batch_line(int k);

// Closing sequence: the list of result files and the time on the screen, the
// log closed, the figure scripts written and "p.bat".
void close_run(const AveragedResults& res, real elapsed);
