// Converged regularised solution of one trial, in double precision: the fixed point of the
// relaxed sweeps solved directly instead of approached sweep by sweep. For each unknown k
//   Σ_j b(k, j)·f(j) + (α/W(k))·(f(k) − m(k)) = v(k),
// with the prior m a linear map of f (the neighbour average with its end rules, or the
// ellipsoid shape rescaled to Σ|f|) and W(k) = |m(k)| + 1e-10 taken from the previous step.
// The background f(0), when fitted, is one more unknown with no regulariser. Interparticle
// unknowns n_pr + 1 … M (M = n_pr + n_extra) follow the sweeps' rules: the excluded-volume
// half keeps its fixed prior with W = 1e-4, the structure half has the neighbour average
// (zero at r ≤ 0.6·d) with the negative weights −mean or −0.1·mean. Unknowns are indexed
// 0 … M as in the sweeps; the vectors and matrices here hold first … M only.

#pragma once

#include <Eigen/Dense>
#include <vector>

// Settings of one fixed-point solve.
struct FixedPointProblem {
  int first;          // first solved unknown: 0 with background, else 1
  int n_pr;           // p(r) points (unknowns 1 … n_pr); M = n_pr (no interparticle part)
  double alpha;       // regularisation weight α (> 0)
  char prior_mode;    // 'O' smoothness (neighbour average) or 'M' ellipsoid shape
  bool positive;      // positivity: non-positive p(r) values are reflected, W = |m| + 1e-10
  bool cosine_end;    // smoothness prior with m(1) = f(2) instead of f(2)/2
  double tolerance;   // settled when max|Δf| ≤ tolerance·max|f| over the p(r) points
  int max_steps;      // bound on the fixed-point steps
  int n_extra = 0;    // interparticle unknowns: 0 or n_pr
  int nfit = 0;       // fitted hyperparameters (2: the structure half's prior is zero)
  bool r_squared_prior = false;  // smoothness of p(r)/r² instead of p(r) (small_r_prior.h)
  bool bound_at_zero = false;    // hold p(r) points that the data pull below zero at zero
};

// Work and results of the fixed-point solve; sized n = M − first + 1 (index i ↔ unknown
// first + i). After a settled solve `system` holds the fixed-point matrix of the last step:
// f solves system·f = rhs.
struct FixedPointWork {
  Eigen::MatrixXd b;            // in: normal matrix b(j, k) of the solved unknowns
  Eigen::VectorXd v;            // in: projected data v(k)
  Eigen::VectorXd shape;        // in, 'M' only: ellipsoid prior shape s(k) (p(r) block)
  Eigen::VectorXd extra_prior;  // in, n_extra > 0: fixed prior of the excluded-volume half
                                // (n_extra/2 values)
  Eigen::VectorXd smooth_part;  // in, structure half: 1 where r > 0.6·d (neighbour average)
  Eigen::VectorXd weight_part;  // in, structure half: W = −weight_part·mean (0.1 or 1)
  Eigen::VectorXd f;            // in: start; out: the solution
  Eigen::VectorXd m;            // out: the prior at the solution
  Eigen::VectorXd w;            // out: the weights W used in the last step
  Eigen::MatrixXd prior_map;    // out: P of the last step, m = P·f + prior_const
  Eigen::VectorXd prior_const;  // out: the fixed part of m (the excluded-volume half)
  Eigen::MatrixXd system;       // out: diag(W)·b + α·(I − P), rows of the p(r) block scaled
  Eigen::VectorXd rhs;          // out: diag(W)·v
  Eigen::PartialPivLU<Eigen::MatrixXd> lu;  // factorisation of `system` (no interparticle
                                            // unknowns; with them the blocks below)
  // With interparticle unknowns: the rows that stay from step to step (background and
  // interparticle), factorised once while their weights stay.
  bool fixed_ready = false;
  Eigen::VectorXd fixed_weights;                  // their weights when factorised
  Eigen::PartialPivLU<Eigen::MatrixXd> fixed_lu;  // their block D
  Eigen::MatrixXd fixed_coupling;                 // C: their rows, p(r) columns
  Eigen::MatrixXd fixed_response;                 // D⁻¹·C
  Eigen::MatrixXd fixed_b;                        // b_VK: p(r) rows, their columns
  Eigen::MatrixXd fixed_reach;                    // Z = b_VK·D⁻¹·C
  int steps = 0;                // fixed-point steps taken
  bool settled = false;         // true when the relative change fell below the tolerance
  // out: 1 for the p(r) points held at zero (the positivity bound active), else 0
  std::vector<char> at_zero;
};

// Solves the fixed point from the start in work.f. Each step reflects non-positive p(r)
// values (positivity on), builds m = P·f and W = |m| + 1e-10 from the current f, solves the
// linear system for f̂ and relaxes f := ½·f + ½·f̂ (the background takes f̂); the next state
// mixes this one with the last five (Anderson). Settles when the relaxation no longer changes
// f (f is then the last f̂, m = P·f + c and W the weights it was solved with).
// Where the data pull p(r) values below zero, the reflected state stops moving while the
// reflected values are held at it. With `bound_at_zero` those points are then held at zero
// (their rows say f(k) = 0), already once the same points were reflected three steps in a
// row and the state moves by less than 1e-3 of max|f|, and the steps go on to the fixed point
// of the bounded problem; a bounded point whose own row would give it more than 1e-4 of max|f|
// is let go again (at most four rounds). Without it, when the rounds are spent, or when the
// bounded steps do not settle, the first held state is the result (f, m, W and system its
// own), which the stationarity check does not accept. Stops unsettled after max_steps, or
// after 10 steps in a row that shrink neither measure (reflections of negative values can
// wander). Returns work.settled.
bool solve_fixed_point(const FixedPointProblem& problem, FixedPointWork& work);

// Regulariser value and gradient cosine of a solution, in double precision.
struct SolutionMeasures {
  double S;      // Σ s(k), s(k) = −(f(k) − m(k))²/W(k)
  double check;  // cosine between ∇χ² = 2·(b·f − v) and ∇S = −2·(f − m)/W
  double ss;     // Σ ∇S(k)²
  double cc;     // Σ ∇χ²(k)²
};

// Measures over the solved unknowns for f, m, W of equal length n and b, v of order n. The
// check leaves out the points held at zero (at_zero, empty for none): at the bound their
// gradients need not be parallel.
SolutionMeasures solution_measures(const Eigen::MatrixXd& b, const Eigen::VectorXd& v,
                                   const Eigen::VectorXd& f, const Eigen::VectorXd& m,
                                   const Eigen::VectorXd& w,
                                   const std::vector<char>& at_zero = {});

// Hessian of χ²/2 + α·Σ(f − P·f)²/W (minus the exponent α·S − χ²/2 of the evidence) at the
// last solution of solve_fixed_point, W held fixed: b + 2α·(I − P)ᵀ·diag(1/W)·(I − P) over
// the solved unknowns; the background row of I − P is zero. Needs W ≠ 0 (the structure
// half's negative weights make it indefinite).
Eigen::MatrixXd objective_hessian(const FixedPointProblem& problem, const FixedPointWork& work);
