// Analysis state of pairdist: the named blocks through which every
// routine of one analysis communicates, zero-filled when the analysis starts.
// Units: q in 1/Å (or 1/nm, as the data), r and d_max in the inverse unit of q.
// Index conventions follow the method: q(1) is the first data point (slot 0 unused),
// r(0) is the grid origin, f(0) is the background coefficient.
#pragma once

#include <cstdint>

using real = float;

// All fixed capacities in one place.
namespace cap {
constexpr int kMaxData = 1000;        // data points q(1 … 1000)
constexpr int kMaxUnknown = 1000;     // unknowns f(0 … 1000), r(0 … 1000)
constexpr int kFSize = 2002;          // f(0 … 2001): solution, then variances from f(1001)
constexpr int kMaxSolutions = 1000;   // solution columns k = 1 … 1000
constexpr int kSolutionRows = 1001;   // rows 0 … 1000 of each solution column
constexpr int kFirstParamRow = 987;   // parameter rows 987 … 999 of each column
// p(r) points the dialogue accepts. The common grid of the averaging has
// 4·trunc(0.6·n_pr) solution rows, which must end below the parameter rows at
// 987: 411 is the largest n_pr for which it does.
constexpr int kMaxPr = 411;
constexpr int kLineDim = 50;          // line-search vectors of the minimiser
constexpr int kMatrixRows = 1000;     // rows of the driver's work matrices
constexpr int kMatrixCols = 1001;     // columns of `a` and `adec`
}  // namespace cap

// Parameter rows of a solution column.
namespace row {
constexpr int kOblateRatio = 987;   // axial ratio for an oblate shape from p(r)
constexpr int kGoodParams = 988;    // number of good parameters
constexpr int kAxratio = 989;       // axial ratio
constexpr int kOne = 990;           // the constant 1.0
constexpr int kRg = 991;            // radius of gyration
constexpr int kExclRatio = 992;     // minus the excluded-volume integral ratio
constexpr int kNegLogEv = 993;      // minus log evidence
constexpr int kRegS = 994;          // regulariser value S
constexpr int kProlateRatio = 995;  // axial ratio for a prolate shape from p(r)
constexpr int kCheck = 996;         // convergence measure `check`
constexpr int kLnAlpha = 997;       // ln(alpha)
constexpr int kChi2 = 998;          // chi-square per point
constexpr int kDmax = 999;          // maximum diameter
}  // namespace row

struct Data1 {
  int n_extra;     // extra (interparticle) unknowns after the p(r) points
  real d_max;      // current maximum diameter; after averaging the weighted mean
  real eta;        // current volume fraction (1e-8 when not fitted)
  real d_trial;    // trial maximum diameter from the hyperparameter vector
  int extra_step;  // step factor of the extended r grid (3)
  int n_added;     // points appended at the high-q end for S(q) -> 1
};

struct Data2 {
  real chi2_red;  // chi-square per data point of the last solution
  real spare;     // not used
  int n_half;     // half of n_extra when the structure block is active
  real log_det;   // log-determinant term of the last evidence
};

// Data, grid and solution table. 1-based arrays keep slot 0 unused.
struct Data3 {
  real q[cap::kMaxData + 1];   // q(1 … 1000) scattering vectors in use
  real sd[cap::kMaxData + 1];  // sd(1 … 1000); variances after conditioning
  real iq[cap::kMaxData + 1];  // iq(1 … 1000) intensities
  real r[cap::kMaxUnknown + 1];  // r(0 … 1000) r grid; after averaging the common grid
  int n_pr;                      // p(r) points; after averaging the common-grid size
  real log_ev[cap::kMaxSolutions + 1];  // log_ev(1 … 1000); normalised weights after averaging
  // solutions[k][i] = T(i, k): column k = 1 … 1000, row i = 0 … 1000 (column 0 unused)
  real solutions[cap::kMaxSolutions + 1][cap::kSolutionRows];
  int n_sol;                           // next column to fill; 0 = nothing recorded
  real reg_weight[cap::kMaxUnknown + 1];  // reg_weight(0 … 1000) per-unknown weights
  // solution_eta(1 … 1000): the volume fraction of each recorded solution
  real solution_eta[cap::kMaxSolutions + 1];
};

struct Data4 {
  int n_data;  // data points in use, appended points included
};

struct Data5 {
  real axratio;      // current axial ratio
  real axratio_old;  // axial ratio before the last moment update
};

