// The flat background read from the data (default mode). Intensities cannot be negative: a
// curve whose last points lie below zero on average, by more than their noise allows, carries
// a negative flat offset (a buffer subtracted with too large a weight). Left without a
// background unknown, p(r) cannot follow it, and the fit turns to whatever bends the curve
// down (a structure factor, a longer p(r)). When the background answer was left empty, the
// background is then fitted, and a warning says so. Intensities in the units of the curve.
#pragma once

#include <string>
#include <vector>

// The level of the last points of a curve.
struct HighQLevel {
  int points = 0;       // points averaged (0: the curve is too short to tell)
  double mean = 0.0;    // their mean intensity, weighted by 1/sd²
  double z = 0.0;       // the mean over its standard error
  bool below_zero = false;  // the mean lies below zero beyond the noise
};

// The weighted mean of the last fifth of the points (at least 10; none for a curve of fewer
// than 20) and whether it lies below zero by more than 4 standard errors.
HighQLevel high_q_level(const std::vector<double>& i, const std::vector<double>& sd);

struct BackgroundChoice {
  HighQLevel high_q;       // of the points in use (default mode)
  bool automatic = false;  // the background answer was empty and the data asked for one
};

// The background choice of the running analysis.
BackgroundChoice& background_choice();

// The warning an automatically fitted background gives ("Warning: …"), or none.
std::vector<std::string> background_choice_warnings(const BackgroundChoice& choice);
