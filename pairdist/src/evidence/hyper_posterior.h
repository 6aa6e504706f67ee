// Posterior of the hyperparameters (maximum diameter, ln α, axial ratio or volume fraction) in
// the Laplace approximation, from the recorded solutions and their evidence weights. The
// search samples the hyperparameters densely near the optimum and sparsely around it, so the
// weighted spread of the discrete sample counts the close solutions many times over and
// understates the width of the evidence; a quadratic fit of ln(weight) over the
// hyperparameters gives the width of the evidence itself. The spread of any per-solution value
// X then follows from its gradient over the hyperparameters: var X = gᵀ·C·g, C the
// hyperparameter covariance. Where the evidence is one-sided (a maximum diameter: steep below,
// nearly flat above) a quadratic misstates it; the interval that the evidence supports is then
// read from the recorded solutions directly.
#pragma once

#include <Eigen/Dense>
#include <vector>

// The fitted posterior of the hyperparameters.
class HyperPosterior {
 public:
  HyperPosterior() = default;  // not valid
  // Fits ln w(k) over the hyperparameters coords[k] (one row per solution, one column per
  // hyperparameter; columns that do not vary are left out) with a quadratic, using the
  // solutions whose weight is within e^-10 of the largest. valid() tells whether the fit
  // has enough solutions and a negative definite curvature.
  HyperPosterior(const Eigen::MatrixXd& coords, const std::vector<double>& weights);

  bool valid() const { return valid_; }

  // Hyperparameter columns given (varying or not).
  int dimension() const { return columns_; }

  // Variance of hyperparameter column c (0 when it does not vary).
  double variance(int c) const;

  // Variance of a value with samples values[k] (same solutions as the fit), through the
  // gradient of its quadratic fit at the centre.
  double propagated_variance(const std::vector<double>& values) const;

 private:
  Eigen::MatrixXd basis(const Eigen::MatrixXd& x) const;

  bool valid_ = false;
  int columns_ = 0;
  std::vector<int> used_;        // solutions in the fit
  std::vector<int> varying_;     // hyperparameter columns that vary
  Eigen::VectorXd centre_;       // hyperparameters of the heaviest solution
  Eigen::VectorXd scale_;        // spread of each varying column over the fitted solutions
  Eigen::MatrixXd cov_;          // covariance in scaled coordinates
  Eigen::VectorXd row_weight_;   // √(w/w_max) of each fitted solution
  Eigen::MatrixXd design_;       // quadratic basis at the fitted solutions
  Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> solver_;
};

// The range of one hyperparameter x over which the log evidence stays within `drop` of its
// largest value, from recorded solutions (x[k], log_w[k]); other hyperparameters free. Each
// edge lies between the outermost solution within the drop and a solution beyond it: the log
// evidence is taken as linear between them, and since a solution's log evidence is at most
// the best over the other hyperparameters at its x, the edge is the farthest such crossing.
// An edge without a solution beyond it is open and stays at the outermost solution inside.
struct EvidenceInterval {
  bool valid = false;       // false: no solution with a finite log evidence
  double best = 0.0;        // x of the most probable solution
  double low = 0.0;
  double high = 0.0;
  bool low_open = false;
  bool high_open = false;
};
EvidenceInterval evidence_interval(const std::vector<double>& x, const std::vector<double>& log_w,
                                   double drop);

// Slope of values[k] over column c of coords[k] (one row per solution) by a least-squares fit
// linear in every column, each solution weighted by its weight, over the solutions within
// e^-10 of the heaviest. 0 when they do not determine it: too few solutions, or column c
// spanning less than min_span over them (a slope over a short lever is mostly noise).
double weighted_slope(const Eigen::MatrixXd& coords, const std::vector<double>& weights,
                      const std::vector<double>& values, int c, double min_span);
