// Units of the scattering vector q: recognising how files write them, and the
// factor that takes q to 1/Å.
#pragma once

#include <string>

// The unit named by a unit text ("1/A", "A^-1", "1/angstrom", "Å⁻¹", "1/nm",
// "nm^-1", "1/m", …): "A", "nm" or "m"; "" when it names none of them.
std::string q_unit_of(const std::string& unit_text);

// The unit of q that a header line names, e.g. "q [1/nm]" or "| Q (1/A) |";
// "" when the line names none or more than one.
std::string q_unit_in_line(const std::string& line);

// Factor from q in `unit` ("A", "nm", "m") to q in 1/Å.
double q_factor_to_inverse_angstrom(const std::string& unit);

// The unit as people write it: "1/Å", "1/nm", "1/m".
std::string q_unit_display(const std::string& unit);
