// The intensity scale of the running analysis (see intensity_scale.h).
#include "intensity_scale.h"

#include "run_context.h"

IntensityScale& intensity_scale() { return current_run().part<IntensityScale>(); }

real given_log_alpha(real log_alpha) {
  if (log_alpha == kLogAlphaToEstimate) return kLogAlphaToEstimate;
  return log_alpha - intensity_scale().log_alpha_shift;
}
