// The smoothness prior at small r when a flat background is fitted. At small r, sin(qr)/(qr) ≈ 1
// over the measured q range, so p(r) near r = 0 and a flat background are nearly the same
// column of the transformation, and the plain neighbour average (p(0) = 0 reached linearly)
// lets p(r) there grow to several times its true size while the background goes below zero.
// Every particle's p(r) rises as r² near r = 0 (the overlap volume tends to the particle
// volume), so with a background the prior is the neighbour average of p(r)/r² instead:
//   m(j) = j²/2 · (f(j − 1)/(j − 1)² + f(j + 1)/(j + 1)²),  m(1) = f(2)/4,
// on the grid r(j) = j·Δ, which far from r = 0 is the neighbour average itself.
#pragma once

// The weights of m(j) = below·f(j − 1) + above·f(j + 1) for p(r) point j ≥ 1 (below is 0 at
// j = 1: the point before is r = 0).
struct NeighbourWeights {
  double below;
  double above;
};

// With `r_squared` false: the plain neighbour average (½, ½), m(1) = f(2)/2; with it true: the
// average of p(r)/r² above.
inline NeighbourWeights smoothness_weights(int j, bool r_squared) {
  if (!r_squared) return {j == 1 ? 0.0 : 0.5, 0.5};
  if (j == 1) return {0.0, 0.25};
  const double jj = static_cast<double>(j) * j;
  const double lo = static_cast<double>(j - 1) * (j - 1);
  const double hi = static_cast<double>(j + 1) * (j + 1);
  return {0.5 * jj / lo, 0.5 * jj / hi};
}
