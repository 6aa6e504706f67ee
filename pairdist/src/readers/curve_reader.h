// Readers of scattering curves as instruments and reduction programs write them:
// plain text (any separator, header and comment lines), canSAS 1D XML, NXcanSAS
// HDF5, the .pdh layout and the .ABS text layout. Every reader gives q in
// 1/Å (converted from 1/nm or 1/m where the file says so), I and sd as stored.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// One curve of a file.
struct Curve {
  std::string name;               // entry name when a file holds several, else empty
  std::vector<double> q;          // scattering vector [1/Å]
  std::vector<double> intensity;  // intensity, as stored
  std::vector<double> sd;         // standard deviation of the intensity, as stored
  std::vector<std::string> notes;        // what was done (unit conversion, rows dropped …):
                                         // said on standard error and kept in results.json
  std::vector<std::string> assumptions;  // what was assumed (q unit not stated): kept only
};

// How to read: the column layout of text files, the q unit for files that do
// not state it, and whether bad rows are dropped rather than refused.
struct ReadOptions {
  // Text files: the 0-based columns of q, I and sd in the data block.
  int q_column = 0;
  int i_column = 1;
  int sd_column = 2;
  std::string q_unit;   // "", "A", "nm" or "m": unit of q when the file states none
  bool drop_bad_rows = false;
};

// A file that cannot be read as a curve: the message names the file, the line
// or entry, and the reason.
class CurveReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a --columns value: three 1-based column numbers ("1,2,4") or the names
// of the file's columns in order, with q, I and sd among them ("q,dq,I,sd").
// Returns an error text, or "" after setting the columns of `options`.
std::string parse_columns(const std::string& text, ReadOptions& options);

// Reads every curve of `path`; the format comes from the file's contents and
// ending. Throws CurveReadError.
std::vector<Curve> read_curves(const std::string& path, const ReadOptions& options);

// A curve as the plain "q I sd" text the answers-file mode reads, one point a line.
std::string plain_curve_text(const Curve& curve);

// Writes a curve as that text.
// Returns false when the file cannot be written.
bool write_plain_curve(const std::string& path, const Curve& curve);
