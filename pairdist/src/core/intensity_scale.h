// The intensity scale of the running analysis. The default mode analyses a curve on its own
// scale: I and sd divided by the largest |I| in use, from the conditioning of the data until
// the averaging multiplies the solutions back, so that its results do not depend on the unit
// of I and curves in very small or very large units stay well inside single precision. ln α
// of the curve analysed is ln α of the given curve plus log_alpha_shift. The classic mode
// keeps the data's units (factor 1, shift 0).
#pragma once

#include "state.h"

struct IntensityScale {
  real factor = 1.0f;           // given I = factor · I analysed
  real log_alpha_shift = 0.0f;  // ln α analysed − ln α given
};

// The scale of the running analysis.
IntensityScale& intensity_scale();

// ln α of the given curve for ln α of the curve analysed (kLogAlphaToEstimate kept).
real given_log_alpha(real log_alpha);
