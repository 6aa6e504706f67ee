// Readers of scattering curves as instruments and reduction programs write them:
// plain text (any separator, header and comment lines), canSAS 1D XML, NXcanSAS
// HDF5, the .pdh layout and the .ABS text layout. Every reader gives q in
// 1/Å (converted from 1/nm or 1/m where the file says so), I and sd as stored.
#pragma once

#include <string>
#include <vector>

#include "curve.h"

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
