// Valid UTF-8 for outputs (see valid_text.h).
#include "valid_text.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence starting at `at`, 0 when none does
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t sequence_length(const std::string& s, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range is narrowed per lead byte: E0 needs A0–BF (shorter forms are
  // overlong), ED stops at 9F (above that lie surrogates), F0 needs 90–BF (overlong) and F4 stops
  // at 8F (above U+10FFFF).
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  // C0 and C1 are not accepted as lead bytes, because they only begin overlong two-byte forms of
  // ASCII.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, so each of its remaining bytes is
  // escaped in turn.
  if (at + length > s.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string valid_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    // Only the first byte of a bad sequence is escaped before scanning resumes at the next byte:
    // in "caf\xE9.dat" the '.' after E9 fails the continuation check, giving "caf\xE9.dat" with a
    // literal backslash.
    if (length == 0) {
      // Five characters: backslash, x, two hex digits and the terminating NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
      out += escaped;
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

nlohmann::ordered_json valid_utf8(const nlohmann::ordered_json& value) {
  if (value.is_string()) return valid_utf8(value.get_ref<const std::string&>());
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& item : value) out.push_back(valid_utf8(item));
    return out;
  }
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[valid_utf8(it.key())] = valid_utf8(it.value());
    return out;
  }
  // Numbers, booleans and null hold no text and come back unchanged.
  return value;
}
