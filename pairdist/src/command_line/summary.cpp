// summary.csv / summary.json writing and merging. Units: lengths in Å, q in
// 1/Å, I(0) in the intensity units of the curves, wall time in seconds.
#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>

#include "command_line.h"
#include "html_report.h"
#include "result_format.h"

namespace fs = std::filesystem;

// Status of a set of rows: 2 as soon as any row has a read or input error, otherwise 1 when any
// other row is not "ok", otherwise 0 (also for no rows); ok, stopped, ok gives 1.
int exit_status_of(const std::vector<CurveResult>& curves) {
  int status = 0;
  for (const CurveResult& c : curves) {
    if (c.status == "read error" || c.status == "input error") return 2;
    if (c.status != "ok") status = 1;
  }
  return status;
}

// JSON has no NaN or infinity, so a non-finite value or spread is stored as null;
// estimate_from_json then leaves that field at its default.
Json estimate_json(const Estimate& e) {
  Json j;
  j["value"] = std::isfinite(e.value) ? Json(e.value) : Json(nullptr);
  j["spread"] = std::isfinite(e.spread) ? Json(e.spread) : Json(nullptr);
  return j;
}

// Only numeric entries are taken; a missing, null or non-number value or spread keeps the Estimate
// default.
Estimate estimate_from_json(const Json& j) {
  Estimate e;
  if (j.contains("value") && j["value"].is_number()) e.value = j["value"].get<double>();
  if (j.contains("spread") && j["spread"].is_number()) e.spread = j["spread"].get<double>();
  return e;
}

namespace {

// The summary's estimate columns: the first six named estimates, with their
// CSV headers (and units).
struct EstimateColumn {
  const char* key;
  const char* header;
  // The CurveResult field the column reads and writes, through c.*member.
  Estimate CurveResult::*member;
};
constexpr const char* kHeaders[] = {"Rg [Å]", "I(0) [data units]", "Dmax [Å]",
                                    "chi²/N", "log(alpha)", "log evidence"};
// Pairs kHeaders with the first six entries of kNamedEstimates by position, so both must list the
// estimates in the same order.
const std::vector<EstimateColumn> kEstimateColumns = [] {
  std::vector<EstimateColumn> columns;
  for (std::size_t k = 0; k < std::size(kHeaders); ++k) {
    columns.push_back({kNamedEstimates[k].key, kHeaders[k], kNamedEstimates[k].member});
  }
  return columns;
}();

// Quotes a field only when it holds a comma, quote or line break, doubling inner quotes: a"b,c
// becomes "a""b,c".
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csv_number(double v) {
  if (!std::isfinite(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string joined(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += (all.empty() ? "" : "; ") + s;
  return all;
}

// Writes `text` to `path` through a temporary file renamed into place, so that
// a reader never sees half a summary.
bool write_atomically(const fs::path& path, const std::string& text) {
  // The temporary sits beside the target, and the inner block closes the stream before the rename
  // so the whole text is in the file first.
  const fs::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  // The rename replaces an older file of the same name; its error turns into false.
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
  row["warnings"] = c.warnings;
  row["notes"] = c.notes;
  row["wall_time_s"] = c.wall_seconds;
  return row;
}

CurveResult summary_row_from_json(const Json& row) {
  CurveResult c;
  // Missing keys fall back to empty or zero values, but a key present with the wrong type makes
  // value() throw, which merge_summaries catches and reports with the file.
  c.index = row.value("index", std::size_t{0});
  c.file = row.value("file", "");
  c.entry = row.value("entry", "");
  c.folder = row.value("folder", "");
  c.status = row.value("status", "");
  c.message = row.value("message", "");
  for (const EstimateColumn& col : kEstimateColumns) {
    // An estimate absent from the row keeps its CurveResult default.
    if (row.contains(col.key)) c.*col.member = estimate_from_json(row[col.key]);
  }
  c.warnings = row.value("warnings", std::vector<std::string>{});
  c.notes = row.value("notes", std::vector<std::string>{});
  c.wall_seconds = row.value("wall_time_s", 0.0);
  return c;
}

bool write_summaries(const std::string& folder, const std::vector<CurveResult>& curves) {
  std::error_code ec;
  // The error is ignored here: a folder that cannot be made shows up as a failed write below.
  fs::create_directories(folder.empty() ? "." : folder, ec);
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);

  // A byte-order mark first: spreadsheets then read the UTF-8 unit names (Å, χ²) as such.
  std::string csv = "\xEF\xBB\xBF" "file,entry,status,message";
  for (const EstimateColumn& col : kEstimateColumns) {
    const std::string h = col.header;
    // Each estimate gives two columns; the header is cut at " [" so the unit stays last, "Rg [Å]"
    // giving "Rg spread [Å]" and "chi²/N" giving "chi²/N spread".
    const auto unit = h.find(" [");
    const std::string name = h.substr(0, unit);
    const std::string unit_text = unit == std::string::npos ? "" : h.substr(unit);
    csv += "," + csv_field(h) + "," + csv_field(name + " spread" + unit_text);
  }
  csv += ",warnings,wall time [s],result folder\n";
  // Row cells follow the header order: four text cells, value and spread per estimate, then
  // warnings joined with "; ", wall time and folder.
  for (const CurveResult& c : curves) {
    csv += csv_field(c.file) + "," + csv_field(c.entry) + "," + csv_field(c.status) + "," + csv_field(c.message);
    for (const EstimateColumn& col : kEstimateColumns) {
      csv += "," + csv_number((c.*col.member).value) + "," + csv_number((c.*col.member).spread);
    }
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
  // not_ok counts every status other than "ok", errors included.
  int ok = 0;
  for (const CurveResult& c : curves) ok += c.status == "ok" ? 1 : 0;
  summary["counts"] = {{"curves", curves.size()}, {"ok", ok},
                       {"not_ok", static_cast<int>(curves.size()) - ok}};
  summary["curves"] = Json::array();
  for (const CurveResult& c : curves) summary["curves"].push_back(summary_row_json(c));

  // The files are written in turn and && stops at the first failure, so a later file keeps its
  // older content when an earlier one fails.
  const bool written = write_atomically(dir / "summary.csv", csv) &&
                       write_atomically(dir / "summary.json", summary.dump(2) + "\n") &&
                       write_atomically(dir / "report.html", html_report(dir, curves));
  if (!written) std::cerr << "pairdist: cannot write the summaries in " << dir << '\n';
  return written;
}

int merge_summaries(const std::vector<std::string>& dirs, const std::string& out_dir) {
  std::vector<CurveResult> rows;
  for (const std::string& dir : dirs) {
    const fs::path path = fs::path(dir) / "summary.json";
    std::ifstream in(path);
    // The first missing or unreadable summary ends the merge with 2 before anything is written.
    if (!in) {
      std::cerr << "pairdist: --merge: " << path.string() << " is missing\n";
      return 2;
    }
    try {
      const Json summary = Json::parse(in);
      // Parse errors and a summary without "curves" both throw and land in the handler below.
      for (const Json& row : summary.at("curves")) rows.push_back(summary_row_from_json(row));
    } catch (const std::exception& e) {
      std::cerr << "pairdist: --merge: " << path.string() << " cannot be read: " << e.what()
                << '\n';
      return 2;
    }
  }
  // Rows return to the order of the full file list; the stable sort keeps rows with equal index in
  // the order of the folders given, so shards holding 0, 2, 4 and 1, 3 interleave into 0 to 4.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CurveResult& a, const CurveResult& b) { return a.index < b.index; });
  if (!write_summaries(out_dir, rows)) return 2;
  return exit_status_of(rows);
}
