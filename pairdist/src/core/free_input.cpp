// Free-format number reading: a strict grammar check, then conversion.
#include "free_input.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A blank, tab, comma or carriage return ends an item, so "1.5,2" gives two items and a Windows
// line end adds none.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Skips separators from *pos, returns the run up to the next separator and leaves *pos there; past
// the last item it returns an empty item.
std::string_view next_item(std::string_view line, std::size_t* pos) {
  std::size_t i = *pos;
  while (i < line.size() && is_separator(line[i])) ++i;
  const std::size_t start = i;
  while (i < line.size() && !is_separator(line[i])) ++i;
  *pos = i;
  return line.substr(start, i - start);
}

// Accepts "-.5", "3." and "1D-3" (D becomes E for strtof); rejects ".", "E5", "1e" and "1.2x".
bool parse_real(std::string_view item, real* value) {
  // [sign] digits [. digits] | [sign] . digits, then optionally E|D [sign] digits
  std::string text(item);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa_digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
  }
  // Digits on both sides of the point count, so a lone sign or point is rejected.
  if (mantissa_digits == 0) return false;
  if (i < text.size()) {
    const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (e != 'E' && e != 'D') return false;
    text[i] = 'E';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0 || i != text.size()) return false;
  }
  errno = 0;
  // A value beyond float range, such as 1E50, becomes infinity and is rejected.
  const real v = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool parse_integer(std::string_view item, int* value) {
  std::size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  if (i == item.size()) return false;
  for (std::size_t k = i; k < item.size(); ++k) {
    if (!is_digit(item[k])) return false;
  }
  const std::string text(item);
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // After the grammar check (an optional sign and at least one digit), values outside int, such as
  // 2147483648, are rejected.
  if (errno == ERANGE || v > 2147483647LL || v < -2147483648LL) return false;
  *value = static_cast<int>(v);
  return true;
}
