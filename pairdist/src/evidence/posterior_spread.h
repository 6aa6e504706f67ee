// Posterior spreads of the recorded solutions, in double precision. For a solution of the
// converged solver the covariance of its unknowns caused by the data noise is the inverse of
// the Hessian of its objective χ²/2 + α·Σ(f − m)²/W at the solution. From it each recorded
// column keeps only what the averaging needs: the variances of its p(r) points and the
// covariances of neighbouring points (to carry them onto the common grid by the same linear
// interpolation as the values), and the variances of the area under p(r), of the background
// level and of the radius of gyration. Lengths in the units of r, areas in those of I(0).
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "state.h"

// What one recorded solution keeps of its covariance.
struct SolutionSpread {
  bool available = false;      // false: no covariance (sweeps-only trial, classic mode)
  int n_pr = 0;                // p(r) points of the solution, at i·dr, i = 1 … n_pr
  double dr = 0.0;             // its grid spacing
  std::vector<double> var_p;   // var_p[i − 1] = var p(i)
  std::vector<double> cov_next;  // cov_next[i − 1] = cov(p(i), p(i + 1)), i < n_pr
  double var_area = 0.0;       // area A = dr·Σ p(i)
  double var_level = 0.0;      // background level L = 0.1·f(0)·dr (0 without background)
  double var_rg = 0.0;         // Rg, Rg² = Σ r²p / 2Σ p with r(i) = i·dr
};

// The spread of a solution from the Hessian H of its objective (unknowns: index 0 the
// background when first = 0, then p(1 … n_pr)) and its values f (same indexing). The
// covariance C = H⁻¹ = L⁻ᵀ·L⁻¹ (Cholesky H = L·Lᵀ) is never formed: variances are squared
// norms of columns of L⁻¹ and of L⁻¹·g for a functional g. Not available when H is not
// positive definite or a variance is not finite.
SolutionSpread spread_from_hessian(const Eigen::MatrixXd& hessian, const Eigen::VectorXd& f,
                                   int first, int n_pr, double dr);

// The spread of a solution whose Hessian H is not positive definite, from its linear response
// to the data: the covariance H⁻¹·b·H⁻¹ caused by the noise, b the normal matrix of the same
// unknowns. Not available when H is singular or a variance is not finite.
SolutionSpread spread_from_response(const Eigen::MatrixXd& hessian, const Eigen::MatrixXd& b,
                                    const Eigen::VectorXd& f, int first, int n_pr, double dr);

// Whether the spread of a solution of log evidence e and chi-square per point c is worth
// computing: not when e lies more than 30·max(1, c) below the best kept so far, which leaves
// it a weight below e^-30 in the average. Notes e as the best when it is.
bool spread_worth_computing(double e, double c);

// Keeps the spread of recorded column k (1 … 1000), replacing what the column held.
void keep_solution_spread(int k, SolutionSpread spread);

// The spread kept for column k (unavailable when none was kept).
const SolutionSpread& solution_spread(int k);

// Multiplies every kept spread by the intensity scale `scale`: the variances of p(r), of the
// area and of the background level by scale² (that of Rg does not change).
void scale_solution_spreads(double scale);

// Forgets every kept spread and the best log evidence (a new run or test).
void clear_solution_spreads();

// Every kept spread (index = column) and the best log evidence noted, to set a search aside
// and take it up again (the model choice runs two searches).
std::vector<SolutionSpread> kept_solution_spreads(double& best_log_ev);
void restore_solution_spreads(const std::vector<SolutionSpread>& spreads, double best_log_ev);

// Variance of the value that the averaging interpolates at r from the solution's own points
// (0 at r = 0, points at i·dr, falling to 0 at (n_pr + 1)·dr, 0 beyond).
double interpolated_variance(const SolutionSpread& s, double r);
