// Standard error of a peak's buoyant density from the standard errors of its radius and
// of the meniscus, without widgets: first-order propagation through the equilibrium density formula.
// Radii in cm, densities in g/ml.
#ifndef DENSITY_UNCERTAINTY_H
#define DENSITY_UNCERTAINTY_H

#include "buoyant_density.h"

// dρ/dr at `radius`: the excess over the buffer density grows as exp(K r²), so
// dρ/dr = 2 K r (ρ(r) − ρ_b), in g/ml per cm. Not a number where ρ has no value.
double density_slope(const GradientConditions& conditions, double radius);

// σ_ρ = |dρ/dr| σ_r. Not a number where the density or σ_r has no value.
double density_standard_error(const GradientConditions& conditions, double radius,
                              double radius_error);

// ∂ρ/∂m at `radius`: how the density there moves with the meniscus, g/ml per cm.
double density_meniscus_slope(const GradientConditions& conditions, double radius);

// σ_ρ = √((dρ/dr σ_r)² + (∂ρ/∂m σ_m)²): the radius's and the meniscus's standard errors
// (independent). A meniscus error that is 0 or missing adds nothing.
double density_standard_error(const GradientConditions& conditions, double radius,
                              double radius_error, double meniscus_error);

#endif