// The starting log(alpha) that means "estimate it".
constexpr real kLogAlphaToEstimate = -100.0f;

struct Data6 {
  real log_alpha_est;  // starting log(alpha); kLogAlphaToEstimate = to be estimated
  real dmax_est;       // starting maximum diameter
  real eta_est;        // starting volume fraction; exactly 0.0 = no interparticle part
};

struct Data7 {
  // During the search: f(0) background, f(1 … n_pr) p(r), then extra unknowns;
  // f(1001) background switch (0.0 none, 10.0 fitted). After averaging: f(0 … 2n)
  // mean solution on the common grid, f(1001 … 1001+2n) its variances.
  real f[cap::kFSize];
};

struct Data8 {
  int nfit;         // hyperparameters varied by the minimiser (2, 3 or 4)
  int n_err;        // extra solutions for the error estimate
  char ratio_mode;  // 'E' evidence, 'M' moments, 'N' none
  char error_calc;  // 'Y' extra solutions computed, 'N' not
};

struct Data9 {
  int maxit_steps;  // outer iteration count of the minimiser
};

struct Data10 {
  real conv_threshold;  // convergence threshold on check
  real check;           // cosine between the chi-square and regulariser gradients
};

struct Data11 {
  int iter_total;  // inner iterations used so far
  int iter_limit;  // limit on iter_total: 8000000
};

struct Data15 {
  char transform;  // 'D' Debye, 'B' Bessel, 'C' cosine, 'S' size, 'K', 'N' negative Debye
};

struct Data16 {
  real best_hyper[4];     // last hyperparameter vector with minus log evidence < 1e6
  real best_neg_ev;       // its minus log evidence
  int skip_ratio_update;  // 1 skips the axial-ratio step of the evidence evaluation
};

struct Data25 {
  real c_smear;      // slit-smearing width; 0.0 = no smearing
  real smear_power;  // smearing profile code, 2.0 or 6.0
};

struct Back {
  real back;  // estimated flat background level; 0.0 when none was fitted
};

struct Test {
  int test;  // 0 no diameter given, 1 diameter given, 2 search started
};

struct Screen {
  char plot_size;   // screen plot size 'S' or 'L'
  char background;  // the background answer 'Y' or 'N'
};

struct CpuTime {
  std::int32_t clock_start;  // system clock count at start, milliseconds
  real max_seconds;          // elapsed-time limit in seconds
  char prior_mode;           // 'O' smoothness, 'M' ellipsoid, 'Q' ellipsoid + entropy
};

struct F1com {
  real line_origin[cap::kLineDim];  // origin of the current line search
  real line_dir[cap::kLineDim];     // direction of the current line search
  int line_n;                       // dimension of the current line search
};

// Work matrices of the driver, column by column with 1000 rows:
// element (i, j) of data point i = 1 … 1000, column j at m[j][i - 1].
struct WorkMatrices {
  real a[cap::kMatrixCols][cap::kMatrixRows];     // averaged solution -> smeared I
  real adec[cap::kMatrixCols][cap::kMatrixRows];  // the same without smearing
  real ft[cap::kMatrixRows][cap::kMatrixRows];    // work matrix for the transformation
  real smear[cap::kMatrixRows][cap::kMatrixRows]; // work matrix for the transformation
};

// Every block a search reads or writes: all of the state but the driver's work matrices,
// which only the averaging fills afterwards (a search can be saved and restored as one).
struct SearchBlocks {
  Data1 data1;
  Data2 data2;
  Data3 data3;
  Data4 data4;
  Data5 data5;
  Data6 data6;
  Data7 data7;
  Data8 data8;
  Data9 data9;
  Data10 data10;
  Data11 data11;
  Data15 data15;
  Data16 data16;
  Data25 data25;
  Back back;
  Test test;
  Screen screen;
  CpuTime cputime;
  F1com f1com;
};

struct AnalysisState : SearchBlocks {
  WorkMatrices work;
};

// The state of the running analysis (see run_context.h), zero-filled when it starts.
AnalysisState& state();

// Ends the run (status 3, one message line) when an index that input
// can influence leaves its capacity: nothing is ever written past an array.
[[noreturn]] void capacity_exceeded(const char* what, int index, int low, int high);

// `index` when low <= index <= high; otherwise the run ends.
inline int checked_index(int index, int low, int high, const char* what) {
  if (index < low || index > high) capacity_exceeded(what, index, low, high);
  return index;
}
