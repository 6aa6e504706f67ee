// Figures for publication of one finished run, drawn by gnuplot (cairo PNG and
// SVG terminals): fit.png/fit.svg, log I against q [1/Å] with error bars and the
// fit, residuals/σ beneath; pr.png/pr.svg, p(r) with its error band against r [Å].
#pragma once

#include <string>

#include "curve_result.h"
#include "run_outputs.h"

// Writes figures.gp and its two data files into the result folder and runs
// gnuplot there. Returns an empty text, or why the figures are missing.
// `curves` are the run's p(r), fit and data used; `transform` its transformation letter.
std::string draw_publication_figures(const CurveResult& result, const RunCurves& curves,
                                     char transform);
