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
  double cov_area_level = 0.0;
  double var_rg = 0.0;         // Rg, Rg² = Σ r²p / 2Σ p with r(i) = i·dr
};

// vᵀ·C·v: the variance of the linear functional v·f of unknowns with covariance C.
double functional_variance(const Eigen::MatrixXd& covariance, const Eigen::VectorXd& v);

// The spread of a solution from the covariance of its unknowns (index 0 the background when
// first = 0, then p(1 … n_pr)) and its values p(1 … n_pr) (same indexing as covariance).
SolutionSpread spread_from_covariance(const Eigen::MatrixXd& covariance,
                                      const Eigen::VectorXd& f, int first, int n_pr, double dr);

// Covariance = Hessian⁻¹ (Cholesky); false when the Hessian is not positive definite or the
// inverse is not finite.
bool invert_hessian(const Eigen::MatrixXd& hessian, Eigen::MatrixXd& covariance);

// Keeps the spread of recorded column k (1 … 1000), replacing what the column held.
void keep_solution_spread(int k, SolutionSpread spread);

// The spread kept for column k (unavailable when none was kept).
const SolutionSpread& solution_spread(int k);

// Forgets every kept spread (a new run or test).
void clear_solution_spreads();

// Variance of the value that the averaging interpolates at r from the solution's own points
// (0 at r = 0, points at i·dr, falling to 0 at (n_pr + 1)·dr, 0 beyond).
double interpolated_variance(const SolutionSpread& s, double r);
