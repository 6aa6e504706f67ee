// Which interparticle model the run fits (see interparticle_model.h).
#include "interparticle_model.h"

#include "run_options.h"

bool hard_sphere_product_model(const AnalysisState& s) {
  const char t = s.data15.transform;
  return s.data6.eta_est != 0.0f && run_options().solver == SolverMode::converged &&
         (t == 'D' || t == 'N') && s.cputime.prior_mode == 'O';
}
