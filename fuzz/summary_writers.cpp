// Fuzz harness: summary.csv, summary.json and results.json with hostile texts
// and numbers. The input is cut into up to eight texts at NUL bytes (file,
// entry, status, message, two warnings, two notes, any bytes, Latin-1 names
// included) followed by the numbers of the estimates as raw doubles (NaN and
// infinities included). The writers must succeed, and what they wrote must read
// back as JSON whose texts are the given ones made valid UTF-8.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "analysis_options.h"
#include "fuzz_check.h"
#include "results_json.h"
#include "scratch_folder.h"
#include "summary.h"
#include "valid_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at < size && texts.size() < 8) {
    const std::size_t end = std::find(data + at, data + size, 0) - data;
    texts.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
    at = end + 1;
  }
  texts.resize(8);
  std::vector<double> numbers;
  while (at + sizeof(double) <= size && numbers.size() < 24) {
    double v = 0.0;
    std::memcpy(&v, data + at, sizeof v);
    numbers.push_back(v);
    at += sizeof v;
  }
  numbers.resize(24, 1.0);

  const std::filesystem::path folder = fresh_scratch_folder();
  CurveResult r;
  r.file = texts[0];
  r.entry = texts[1];
  // "ok" would read the run's result files, which this harness does not make.
  r.status = texts[2] == "ok" ? "not ok" : texts[2];
  r.message = texts[3];
  r.warnings = {texts[4], texts[5]};
  r.notes = {texts[6], texts[7]};
  r.folder = folder.string();
  r.data_name = "curve.dat";
  std::size_t n = 0;
  for (const NamedEstimate& e : kNamedEstimates) {
    (r.*e.member).value = numbers[n++ % numbers.size()];
    (r.*e.member).spread = numbers[n++ % numbers.size()];
  }
  r.wall_seconds = numbers[0];

  const Json document = results_document(r, RunCurves{}, AnalysisOptions{}, {texts[0], texts[3]}, false);
  FUZZ_CHECK(write_results_json(r.folder, document), "results.json");
  FUZZ_CHECK(write_summaries(folder.string(), {r, r}), "summaries");
  std::ifstream results(folder / "results.json");
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(results);
  FUZZ_CHECK(j.at("file") == valid_utf8(r.file), "file name in results.json");
  FUZZ_CHECK(j.at("warnings").at(1) == valid_utf8(r.warnings[1]), "warning in results.json");
  std::ifstream summary(folder / "summary.json");
  const nlohmann::ordered_json s = nlohmann::ordered_json::parse(summary);
  FUZZ_CHECK(s.at("curves").size() == 2, "rows");
  const CurveResult back = summary_row_from_json(s.at("curves").at(1));
  FUZZ_CHECK(back.message == valid_utf8(r.message) && back.entry == valid_utf8(r.entry),
             "texts read back");
  std::ifstream csv(folder / "summary.csv", std::ios::binary);
  const std::string csv_text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  FUZZ_CHECK(valid_utf8(csv_text) == csv_text, "summary.csv is valid UTF-8");
  return 0;
}
