// The run's interparticle model choice and its offer by the dialogue (see
// interparticle_choice.h).
#include "interparticle_choice.h"

#include "run_context.h"
#include "run_options.h"

InterparticleChoice& interparticle_choice() { return current_run().part<InterparticleChoice>(); }

void offer_interparticle_choice(bool volume_fraction_empty) {
  const AnalysisState& s = state();
  InterparticleChoice& c = interparticle_choice();
  c = InterparticleChoice{};
  const char t = s.data15.transform;
  c.automatic = volume_fraction_empty && run_options().solver == SolverMode::converged &&
                (t == 'D' || t == 'N') && s.cputime.prior_mode == 'O';
}
