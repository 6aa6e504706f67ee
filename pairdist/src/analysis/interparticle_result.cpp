// Reading the interparticle-model line of parameters.d (see interparticle_result.h).
#include "interparticle_result.h"

#include <cstdlib>

namespace {

constexpr const char* kLabel = "Interparticle model: ";

// The number after `key` in `text`, or NaN.
double number_after(const std::string& text, const std::string& key) {
  // Only the first occurrence of key counts; strtod skips the blanks after it, and when no digits
  // follow, end stays at start and the result is NaN, e.g. "; volume fraction 0.12 +- 0.03" gives
  // 0.12.
  const auto at = text.find(key);
  if (at == std::string::npos) return std::nan("");
  const char* start = text.c_str() + at + key.size();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? std::nan("") : v;
}

nlohmann::ordered_json number_json(double v) {
  return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

double number_from_json(const nlohmann::ordered_json& j, const char* key) {
  return j.contains(key) && j[key].is_number() ? j[key].get<double>() : std::nan("");
}

}  // namespace

InterparticleResult parse_interparticle_line(const std::string& line) {
  InterparticleResult r;
  const auto at = line.find(kLabel);
  if (at == std::string::npos) return r;
  // Keeps the text from the label on, so anything before it, such as a leading blank, is dropped;
  // trailing blanks and carriage returns go as well.
  std::string text = line.substr(at);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  r.line = text;
  const std::string rest = text.substr(std::string(kLabel).size());
  // The model is hard-sphere only when the text after the label begins with "hard-sphere"; any
  // other text means none.
  r.model = rest.rfind("hard-sphere", 0) == 0 ? "hard-sphere" : "none";
  // The evidence phrases are tested first, so a line that holds both an evidence phrase and "not
  // tried" counts as chosen by the evidence.
  if (rest.find("by evidence") != std::string::npos ||
      rest.find("search did not finish") != std::string::npos) {
    r.chosen_by = "evidence";
  } else if (rest.find("not tried") != std::string::npos) {
    r.chosen_by = "not needed";
  } else {
    r.chosen_by = "given";
  }
  r.volume_fraction = number_after(rest, "; volume fraction ");
  r.volume_fraction_spread = number_after(rest, "+- ");
  // With no model the volume fraction and its spread are both zero, whatever numbers the line
  // held.
  if (r.model == "none") {
    r.volume_fraction = 0.0;
    r.volume_fraction_spread = 0.0;
  }
  r.log_evidence_with = number_after(rest, "log evidence with ");
  // Reads the number after the first "without " in the text.
  r.log_evidence_without = number_after(rest, "without ");
  return r;
}

nlohmann::ordered_json interparticle_json(const InterparticleResult& r) {
  // An empty model means no interparticle line was found, so results.json holds null for it.
  if (r.model.empty()) return nullptr;
  nlohmann::ordered_json j;
  j["model"] = r.model;
  j["chosen_by"] = r.chosen_by;
  j["volume_fraction"] = {{"value", number_json(r.volume_fraction)},
                          {"spread", number_json(r.volume_fraction_spread)}};
  j["log_evidence_with"] = number_json(r.log_evidence_with);
  j["log_evidence_without"] = number_json(r.log_evidence_without);
  j["line"] = r.line;
  return j;
}

InterparticleResult interparticle_from_json(const nlohmann::ordered_json& j) {
  InterparticleResult r;
  // A value that is not an object gives an empty model and NaN numbers, and interparticle_json
  // turns that into null again.
  if (!j.is_object()) return r;
  r.model = j.value("model", "");
  r.chosen_by = j.value("chosen_by", "");
  if (j.contains("volume_fraction") && j["volume_fraction"].is_object()) {
    r.volume_fraction = number_from_json(j["volume_fraction"], "value");
    r.volume_fraction_spread = number_from_json(j["volume_fraction"], "spread");
  }
  r.log_evidence_with = number_from_json(j, "log_evidence_with");
  r.log_evidence_without = number_from_json(j, "log_evidence_without");
  r.line = j.value("line", "");
  return r;
}
