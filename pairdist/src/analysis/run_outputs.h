// Reading back what an answers-file run wrote among its files (a folder, or the memory files
// of an analysis): the stop word on its screen output, the results summary "parameters.d", the key results
// "deconout.d", the run log's results table, and the column files of p(r), the
// fit and the data used. Nothing here changes those files.
#pragma once

#include <string>
#include <vector>

#include "curve_result.h"
#include "run_context.h"

// The names of the result files the run forms from its data-file name F.
struct RunFileNames {
  std::string pr;    // "me" + F: r, p(r), error
  std::string fit;   // "trans_me" + F: q, unsmeared fit, smeared fit
  std::string used;  // "in_me" + F: q, I, sd of the data used
  std::string log;   // "out_me" + F: run log with the results table
};
RunFileNames run_file_names(const std::string& data_name);

// The last stop word ("end", "error", "error2" … "error5") on the screen output,
// or an empty text when the run printed none.
std::string stop_word_of(const std::string& screen_text);

// What a stop word tells the user.
std::string stop_word_meaning(const std::string& stop_word);

// Fills the results of `result` from the files of a run that printed "end":
// parameters.d (transformations D and N), else the run log's table, and the
// full-precision diameter and chi-square of deconout.d; adds a warning when the
// convergence verdict is not OK. Without background and interparticle part,
// I(0) is the area under the mean p(r) of the p(r) file when that agrees with
// parameters.d's printed I(0) to its printed precision.
void read_run_results(const RunFiles& files, const std::string& data_name, CurveResult& result);

// Warning lines of a text (lines that contain "warning", any case), trimmed.
std::vector<std::string> warning_lines(const std::string& text);

// The numeric rows of the text of a column file: each row's first `columns` numbers; rows
// with fewer numbers are skipped.
std::vector<std::vector<double>> numeric_rows(const std::string& text, int columns);

// Whole file as text (empty when missing).
std::string read_text_file(const std::string& path);

// The curves of a finished run, as results.json and the figures use them.
struct RunCurves {
  std::vector<double> r, p, p_error;               // p(r) file: r [Å], p(r), its error
  std::vector<double> fit_q, fit_unsmeared, fit_smeared;  // fit file, low-q extension included
  std::vector<double> q, intensity, sd;            // data used [1/Å], I, sd
  std::vector<double> fit_at_data;                 // smeared fit at the points of the data used
};

// Reads the p(r), fit and data-used files. The leading "0 0 0" row of the p(r)
// file is dropped (transformation C writes none); the fit rows beyond the low-q
// extension line up with the data used.
RunCurves read_run_curves(const RunFiles& files, const std::string& data_name, char transform);
