// Line writer: free-format items and fixed-format fields (see format.h).
#include "format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>

#include "run_context.h"

namespace {

std::string right_align(const std::string& s, int width) {
  if (static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string asterisks(int width) { return std::string(width > 0 ? width : 0, '*'); }

// Text of a value that is not finite; empty for finite values.
std::string non_finite_text(real v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return std::signbit(v) ? "-Infinity" : "Infinity";
  return "";
}

// A non-finite value in a fixed field: as much of its name as the field holds.
std::string non_finite_field(real v, int w) {
  std::string s = non_finite_text(v);
  if (static_cast<int>(s.size()) > w) s = std::isnan(v) ? "NaN" : (std::signbit(v) ? "-Inf" : "Inf");
  if (static_cast<int>(s.size()) > w) return asterisks(w);
  return right_align(s, w);
}

// Decimal exponent of |v| after rounding to `digits` significant digits.
int rounded_exponent(real magnitude, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, static_cast<double>(magnitude));
  const char* e = std::strchr(buf, 'E');
  return e ? std::atoi(e + 1) : 0;
}

// A sign and a body fitted into w columns; the zero before the point is dropped
// when only that makes it fit.
std::string fit_field(bool negative, std::string body, int w) {
  std::string s = (negative ? "-" : "") + body;
  if (static_cast<int>(s.size()) > w && body.size() > 1 && body[0] == '0' && body[1] == '.') {
    s = (negative ? "-" : "") + body.substr(1);
  }
  if (static_cast<int>(s.size()) > w) return asterisks(w);
  return right_align(s, w);
}

}  // namespace

std::string free_real(real v) {
  constexpr int kWidth = 16;
  constexpr int kFixedWidth = 12;  // fixed-point form: 12 columns and 4 blanks
  constexpr int kDigits = 9;
  if (!std::isfinite(v)) return right_align(non_finite_text(v), kWidth);
  const bool negative = std::signbit(v);
  const real magnitude = std::fabs(v);
  const char* sign = negative ? "-" : "";
  char buf[64];
  if (magnitude == 0.0f) {
    std::snprintf(buf, sizeof buf, "%s%.8f", sign, 0.0);
    return right_align(buf, kFixedWidth) + "    ";
  }
  // The form follows the magnitude after rounding to nine digits, so that
  // 0.0999999999 (rounds to 0.1) and 999999999.5 (rounds to 1e9) fall on the
  // side they are printed as.
  const int exponent = rounded_exponent(magnitude, kDigits);
  if (exponent >= -1 && exponent <= 8) {
    const int decimals = kDigits - 1 - exponent;
    std::snprintf(buf, sizeof buf, "%s%#.*f", sign, decimals, static_cast<double>(magnitude));
    return right_align(buf, kFixedWidth) + "    ";
  }
  std::snprintf(buf, sizeof buf, "%s%.8E", sign, static_cast<double>(magnitude));
  return right_align(buf, kWidth);
}

std::string free_integer(int v) { return right_align(std::to_string(v), 11); }

std::string field_f(real v, int w, int d) {
  if (w <= 0) return "";
  if (d < 0) d = 0;
  if (!std::isfinite(v)) return non_finite_field(v, w);
  char buf[128];
  if (std::snprintf(buf, sizeof buf, "%#.*f", d, static_cast<double>(std::fabs(v))) >=
      static_cast<int>(sizeof buf)) {
    return asterisks(w);
  }
  return fit_field(std::signbit(v), buf, w);
}

std::string field_e(real v, int w, int d) {
  if (w <= 0) return "";
  if (d < 1) return asterisks(w);
  if (!std::isfinite(v)) return non_finite_field(v, w);
  const real magnitude = std::fabs(v);
  std::string digits;
  int exponent = 0;
  if (magnitude == 0.0f) {
    digits.assign(static_cast<std::size_t>(d), '0');
  } else {
    // d significant digits d.ddd E x  ->  0.dddd E (x + 1)
    char buf[128];
    if (std::snprintf(buf, sizeof buf, "%.*E", d - 1, static_cast<double>(magnitude)) >=
        static_cast<int>(sizeof buf)) {
      return asterisks(w);
    }
    const std::string s = buf;
    const std::size_t e = s.find('E');
    digits = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : "");
    exponent = std::atoi(s.c_str() + e + 1) + 1;
  }
  if (exponent > 99 || exponent < -99) return asterisks(w);
  char exp_text[8];
  std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return fit_field(std::signbit(v), "0." + digits + exp_text, w);
}

std::string field_i(int v, int w) {
  if (w <= 0) return "";
  const std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return asterisks(w);
  return right_align(s, w);
}

std::string field_x(int n) { return std::string(n > 0 ? n : 0, ' '); }

void FreeLine::separate(Item next) {
  if (last_ == Item::kNone) {
    line_ = " ";
  } else if (!(last_ == Item::kText && next == Item::kText)) {
    line_ += ' ';
  }
  last_ = next;
}

FreeLine& FreeLine::text(std::string_view s) {
  separate(Item::kText);
  line_.append(s);
  return *this;
}

FreeLine& FreeLine::integer(int v) {
  separate(Item::kNumber);
  line_ += free_integer(v);
  return *this;
}

FreeLine& FreeLine::real(::real v) {
  separate(Item::kNumber);
  line_ += free_real(v);
  return *this;
}

FixedLine& FixedLine::text(std::string_view s) {
  line_.append(s);
  return *this;
}

FixedLine& FixedLine::f(::real v, int w, int d) {
  line_ += field_f(v, w, d);
  return *this;
}

FixedLine& FixedLine::e(::real v, int w, int d) {
  line_ += field_e(v, w, d);
  return *this;
}

FixedLine& FixedLine::i(int v, int w) {
  line_ += field_i(v, w);
  return *this;
}

FixedLine& FixedLine::x(int n) {
  line_ += field_x(n);
  return *this;
}

void print_line(const std::string& line) { current_run().screen() << line << '\n'; }

void print_prompt(std::string_view text) { current_run().screen() << ' ' << text; }

void write_line(std::ostream& out, const std::string& line) { out << line << '\n'; }
