// The analysis reads at most 99 999 points of a data file and silently ignores
// the rest. A longer curve is therefore averaged to fit before it is handed on:
// groups of neighbouring points become one point (mean q, mean I, and the sd of
// the mean), so the whole q-range is analysed and nothing is cut. The curve's
// notes say so; they reach standard error, the summary and results.json.
#pragma once

#include <cstddef>

#include "curve_reader.h"

// Points the analysis reads from a data file.
constexpr std::size_t kAnalysisPointCapacity = 99999;

// Averages `curve` in place to at most `capacity` points when it is longer.
void fit_to_capacity(Curve& curve, std::size_t capacity = kAnalysisPointCapacity);
