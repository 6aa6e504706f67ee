// Reader of canSAS 1D XML files: SASroot / SASentry / SASdata / Idata points
// with Q, I and Idev and their unit attributes. Every SASdata block is one
// curve, named after its entry (and the block, when an entry holds several).
#pragma once

#include <string>
#include <vector>

#include "curve_reader.h"

std::vector<Curve> read_cansas_xml(const std::string& path, const ReadOptions& options);
