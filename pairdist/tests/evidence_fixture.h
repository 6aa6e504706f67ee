// Test support for the evidence evaluation and the search: a scattering curve
// loaded straight into the analysis state (variances in place of standard
// deviations, as the search finds them), with the default settings of a run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "run_clock.h"
#include "state.h"

// Zero-fills the state and loads the curve `file` of the test data with the
// defaults of a run: 50 p(r) points, Debye kernel, smoothness prior, moments
// mode, no volume fraction, no background, recording on, ratio step skipped.
inline void load_curve(const std::string& file) {
  AnalysisState& s = state();
  std::memset(&s, 0, sizeof s);
  std::ifstream in(std::string(PAIRDIST_TEST_DATA) + "/" + file);
  ASSERT_TRUE(in) << file;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    real q = 0.0f;
    real i = 0.0f;
    real sd = 0.0f;
    if (!(fields >> q >> i >> sd)) continue;  // header lines
    ++n;
    ASSERT_LE(n, cap::kMaxData);
    s.data3.q[n] = q;
    s.data3.iq[n] = i;
    s.data3.sd[n] = sd * sd;
  }
  s.data4.n_data = n;
  s.data3.n_pr = 50;
  s.data15.transform = 'D';
  s.cputime.prior_mode = 'O';
  s.cputime.max_seconds = 90000.0f;
  s.cputime.clock_start = clock_ms();
  s.data8.ratio_mode = 'M';
  s.data8.nfit = 2;
  s.data5.axratio = 1.0f;
  s.data11.iter_limit = 8000000;
  s.screen.background = 'N';
  s.data3.n_sol = 1;
  s.data16.skip_ratio_update = 1;
}

// A run's settings for a fitted volume fraction: the interparticle unknowns
// are as many as the p(r) points.
inline void with_volume_fraction(real eta_est, int nfit) {
  AnalysisState& s = state();
  s.data6.eta_est = eta_est;
  s.data8.nfit = nfit;
  s.data1.n_extra = s.data3.n_pr;
}
