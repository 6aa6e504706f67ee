// What every reader hands on: the rows it found, each with its place in the
// file, and the q unit the file states. finish_curve checks the rows (refusing
// or dropping bad ones) and converts q to 1/Å.
#pragma once

#include <string>
#include <vector>

#include "curve.h"
#include "raw_row.h"

// Checks, orders, converts and names the rows of one curve of `path`.
// `stated_unit` is the unit of q the file states ("A", "nm", "m" or "").
// `q_name` names q's column in formats that name it ("Q"); empty for column
// formats, whose q column is the one of `options`. Throws CurveReadError for a
// bad row (unless dropping them), columns that look swapped, disagreeing rows
// of one q and a curve without points (column_sanity.h).
Curve finish_curve(const std::string& path, const std::string& name, std::vector<RawRow> rows,
                   const std::string& stated_unit, const ReadOptions& options,
                   const std::string& q_name = "");

// One number from a text, Fortran D exponents and surrounding blanks allowed;
// nan and inf are numbers here (finish_curve refuses them with a reason).
bool parse_number_text(std::string text, double& value);

// The lines of a file (line ends CR LF or LF); throws CurveReadError when the
// file cannot be opened.
std::vector<std::string> read_lines(const std::string& path);

// Splits a text line at blanks, tabs, commas and semicolons.
std::vector<std::string> split_fields(const std::string& line);
