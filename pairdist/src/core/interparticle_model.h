// Which interparticle model the run fits when it fits a volume fraction.
//
// The default solver with the Debye kernel and the smoothness prior multiplies the particle's
// own intensity by the Percus–Yevick hard-sphere structure factor S(q; η, σ = Dmax): the volume
// fraction η is a hyperparameter of the search and p(r) stays the single particle's, with no
// extra unknowns. Every other combination (the classic solver, the other kernels, the
// ellipsoid priors) fits the empirical excluded-volume hole and structure unknowns beside
// p(r).
#pragma once

#include "state.h"

// True when the run fits a volume fraction as the hard-sphere structure factor product.
bool hard_sphere_product_model(const AnalysisState& s);

// Diameter [Å] of the hard spheres for a trial of maximum diameter d on n_pr p(r) points: the
// particle's own, the end of its p(r) support one grid step beyond d.
inline real hard_sphere_diameter(real d, int n_pr) {
  return d * static_cast<real>(n_pr + 1) / static_cast<real>(n_pr);
}
