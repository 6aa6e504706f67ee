// Fixed inputs of the automatic mode, without the window: the start values handed to
// the band fitter and the peak radii (cm) evaluated for each triple.
#ifndef AUTOMATIC_H
#define AUTOMATIC_H

#include <QVector>

#include "vt_buoyancy.h"

// scan_count baselines of 0.3, then 24 bands (amplitude 1, centre in cm, width 0.015 cm)
// whose centres start at radius_min in steps of (radius_max − radius_min)/25, the step
// and its multiples in single precision: scan_count + 72 values.
QVector<double> band_fit_start_parameters(int scan_count, double radius_min, double radius_max);

// Peak radii of the triple at `triple_index`: 6.5, 6.63 and 6.72 cm for the first,
// 6.51, 6.622, 6.722 and 6.8 cm for every other.
QVector<double> fixed_peak_radii(int triple_index);

#endif
