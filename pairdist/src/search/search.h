// Hyperparameter search: from the dialogue answers builds the trial vector
// `hyper` (maximum diameter, ln α, and the volume fraction and axial ratio when
// they are fitted) and its search directions, finds a starting ln α when none
// was given, and minimises minus the log evidence with the direction-set
// minimiser, printing the iteration table. Every evaluation is recorded as a
// solution for the error estimate that follows.
#pragma once

#include <optional>
#include <string>

#include "failure_figures.h"
#include "state.h"

// What the search leaves for the error estimate.
struct SearchResult {
  real hyper[4];     // the minimum; components beyond nfit are 0
  int d_position;    // 1-based position of the maximum diameter in hyper
  int alpha_position;  // 1-based position of ln α in hyper (= nfit)
  int n_search;      // solutions recorded by the search (n_sol − 1 at its end)
  int iterations;    // outer iterations of the minimiser
};

enum class SearchStatus {
  kDone,             // hyper holds the minimum
  kBudgetExhausted,  // the run must stop: failure figures and budget_stop_line()
  kNoUsableAlpha,    // the run must stop: failure figures and "error5"
};

// What the starting trial is built from.
struct TrialLayout {
  int nfit;                    // hyperparameters varied (after the volume fraction check)
  real dmax_est;               // starting maximum diameter
  real eta_est;                // starting volume fraction; 0.0 = not fitted
  real axratio;                // starting axial ratio
  real log_alpha_est;          // starting ln α (-100.0 until estimated)
  real dmax_step_factor;       // 1.0, or 1e-7 for a fixed diameter
  real log_alpha_step_factor;  // 1.0, or 0.0 for a fixed ln α
};

// Fills the starting vector hyper (unused components 0) and the 4 × 4 search
// directions (column by column, scaled coordinate axes) for the layout of
// nfit: 4 (η, d, ratio, ln α); 3 with η (η, d, ln α); 3 without (d, ratio,
// ln α); 2 (d, ln α). Returns the 0-based position of the axial ratio in
// hyper, or −1 when the layout holds none.
int initial_trial(const TrialLayout& layout, real hyper[4], real directions[16]);

// Runs the search on the conditioned data with the dialogue's settings.
SearchStatus hyperparameter_search(SearchResult& result);

// The iteration-table header: backg or eta in the seventh column, by the
// background answer.
std::string iteration_table_header();

// The stop of a search that could not finish ("error4" with the budget line, or "error5");
// nothing after kDone.
std::optional<RunStop> search_stop(SearchStatus status);
