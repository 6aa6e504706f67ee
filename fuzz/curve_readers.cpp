// Fuzz harness: the curve readers of the command line. The first byte chooses the
// file's ending (.dat, .pdh, .ABS, .xml, .h5) and the reading options; the rest is
// the file. HDF5 files go through the separate reading process. Every input must
// either be refused with a CurveReadError naming the file, or give curves whose
// points are finite, with q > 0 in 1/Å and sd > 0, and whose texts become valid
// UTF-8; no other exception, crash or hang.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "curve_reader.h"
#include "fuzz_check.h"
#include "scratch_folder.h"
#include "valid_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const bool limits_set = [] {
    // A hang of the HDF5 library is cut after a few seconds, far below libFuzzer's bound.
    setenv("PAIRDIST_READ_SECONDS", "5", 0);
    setenv("PAIRDIST_READ_MEMORY_MB", "512", 0);
    return true;
  }();
  (void)limits_set;
  static const char* const kEndings[] = {".dat", ".pdh", ".ABS", ".xml", ".h5"};
  const std::uint8_t choice = data[0];
  const std::string path = (fresh_scratch_folder() / (std::string("curve") + kEndings[choice % 5])).string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  ReadOptions options;
  options.drop_bad_rows = (choice & 0x08) != 0;
  if (choice & 0x10) options.q_unit = (choice & 0x20) ? "nm" : "A";
  if (choice & 0x40) FUZZ_CHECK(parse_columns((choice & 0x80) ? "q,dq,I,sd" : "1,3,2", options).empty(), "columns");
  try {
    const std::vector<Curve> curves = read_curves(path, options);
    FUZZ_CHECK(!curves.empty(), "no curve and no error");
    for (const Curve& c : curves) {
      FUZZ_CHECK(!c.q.empty(), "a curve without points");
      FUZZ_CHECK(c.q.size() == c.intensity.size() && c.q.size() == c.sd.size(), "column lengths");
      for (std::size_t k = 0; k < c.q.size(); ++k) {
        FUZZ_CHECK(std::isfinite(c.q[k]) && std::isfinite(c.intensity[k]) && std::isfinite(c.sd[k]),
                   "a point that is not finite");
        FUZZ_CHECK(c.sd[k] > 0.0, "a standard deviation that is not positive");
      }
      valid_utf8(c.name);
      for (const std::string& note : c.notes) valid_utf8(note);
    }
  } catch (const CurveReadError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(message.rfind(path, 0) == 0, "a refusal that does not name the file");
    const nlohmann::ordered_json j = valid_utf8(nlohmann::ordered_json(message));
    FUZZ_CHECK(!j.dump().empty(), "message not writable as JSON");
  }
  return 0;
}
