// The automatic mode without the window: the band fitter's start values
// (band_fit_start_parameters, band_analysis.h) and the names of the peaks found.
#ifndef AUTOMATIC_H
#define AUTOMATIC_H

#include <QString>

#include "band_analysis.h"

// "Peak #" followed by the 1-based number of the peak, counted by radius.
QString peak_name(int index);

#endif
