// What the run knows about its interparticle model: whether the evidence chooses it
// (offered by the dialogue when no volume fraction is given), and what the model
// choice of the search found (model_choice.h). Volume fractions are dimensionless.
#pragma once

#include "state.h"

// What the run knows about its interparticle model.
struct InterparticleChoice {
  bool automatic = false;    // no volume fraction given: the evidence chooses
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
  bool upturn_below_qmin = false;  // the upturn lies below a given qmin, among the points cut
};

// The choice of the running analysis (filled by the dialogue and the search).
InterparticleChoice& interparticle_choice();

// Dialogue, after the last question: with an empty volume-fraction answer, the converged
// solver and the p(r) transformations (D, N) with the smoothness prior, the evidence chooses
// (between the particle alone and its intensity times the hard-sphere structure factor).
void offer_interparticle_choice(bool volume_fraction_empty);
