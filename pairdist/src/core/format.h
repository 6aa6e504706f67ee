// Line writer of pairdist: every printed line and every text file goes through it.
// Free-format lines: a leading blank, then items (text as is; integers in 11
// columns; reals in 16 columns with 9 significant digits, fixed-point for
// magnitudes 0.1 … 1e9 and zero, exponent form otherwise), one blank between
// items except between two consecutive texts.
// Fixed-format lines: fields Fw.d, Ew.d, Iw, nX and text; a value too wide for
// its field is written as w asterisks.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "state.h"

// --- single fields --------------------------------------------------------

// Free-format real: 16 characters, e.g. "      1.00000000    " or "  9.99999975E-05".
std::string free_real(real v);
// Free-format integer: right-aligned in 11 columns.
std::string free_integer(int v);

// Fw.d: fixed point, d decimals, right-aligned in w columns; the zero before the
// point is dropped when only that makes the value fit.
std::string field_f(real v, int w, int d);
// Ew.d: 0.ddddE+xx right-aligned in w columns (e8.2 of 123.4 is "0.12E+03",
// of -123.4 "-.12E+03").
std::string field_e(real v, int w, int d);
// Iw: integer right-aligned in w columns.
std::string field_i(int v, int w);
// nX: n blanks.
std::string field_x(int n);

// --- whole lines -----------------------------------------------------------

// Builds one free-format line:
//   FreeLine().text("ndata = ").integer(n).real(q).str()
class FreeLine {
 public:
  FreeLine& text(std::string_view s);
  FreeLine& integer(int v);
  FreeLine& real(::real v);
  // The line without its line end; an empty line when no item was added.
  const std::string& str() const { return line_; }

 private:
  enum class Item { kNone, kText, kNumber };
  void separate(Item next);
  std::string line_;
  Item last_ = Item::kNone;
};

// Builds one fixed-format line from explicit fields, in order:
//   FixedLine().x(1).text("Cpu time used: ").f(t, 4, 1).str()
class FixedLine {
 public:
  FixedLine& text(std::string_view s);
  FixedLine& f(::real v, int w, int d);
  FixedLine& e(::real v, int w, int d);
  FixedLine& i(int v, int w);
  FixedLine& x(int n);
  const std::string& str() const { return line_; }

 private:
  std::string line_;
};

// Writes a line and its line end to standard output.
void print_line(const std::string& line);
inline void print_line(const FreeLine& line) { print_line(line.str()); }
inline void print_line(const FixedLine& line) { print_line(line.str()); }
// Writes a prompt: one blank and the text, no line end (the next output
// continues on the same line).
void print_prompt(std::string_view text);

// Writes a line and its line end to a file stream.
void write_line(std::ostream& out, const std::string& line);
inline void write_line(std::ostream& out, const FreeLine& line) { write_line(out, line.str()); }
inline void write_line(std::ostream& out, const FixedLine& line) { write_line(out, line.str()); }
