// The interparticle model of an analysed curve, read from the "Interparticle model:" line of
// its parameters.d: which model the results hold (hard-sphere structure terms or none), how it
// was chosen (by the evidence, given by the user, or the second analysis not needed), the
// volume fraction with its spread and the best log evidence of each analysis that ran.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

struct InterparticleResult {
  std::string model;        // "hard-sphere", "none", or empty when the run reported nothing
  std::string chosen_by;    // "evidence", "given", "not needed" (no low-q deficit)
  double volume_fraction = std::nan("");
  double volume_fraction_spread = std::nan("");
  double log_evidence_with = std::nan("");     // best log evidence with the structure terms
  double log_evidence_without = std::nan("");  // and without
  std::string line;         // the line as the run wrote it
};

// Parses the line (with or without its leading blank); an empty result for other lines.
InterparticleResult parse_interparticle_line(const std::string& line);

// results.json `interparticle` and the summary rows (NaN as null), and back.
nlohmann::ordered_json interparticle_json(const InterparticleResult& r);
InterparticleResult interparticle_from_json(const nlohmann::ordered_json& j);
