// A scattering curve as the readers give it (q in 1/Å, I and sd as stored, what was done
// and assumed), how to read one, and the error a file that cannot be read raises.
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
