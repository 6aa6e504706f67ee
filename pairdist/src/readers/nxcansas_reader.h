// Reader of NXcanSAS HDF5 files: every NXentry (canSAS_class SASentry) group of
// the file's root, and in it every NXdata (SASdata) group, whose "signal"
// attribute names the intensity, "I_axes" its q axis and whose intensity's
// "uncertainties" attribute names the standard deviations. Only 1-D data.
#pragma once

#include <string>
#include <vector>

#include "curve.h"

std::vector<Curve> read_nxcansas(const std::string& path, const ReadOptions& options);

// Whether the file begins with the HDF5 signature.
bool is_hdf5_file(const std::string& path);
