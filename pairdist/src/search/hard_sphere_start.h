// A start for the search with the hard-sphere structure factor: the radius R [Å] and volume
// fraction η of spheres whose intensity I0·P(qR)·S(q; η, 2R) fits the data at low q best.
// The search with the structure factor starts its weight estimate and its volume fraction
// there, instead of at the particle-alone solution, whose diameter a repulsive curve's
// flattened low q can push far from the particle's.
#pragma once

#include <vector>

struct HardSphereStart {
  bool found = false;
  double radius = 0.0;  // sphere radius [Å]
  double eta = 0.0;     // volume fraction
};

// Least squares over a grid of radii (geometric, from the resolution of the highest q used to
// the size the lowest q can see) and volume fractions 0 … 0.45, I0 solved for each pair. The
// points used run from the first one while the intensity stays above a tenth of the largest
// seen so far (the Guinier range and the structure peak, not the form factor's minima).
// q [1/Å], y and sd in any one unit; sd > 0. Not found with fewer than 5 such points.
HardSphereStart hard_sphere_start(const std::vector<double>& q, const std::vector<double>& y,
                                  const std::vector<double>& sd);

// The same for the data in use of the running analysis (q, intensities and variances of the
// analysis state, without appended points), found once per analysis: the model choice and the
// search with the structure factor both start from it, and the data do not change between.
HardSphereStart hard_sphere_start_of_data();
