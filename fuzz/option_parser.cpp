// Fuzz harness: the command line's option parser. The input, split at NUL
// bytes, is the argument list after "pairdist". Whatever the arguments, the
// parser returns (no exception escapes) and an accepted command line holds only
// numbers the analysis can take: finite, within single precision, an axial ratio
// and a diameter of at least the smallest positive float, columns in range.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

bool single_precision(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"pairdist"};
  std::string current;
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[k]);
    }
  }
  if (!current.empty()) args.push_back(current);
  if (args.size() > 64) return 0;
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  // Help, version and usage texts are not of interest here.
  std::ostringstream sink;
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
  std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
  const ParsedCommandLine parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);

  if (!parsed.run) {
    FUZZ_CHECK(parsed.exit_status == 0 || parsed.exit_status == 2, "exit status of a refusal");
    return 0;
  }
  const CommandLine& cl = parsed.command_line;
  const AnalysisOptions& o = cl.analysis;
  FUZZ_CHECK(single_precision(o.qmin) && single_precision(o.qmax), "q-range");
  FUZZ_CHECK(single_precision(o.smear), "smear");
  FUZZ_CHECK(!o.volume_fraction || (single_precision(*o.volume_fraction) &&
                                     *o.volume_fraction >= 0.0 && *o.volume_fraction <= 1.0),
             "volume fraction");
  FUZZ_CHECK(!o.dmax || (single_precision(o.dmax->value) && o.dmax->value >= FLT_MIN), "dmax");
  FUZZ_CHECK(!o.log_alpha || single_precision(o.log_alpha->value), "log alpha");
  FUZZ_CHECK(single_precision(o.axial_ratio.value) && o.axial_ratio.value >= FLT_MIN, "axial ratio");
  for (int column : {cl.read.q_column, cl.read.i_column, cl.read.sd_column}) {
    FUZZ_CHECK(column >= 0 && column < 100000, "column number");
  }
  FUZZ_CHECK(cl.jobs >= 1, "jobs");
  FUZZ_CHECK(cl.shard_index >= 1 && cl.shard_index <= cl.shard_count, "shard");
  return 0;
}
