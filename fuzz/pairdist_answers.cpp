// Fuzz harness of pairdist's dialogue: the input is the answers file "inputfile.d";
// the data are the simulated sphere curve of the examples. Its first line names the
// data file: a plain name (letters, digits, ".", "_", "-", not beginning with ".") is
// used as given, so that names clashing with the program's own files are tried too,
// and an empty answer gives the default "data.d"; anything else (a path, the answers
// file itself) is replaced by "curve.dat", so that no run
// reads or writes outside its scratch folder.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "pairdist_run.h"

namespace
{
std::string sphereCurve()
{
  std::ifstream in(PAIRDIST_EXAMPLES "/dev_sphere_R30.dat", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  FUZZ_CHECK(!text.str().empty(), "the example curve cannot be read");
  return text.str();
}

// The data file name the run will open: answer 1 without its trailing blanks, as
// seen through the 48-character answer buffer.
std::string plainName(const std::string& first_line)
{
  std::string name = first_line.substr(0, 48);
  const std::size_t end = name.find_last_not_of(' ');
  name = end == std::string::npos ? std::string() : name.substr(0, end + 1);
  if (name.empty())
    return "data.d";   // the dialogue's default name
  if (name[0] == '.' || name == "inputfile.d")
    return std::string();
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                       || c == '.' || c == '_' || c == '-';
    if (!plain)
      return std::string();
  }
  return name;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const std::string curve = sphereCurve();
  std::string answers(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = answers.find('\n');
  const std::string first = answers.substr(0, line_end);
  const std::string rest = line_end == std::string::npos ? std::string("\n") : answers.substr(line_end);

  PairdistInput input;
  input.data_file_name = plainName(first);
  if (input.data_file_name.empty()) {
    input.data_file_name = "curve.dat";
    answers = input.data_file_name + rest;
  }
  input.answers = answers;
  input.data = curve;
  runAndCheckPairdist(input, pairdistTimeBound(10.0));
  return 0;
}
