// Molecular weight of the banded material from its band's width: at equilibrium a single
// species forms a Gaussian band of variance σ² = R T ρ₀ / (M ω² r₀ (dρ/dr)) around its
// centre r₀, with ρ₀ its buoyant density and dρ/dr the slope of the gradient there (the
// same gradient model as the density). Radii and σ in cm, M in g/mol, densities in
// g/ml, R in erg/(mol·K).
#ifndef MOLECULAR_WEIGHT_H
#define MOLECULAR_WEIGHT_H

#include "buoyant_density.h"

// M = R T ρ₀ / (σ² ω² r₀ (dρ/dr)) at centre r₀ with width σ; not a number where the
// gradient has no slope or the width is 0.
double band_molecular_weight(const GradientConditions& conditions, double centre, double width);

struct MolecularWeightResult
{
   double value = 0.0;  // g/mol
   double error = 0.0;  // standard error, g/mol
};

// M with its standard error from the standard errors of the centre, the width and the
// meniscus (first-order propagation; the width's term is usually the largest).
MolecularWeightResult band_molecular_weight_with_error(const GradientConditions& conditions,
                                                       double centre, double centre_error,
                                                       double width, double width_error,
                                                       double meniscus_error);

#endif
