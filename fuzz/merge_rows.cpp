// Fuzz harness: --merge of summaries. The input is the summary.json of one
// output folder (rows with any values: indices of 1e30 or -1, texts in any
// encoding, wrong types). The merge refuses the folder with status 2 or writes a
// summary that reads back as JSON with as many rows; it never crashes or throws.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "scratch_folder.h"
#include "summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fresh_scratch_folder();
  std::filesystem::create_directory(folder / "shard");
  {
    std::ofstream out(folder / "shard" / "summary.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::ostringstream sink;
  std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
  const int status = merge_summaries({(folder / "shard").string()}, (folder / "merged").string());
  std::cerr.rdbuf(err);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2, "exit status");
  if (!std::filesystem::exists(folder / "merged" / "summary.json")) {
    FUZZ_CHECK(status == 2, "no summary written, yet no refusal");
    return 0;
  }
  std::ifstream merged(folder / "merged" / "summary.json");
  const nlohmann::ordered_json s = nlohmann::ordered_json::parse(merged);
  std::ifstream given(folder / "shard" / "summary.json");
  const nlohmann::ordered_json g = nlohmann::ordered_json::parse(given);
  FUZZ_CHECK(s.at("curves").size() == g.at("curves").size(), "rows lost or added");
  return 0;
}
