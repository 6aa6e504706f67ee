// Choice of the interparticle model by the evidence. When no volume fraction is given (default
// solver, empty answer), the curve is analysed without the interparticle part and, unless its
// fit shows no low-q deficit, once more with the hard-sphere structure terms; those are kept
// when their search's best log evidence is higher by more than 10 (and its fit no worse).
// Volume fractions are dimensionless, q in 1/Å.
#pragma once

#include <string>

#include "interparticle_choice.h"
#include "search.h"
#include "state.h"

// The gate: the structure terms are tried when the Guinier analysis finds a low-q downturn, or
// when the data lie below the first search's fit at low q (low_q_residual_score below
// kLowQBelowFit, a one-sided test at 3 σ; low_q_residuals.h).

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
