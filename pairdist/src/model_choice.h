// Choice of the interparticle model by the evidence. When no volume fraction is given (default
// solver, empty answer), the curve is analysed without the interparticle part and, unless its
// fit shows no low-q deficit, once more with the hard-sphere structure terms; those are kept
// when their search's best log evidence is higher by more than 10 (and its fit no worse).
// Volume fractions are dimensionless, q in 1/Å.
#pragma once

#include <string>

#include "search.h"
#include "state.h"

// What the run knows about its interparticle model.
struct InterparticleChoice {
  bool automatic = false;    // no volume fraction given: the evidence chooses
  int n_added = 0;           // S(q)->1 points the trial with a structure factor appends
  bool tried = false;        // the search with the structure terms ran
  bool chosen = false;       // the structure terms are part of the results
  real eta_start = 0.0f;     // start volume fraction of that search
  double log_ev_without = 0.0;  // best log evidence of each search (valid when run)
  double log_ev_with = 0.0;
  bool with_failed = false;  // the search with the structure terms could not finish, or its
                             // best solution fits worse than the particle alone
  double low_q_score = 0.0;  // combined normal score of the low-q residuals (< 0: data below)
  int low_q_points = 0;      // points it was taken over
  bool downturn = false;     // the Guinier analysis found a low-q downturn
  bool upturn = false;       // it found a low-q upturn (aggregation), which repulsion cannot make
};

// The choice of the running analysis (filled by the dialogue and the search).
InterparticleChoice& interparticle_choice();

// Dialogue, after the last question: with an empty volume-fraction answer, the converged
// solver and the p(r) transformations (D, N) with the smoothness prior, the evidence chooses;
// n_added is the count of S(q)->1 points the data input found.
void offer_interparticle_choice(bool volume_fraction_empty, int n_added);

// The gate: the structure terms are tried when the Guinier analysis finds a low-q downturn, or
// when the data lie below the first search's fit at low q (low_q_residual_score below
// kLowQBelowFit, a one-sided test at 3 σ; result_warnings.h).

// Start volume fraction whose Percus–Yevick S(0) = (1 − η)⁴/(1 + 2η)² equals s0 (0 < s0 < 1),
// limited to 0.01 … 0.3.
real hard_sphere_eta_for_s0(double s0);

// The hyperparameter search, with the model choice when it is automatic (see above).
SearchStatus search_with_model_choice(SearchResult& result);

// What a warning about data below the fit at low q (repulsion) advises, given the model the
// run chose: the evidence's verdict when the hard-sphere model was tried, else how to try it.
std::string repulsion_advice();

// The line that states the model and how it was chosen ("Interparticle model: ..."), for the
// screen and the summary file; `eta` and `eta_spread` are the reported volume fraction.
std::string interparticle_line(real eta, real eta_spread);
