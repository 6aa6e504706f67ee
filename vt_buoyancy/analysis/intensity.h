// Absorbance from intensity scans: A = log10(I_ref / I) reading by reading, against the
// cell's reference intensity (the channel the run description names), so that an
// intensity run is never fitted as if it were absorbance.
#ifndef INTENSITY_H
#define INTENSITY_H

#include <QString>

#include "vt_dataIO.h"

// `sample` as absorbance against `reference`: the same radii and the same scans (speeds)
// in the same order are needed. A reading where either intensity is not positive becomes
// not a number (the fit leaves it out). False with the reason in `problem` when the two
// do not match.
bool absorbance_from_intensity(const VT_DataIO::RawData& sample,
                               const VT_DataIO::RawData& reference,
                               VT_DataIO::RawData& absorbance, QString& problem);

#endif
