// Checks of the averaged results before anything reports them: every reported
// value must be a finite number and the mean p(r) must not be zero everywhere.
// A run whose results fail is stopped with a line naming what failed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "averaged_results.h"
#include "failure_figures.h"

// The names of the averaged quantities that are not finite numbers (means,
// spreads, the mean p(r) and its variances on the n-point common grid, the
// fitted intensities), in the order of the results report.
std::vector<std::string> non_finite_results(const AveragedResults& res, int n);

// True when the mean p(r) (points 1 … n of f) is zero at every r.
bool mean_pr_is_zero(int n);

// The stop of a run whose averaged results are not finite numbers or whose mean p(r) is
// zero everywhere: prints one line saying what failed and returns the stop "error" (input
// case) when fewer than three data points are in use, "error5" (no usable weight or
// diameter) otherwise. Nothing for usable results.
std::optional<RunStop> unusable_results_stop(const AveragedResults& res, int n);
