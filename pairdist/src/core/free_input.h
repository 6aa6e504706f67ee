// Reading free-format numbers: integer, decimal or exponent form (E or D),
// separated by blanks, commas or line ends. Only finite values count as numbers.
#pragma once

#include <cstddef>
#include <string_view>

#include "state.h"

// The next item of a line from position *pos: items are separated by blanks,
// tabs and commas. Returns an empty view when the line holds no further item.
std::string_view next_item(std::string_view line, std::size_t* pos);

// A real in integer, decimal or exponent form ("1", "-.5", "2.5E-3", "1D2").
// False for anything else, and for values outside the single-precision range.
bool parse_real(std::string_view item, real* value);

// An optionally signed integer that fits in 32 bits.
bool parse_integer(std::string_view item, int* value);
