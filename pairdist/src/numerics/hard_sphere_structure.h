// Structure factor S(q) of hard spheres in the Percus–Yevick closure: the interparticle
// interference of a repulsive solution of particles of hard-sphere diameter σ [Å] at volume
// fraction η, for q in 1/Å. S(q) = 1/(1 − n·c(q)), where c(q) is the Fourier transform of the
// Percus–Yevick direct correlation function; S(0) = (1 − η)⁴/(1 + 2η)², and S → 1 at large qσ.
#pragma once

// S(q) for q ≥ 0, σ > 0 and 0 ≤ η < 1 (1 for η = 0), in double precision.
double hard_sphere_structure_factor(double q, double diameter, double eta);
