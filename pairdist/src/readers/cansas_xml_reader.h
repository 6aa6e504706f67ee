// Reader of canSAS 1D XML files: SASroot / SASentry / SASdata / Idata points
// with Q, I and Idev and their unit attributes. Every SASdata block is one
// curve, named after its entry (and the block, when an entry holds several).
#pragma once

#include <string>
#include <vector>

#include "curve.h"

std::vector<Curve> read_cansas_xml(const std::string& path, const ReadOptions& options);

// Whether the file is canSAS 1D XML: it parses as XML, its root element is
// SASroot and holds a SASentry. When it is not but begins like markup (a '<'
// first), `why_not` says why (the XML error, or the root element found), so
// that a failed text reading can say it too; otherwise `why_not` is empty.
bool is_cansas_xml(const std::string& path, std::string& why_not);
