// results.json writer. Lengths in Å, q in 1/Å, intensities and p(r) in the
// units the curve implies; NaN (a value the run could not report) as null.
#include "results_json.h"

#include <cmath>
#include <fstream>

#include "data_range_json.h"
#include "result_format.h"
#include "valid_text.h"
#include "version.h"

// NaN becomes null; estimate_from_json leaves a null or missing field at its NaN default, so the
// pair round-trips.
Json estimate_json(const Estimate& e) {
  Json j;
  j["value"] = std::isfinite(e.value) ? Json(e.value) : Json(nullptr);
  j["spread"] = std::isfinite(e.spread) ? Json(e.spread) : Json(nullptr);
  return j;
}

Estimate estimate_from_json(const Json& j) {
  Estimate e;
  if (j.contains("value") && j["value"].is_number()) e.value = j["value"].get<double>();
  if (j.contains("spread") && j["spread"].is_number()) e.spread = j["spread"].get<double>();
  return e;
}

namespace {

Json numbers(const std::vector<double>& values) {
  Json array = Json::array();
  for (double v : values) array.push_back(std::isfinite(v) ? Json(v) : Json(nullptr));
  return array;
}

// An unset start value is null, a set one is its value with its fixed flag.
Json start_value_json(const std::optional<StartValue>& v) {
  if (!v) return nullptr;
  return Json{{"value", v->value}, {"fixed", v->fixed}};
}

Json answers_json(const AnalysisOptions& given, const std::vector<std::string>& lines,
                  bool classic) {
  // The answers are recorded after with_dialogue_limits, so they show the limits in effect rather
  // than the bare options.
  const AnalysisOptions o = with_dialogue_limits(given);
  Json j;
  // An automatic qmin is null, so a number here always means the user gave it.
  j["qmin"] = o.qmin_automatic ? Json(nullptr) : Json(o.qmin);
  j["qmax"] = o.qmax;
  j["dmax"] = start_value_json(o.dmax);
  // An unset volume fraction is the string "auto", so this field holds either a number or that
  // string.
  j["volume_fraction"] = o.volume_fraction ? Json(*o.volume_fraction) : Json("auto");
  j["log_alpha"] = start_value_json(o.log_alpha);
  j["smear"] = o.smear;
  j["axial_ratio"] = start_value_json(o.axial_ratio);
  // Single-letter choices are written as one-character strings.
  j["fit_ratio"] = std::string(1, o.fit_ratio);
  j["points"] = o.points;
  j["extra"] = o.extra;
  j["errors_computed"] = computes_errors(o);
  j["transform"] = std::string(1, o.transform);
  j["background"] = o.background;
  j["plot_size"] = std::string(1, o.plot_size);
  j["solver"] = classic ? "classic" : "default";
  j["answers_file"] = lines;
  return j;
}

}  // namespace

Json results_document(const CurveResult& r, const RunCurves& c, const AnalysisOptions& options,
                      const std::vector<std::string>& answers, bool classic) {
  Json j;
  j["program"] = "pairdist";
  j["version"] = pairdist_version();
  j["format_version"] = kResultFormatVersion;
  j["file"] = r.file;
  j["entry"] = r.entry;
  j["data_file"] = r.data_name;
  j["status"] = r.status;
  j["message"] = r.message;
  j["units"] = {{"q", "1/Å"}, {"r", "Å"}, {"lengths", "Å"},
                {"intensity", "as in the curve"}, {"p", "arbitrary (intensity · Å⁻¹)"},
                {"wall_time_s", "s"}};
  j["answers"] = answers_json(options, answers, classic);

  Json p;
  // The parameters follow kNamedEstimates in keys and order, so an estimate added to that table
  // appears here with no other change.
  for (const NamedEstimate& e : kNamedEstimates) p[e.key] = estimate_json(r.*e.member);
  p["dmax_low"] = std::isfinite(r.dmax_low) ? Json(r.dmax_low) : Json(nullptr);
  p["dmax_high"] = std::isfinite(r.dmax_high) ? Json(r.dmax_high) : Json(nullptr);
  p["shannon_channels"] = std::isfinite(r.shannon_channels) ? Json(r.shannon_channels)
                                                            : Json(nullptr);
  p["convergence"] = r.convergence;
  j["parameters"] = p;
  j["interparticle"] = interparticle_json(r.interparticle);
  // Without a data range the guinier and data_range keys are left out entirely rather than set to
  // null.
  if (r.data_range) {
    j["guinier"] = guinier_json(*r.data_range);
    j["data_range"] = data_range_json(*r.data_range);
  }

  // The curves are read only for status "ok"; for any other status the pr, fit and data_used keys
  // are absent, so `c` may be empty then.
  if (r.status == "ok") {
    j["pr"] = {{"r", numbers(c.r)}, {"p", numbers(c.p)}, {"error", numbers(c.p_error)}};
    j["fit"] = {{"q", numbers(c.fit_q)},
                {"unsmeared", numbers(c.fit_unsmeared)},
                {"smeared", numbers(c.fit_smeared)}};
    j["data_used"] = {{"q", numbers(c.q)},
                      {"intensity", numbers(c.intensity)},
                      {"sd", numbers(c.sd)},
                      {"fit", numbers(c.fit_at_data)}};
  }
  j["warnings"] = r.warnings;
  j["notes"] = r.notes;
  j["wall_time_s"] = r.wall_seconds;
  return valid_utf8(j);
}

bool write_results_json(const std::string& folder, const Json& document) {
  // Binary mode writes '\n' unchanged on every platform, and dump(2) indents by two spaces.
  std::ofstream out(folder + "/results.json", std::ios::binary);
  out << document.dump(2) << '\n';
  // False when the file could not be opened or a write failed.
  return static_cast<bool>(out);
}
