// Fuzz harness of pairdist's data input: the input is the data file (q, I, sd per
// line) of a short run: diameter fixed at 60 and log(alpha) at 10, so that the search
// is brief and most of the time goes to reading and conditioning the data; p(r) on 20
// points, no extra solutions, no axial-ratio fit, every other answer its default (the
// answers harness covers the full search). The run itself is checked by
// runAndCheckPairdist.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pairdist_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  PairdistInput input;
  input.data_file_name = "curve.dat";
  //               1 name        2 3   5       6   7       8 9   10     11     12    13 14 15
  input.answers = "curve.dat\n" "\n\n" "F60\n" "\n" "f10\n" "\n\n" "N\n" "20\n" "0\n" "\n\n\n";
  input.data.assign(reinterpret_cast<const char*>(data), size);
  runAndCheckPairdist(input, pairdistTimeBound(20.0));
  return 0;
}
