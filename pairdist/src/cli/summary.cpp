// summary.csv / summary.json writing and merging. Units: lengths in Å, q in
// 1/Å, I(0) in the intensity units of the curves, wall time in seconds.
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <stdexcept>

#include "data_range_json.h"
#include "html_report.h"
#include "result_format.h"
#include "valid_text.h"
#include "version.h"

namespace fs = std::filesystem;



namespace {

// The summary's estimate columns: the first six named estimates, with their
// CSV headers (and units).
struct EstimateColumn {
  const char* key;
  const char* header;
  // Pointer to member: c.*member reads or sets this column's estimate in any CurveResult.
  Estimate CurveResult::*member;
};
constexpr const char* kHeaders[] = {"Rg [Å]", "I(0) [data units]", "Dmax [Å]",
                                    "chi²/N", "log(alpha)", "log evidence"};
// kHeaders is paired with the first six kNamedEstimates by position, so both must list the
// estimates in the same order. The table is built once, at static initialization.
const std::vector<EstimateColumn> kEstimateColumns = [] {
  std::vector<EstimateColumn> columns;
  for (std::size_t k = 0; k < std::size(kHeaders); ++k) {
    columns.push_back({kNamedEstimates[k].key, kHeaders[k], kNamedEstimates[k].member});
  }
  return columns;
}();

std::string csv_field(const std::string& raw) {
  const std::string text = valid_utf8(raw);
  // Quotes only when a comma, quote or line break is present, doubling inner quotes: a"b becomes
  // "a""b".
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csv_number(double v) {
  // A non-finite value leaves the cell empty.
  if (!std::isfinite(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string joined(const std::vector<std::string>& items) {
  std::string all;
  // Items are joined with "; ", e.g. {"a", "b"} gives "a; b"; an empty list gives "".
  for (const std::string& s : items) all += (all.empty() ? "" : "; ") + s;
  return all;
}

// Writes `text` to `path` through a temporary file renamed into place, so that
// a reader never sees half a summary.
bool write_atomically(const fs::path& path, const std::string& text) {
  // The temporary sits next to the target, e.g. summary.csv.part, so the rename stays within one
  // folder.
  const fs::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    // On a failed write the old file stays as it was.
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

Json summary_row_json(const CurveResult& c) {
  Json row;
  row["index"] = c.index;
  row["file"] = c.file;
  row["entry"] = c.entry;
  row["folder"] = c.folder;
  row["status"] = c.status;
  row["message"] = c.message;
  for (const EstimateColumn& col : kEstimateColumns) row[col.key] = estimate_json(c.*col.member);
  // Non-finite Dmax bounds are written as null, which summary_row_from_json leaves at their
  // defaults.
  row["dmax_low"] = std::isfinite(c.dmax_low) ? Json(c.dmax_low) : Json(nullptr);
  row["dmax_high"] = std::isfinite(c.dmax_high) ? Json(c.dmax_high) : Json(nullptr);
  row["interparticle"] = interparticle_json(c.interparticle);
  // guinier and data_range are written only together, and summary_row_from_json reads them only
  // when both are present.
  if (c.data_range) {
    row["guinier"] = guinier_json(*c.data_range);
    row["data_range"] = data_range_json(*c.data_range);
  }
  row["warnings"] = c.warnings;
  row["notes"] = c.notes;
  row["wall_time_s"] = c.wall_seconds;
  return row;
}

CurveResult summary_row_from_json(const Json& row) {
  CurveResult c;
  // The row's place in the whole run: a whole number from 0 up, checked before
  // the conversion (a summary may have been edited or damaged).
  const Json index = row.value("index", Json(0));
  // A missing index defaults to 0; a non-number becomes −1, which fails the check below.
  const double place = index.is_number() ? index.get<double>() : -1.0;
  // 2^53 is the largest range in which a double holds every whole number exactly. The negated form
  // also rejects NaN, since every comparison with NaN is false.
  if (!(place >= 0.0 && place <= 9007199254740992.0 && place == std::floor(place))) {
    throw std::out_of_range("a row's index is " + index.dump() +
                            ", not a whole number of at least 0");
  }
  c.index = static_cast<std::size_t>(place);
  c.file = row.value("file", "");
  c.entry = row.value("entry", "");
  c.folder = row.value("folder", "");
  c.status = row.value("status", "");
  c.message = row.value("message", "");
  for (const EstimateColumn& col : kEstimateColumns) {
    // An absent key keeps the default estimate of CurveResult.
    if (row.contains(col.key)) c.*col.member = estimate_from_json(row[col.key]);
  }
  for (auto [key, member] : {std::pair{"dmax_low", &CurveResult::dmax_low},
                             std::pair{"dmax_high", &CurveResult::dmax_high}}) {
    // A null or other non-number leaves the default value in place.
    if (row.contains(key) && row[key].is_number()) c.*member = row[key].get<double>();
  }
  if (row.contains("interparticle")) c.interparticle = interparticle_from_json(row["interparticle"]);
  if (row.contains("guinier") && row.contains("data_range")) {
    c.data_range = data_range_from_json(row["guinier"], row["data_range"]);
  }
  c.warnings = row.value("warnings", std::vector<std::string>{});
  c.notes = row.value("notes", std::vector<std::string>{});
  // Written as null when it was not a finite number.
  const Json wall = row.value("wall_time_s", Json(nullptr));
  // The null written for a non-finite time comes back as NaN.
  c.wall_seconds = wall.is_number() ? wall.get<double>() : std::nan("");
  return c;
}

bool write_summaries(const std::string& folder, const std::vector<CurveResult>& curves) {
  std::error_code ec;
  // An empty folder means the current one. A failed creation shows up as a failed write below.
  fs::create_directories(folder.empty() ? "." : folder, ec);
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);

  // A byte-order mark first: spreadsheets then read the UTF-8 unit names (Å, χ²) as such.
  std::string csv = "\xEF\xBB\xBF" "file,entry,status,message";
  for (const EstimateColumn& col : kEstimateColumns) {
    const std::string h = col.header;
    // "Rg [Å]" splits into "Rg" and " [Å]" to form "Rg spread [Å]"; "chi²/N" has no unit and gives
    // "chi²/N spread".
    const auto unit = h.find(" [");
    const std::string name = h.substr(0, unit);
    const std::string unit_text = unit == std::string::npos ? "" : h.substr(unit);
    csv += "," + csv_field(h) + "," + csv_field(name + " spread" + unit_text);
    // The Dmax bound columns follow the Dmax pair directly, matching the row code below.
    if (col.member == &CurveResult::dmax) csv += ",Dmax low [Å],Dmax high [Å]";
  }
  csv += ",interparticle model,volume fraction,volume fraction spread,"
         "log evidence with structure factor,log evidence without";
  for (const std::string& h : data_range_csv_headers()) csv += "," + csv_field(h);
  csv += ",warnings,wall time [s],result folder\n";
  for (const CurveResult& c : curves) {
    // Each row writes its cells in the header's column order, with empty cells for missing
    // numbers.
    csv += csv_field(c.file) + "," + csv_field(c.entry) + "," + csv_field(c.status) + "," + csv_field(c.message);
    for (const EstimateColumn& col : kEstimateColumns) {
      csv += "," + csv_number((c.*col.member).value) + "," + csv_number((c.*col.member).spread);
      if (col.member == &CurveResult::dmax) {
        csv += "," + csv_number(c.dmax_low) + "," + csv_number(c.dmax_high);
      }
    }
    const InterparticleResult& ip = c.interparticle;
    csv += "," + csv_field(ip.model) + "," + csv_number(ip.volume_fraction) + "," +
           csv_number(ip.volume_fraction_spread) + "," + csv_number(ip.log_evidence_with) + "," +
           csv_number(ip.log_evidence_without);
    for (const std::string& f : data_range_csv_fields(c.data_range)) csv += "," + csv_field(f);
    csv += "," + csv_field(joined(c.warnings)) + "," + csv_number(c.wall_seconds) + "," +
           csv_field(c.folder) + "\n";
  }

  Json summary;
  summary["program"] = "pairdist";
  summary["version"] = pairdist_version();
  summary["format_version"] = kResultFormatVersion;
  summary["units"] = {{"rg", "Å"}, {"i0", "intensity units of the curve"}, {"dmax", "Å"},
                      {"chi2_per_point", "1"}, {"log_alpha", "1"}, {"log_evidence", "1"},
                      {"wall_time_s", "s"}, {"q", "1/Å"}};
  // Only a status of exactly "ok" counts as ok.
  int ok = 0;
  for (const CurveResult& c : curves) ok += c.status == "ok" ? 1 : 0;
  summary["counts"] = {{"curves", curves.size()}, {"ok", ok},
                       {"not_ok", static_cast<int>(curves.size()) - ok}};
  summary["curves"] = Json::array();
  for (const CurveResult& c : curves) summary["curves"].push_back(summary_row_json(c));

  // && stops at the first failed file, so summary.csv may be new while the later files remain from
  // before.
  const bool written = write_atomically(dir / "summary.csv", csv) &&
                       write_atomically(dir / "summary.json", valid_utf8(summary).dump(2) + "\n") &&
                       write_atomically(dir / "report.html", html_report(dir, curves));
  if (!written) std::cerr << "pairdist: cannot write the summaries in " << dir << '\n';
  return written;
}

// A missing or unreadable summary returns 2 before anything is written.
int merge_summaries(const std::vector<std::string>& dirs, const std::string& out_dir) {
  std::vector<CurveResult> rows;
  for (const std::string& dir : dirs) {
    const fs::path path = fs::path(dir) / "summary.json";
    std::ifstream in(path);
    if (!in) {
      std::cerr << "pairdist: --merge: " << path.string() << " is missing\n";
      return 2;
    }
    try {
      const Json summary = Json::parse(in);
      // at() throws when "curves" is missing, and a bad index throws out_of_range; both are caught
      // below.
      for (const Json& row : summary.at("curves")) rows.push_back(summary_row_from_json(row));
    } catch (const std::exception& e) {
      std::cerr << valid_utf8("pairdist: --merge: " + path.string() + " cannot be read: " +
                              e.what())
                << '\n';
      return 2;
    }
  }
  // Sorting by index restores the run's order; stable_sort keeps rows with equal indexes in the
  // order of `dirs`.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CurveResult& a, const CurveResult& b) { return a.index < b.index; });
  if (!write_summaries(out_dir, rows)) return 2;
  // The exit status follows from the merged rows.
  return exit_status_of(rows);
}
