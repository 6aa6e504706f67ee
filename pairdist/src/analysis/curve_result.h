// What the command line knows about one analysed curve: where it ran, how the
// run ended, and the key results with their spreads, as the summary lists them.
// Lengths in Å (q in 1/Å), intensities in the units of the data file.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data_range.h"
#include "interparticle_result.h"

// A result with its spread; NaN where the run did not give one.
struct Estimate {
  double value = std::nan("");
  double spread = std::nan("");
};

struct CurveResult {
  std::size_t index = 0;      // position of the curve in the full list of files
  std::string file;           // the curve as given on the command line
  std::string entry;          // the entry, when the file holds several curves
  std::string folder;         // its result folder
  std::string data_name;      // the copy of the curve inside the result folder
  std::string status;         // "ok", a stop word ("error" … "error5"), "read error", "input error"
  std::string message;        // what the status means, or the error text
  Estimate rg;                // radius of gyration [Å]
  Estimate i0;                // forward scattering I(0)
  Estimate dmax;              // maximum diameter [Å]
  double dmax_low = std::nan("");   // range of maximum diameters the evidence supports [Å]
  double dmax_high = std::nan("");  // (default solver; NaN when the run gave none)
  Estimate chi2;              // chi-square per point
  Estimate log_alpha;         // log(alpha), the regularisation weight
  Estimate evidence;          // log evidence at the maximum
  Estimate axial_ratio_prolate;  // axial ratio from p(r), prolate
  Estimate axial_ratio_oblate;   // axial ratio from p(r), oblate
  Estimate axial_ratio_prior;    // axial ratio of the ellipsoid prior (transform M)
  Estimate background;        // flat background level (spread not reported: NaN)
  Estimate volume_fraction;   // interparticle volume fraction
  Estimate good_parameters;   // number of good parameters
  double shannon_channels = std::nan("");  // number of Shannon channels
  std::string convergence;    // "OK", "almost OK", "NOT OK" or empty
  InterparticleResult interparticle;  // the interparticle model and how it was chosen
  std::optional<DataRange> data_range;  // Guinier analysis and qmin (default mode only)
  std::vector<std::string> warnings;  // things the user should look at
  std::vector<std::string> notes;     // what was done to the data (unit conversion …)
  double wall_seconds = 0.0;  // wall time of the curve, preparation to figures [s]
};

// Every estimate of a curve under its field name in results.json, in the order
// written there; the summary lists the first six.
struct NamedEstimate {
  const char* key;
  Estimate CurveResult::*member;
};
inline constexpr NamedEstimate kNamedEstimates[] = {
    {"rg", &CurveResult::rg},
    {"i0", &CurveResult::i0},
    {"dmax", &CurveResult::dmax},
    {"chi2_per_point", &CurveResult::chi2},
    {"log_alpha", &CurveResult::log_alpha},
    {"log_evidence", &CurveResult::evidence},
    {"axial_ratio_prolate", &CurveResult::axial_ratio_prolate},
    {"axial_ratio_oblate", &CurveResult::axial_ratio_oblate},
    {"axial_ratio_prior", &CurveResult::axial_ratio_prior},
    {"background", &CurveResult::background},
    {"volume_fraction", &CurveResult::volume_fraction},
    {"good_parameters", &CurveResult::good_parameters},
};

// Overall exit status of a set of curves: 2 when any curve had a read or input
// error, else 1 when any analysis stopped, else 0.
int exit_status_of(const std::vector<CurveResult>& curves);
