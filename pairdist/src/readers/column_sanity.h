// Checks of a curve's columns before any analysis, for every file format: a q
// column that falls like an intensity while the intensity column rises like q
// (columns I q sd read as q I sd) is refused; rows out of q order are sorted;
// rows repeating a q are merged, or refused when their intensities disagree.
// q in the file's unit (the checks need no unit), I and sd as stored.
#pragma once

#include <string>
#include <vector>

#include "raw_row.h"

// Refuses rows whose q column looks like an intensity and whose intensity
// column looks like q. `where_curve` names the file (and entry) in the message,
// `q_name` the q column as the user knows it ("column 1", "Q"), `columns_hint`
// what to do. Rows with a non-finite q or I are left out of the judgement.
// Throws CurveReadError.
void refuse_swapped_columns(const std::string& where_curve, const std::vector<RawRow>& rows,
                            const std::string& q_name, const std::string& columns_hint);

// Sorts usable rows (finite q > 0, sd > 0) by increasing q and merges rows of
// equal q: exact copies of a row are dropped, independent measurements become
// their inverse-variance weighted mean with sd = (Σ 1/sd²)^(-1/2). Rows of
// equal q whose intensities disagree (χ² of the group above 9 per degree of
// freedom, i.e. beyond three standard deviations) are refused with their places.
// What was done is added to `notes`. Throws CurveReadError.
void order_and_merge_rows(const std::string& where_curve, std::vector<RawRow>& rows,
                          std::vector<std::string>& notes);
