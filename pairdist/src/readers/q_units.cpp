// q units: 1 nm⁻¹ = 0.1 Å⁻¹, 1 m⁻¹ = 1e-10 Å⁻¹.
#include "q_units.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

// std::tolower is applied to each byte as unsigned char; bytes outside ASCII are left as they are
// in the default C locale.
std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Unit spellings: inverse Ångström, nanometre and metre; Å written as "a", "å"
// (UTF-8, either case), "ang", "angstrom"/"angstroem".
const char* const kAngstrom = "(?:a|\\xc3\\xa5|\\xc3\\x85|\\xe2\\x84\\xab|ang|angstrom|angstroem|angstroms)";
// Accepts "-1", "^-1", "^{-1}" and "**-1" after the length unit.
const char* const kInverse = "(?:\\^?-1|\\^\\{-1\\}|\\xe2\\x81\\xbb\\xc2\\xb9|\\*\\*-1)";

// The boundary classes keep one unit from matching inside a longer word: in "nm^-1" the metre
// pattern fails because the "m" follows the letter "n".
std::regex unit_pattern(const std::string& length) {
  return std::regex("(?:^|[^a-z0-9])(?:1 ?/ ?" + length + "|" + length + " ?" + kInverse +
                    "|inverse " + length + ")(?:$|[^a-z0-9])");
}

}  // namespace

std::string q_unit_of(const std::string& unit_text) {
  const std::string u = lower_ascii(unit_text);
  // The expressions are compiled once, on the first call.
  static const std::regex angstrom = unit_pattern(kAngstrom);
  static const std::regex nm = unit_pattern("(?:nm|nanometer|nanometre|nanometers|nanometres)");
  static const std::regex m = unit_pattern("(?:m|meter|metre|meters|metres)");
  // When a text names several units, nm wins, then Å, then m.
  if (std::regex_search(u, nm)) return "nm";
  if (std::regex_search(u, angstrom)) return "A";
  if (std::regex_search(u, m)) return "m";
  return "";
}

std::string q_unit_in_line(const std::string& line) {
  const std::string u = lower_ascii(line);
  static const std::regex angstrom = unit_pattern(kAngstrom);
  static const std::regex nm = unit_pattern("(?:nm|nanometer|nanometre|nanometers|nanometres)");
  const bool has_a = std::regex_search(u, angstrom);
  const bool has_nm = std::regex_search(u, nm);
  // Both found, or neither, gives "": "q [1/A] or [1/nm]" names no single unit.
  if (has_a == has_nm) return "";
  return has_a ? "A" : "nm";
}

double q_factor_to_inverse_angstrom(const std::string& unit) {
  if (unit == "nm") return 0.1;
  if (unit == "m") return 1e-10;
  // Any other text, "A" and "" included, gives 1: q is taken as already in 1/Å.
  return 1.0;
}

std::string q_unit_display(const std::string& unit) {
  if (unit == "nm") return "1/nm";
  if (unit == "m") return "1/m";
  return "1/Å";
}
