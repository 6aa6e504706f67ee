// Which bands of a band fit are material banded in the gradient, without widgets. A
// fitted band is a Gaussian (amplitude in the data's unit, centre and width σ in cm).
// A band counts when its amplitude stands clear of the fit's residual noise, it is
// narrow (a broad band only follows the gradient's sloping baseline) and its centre lies
// inside the solution column; close bands that show as one peak are one band (a band
// split in two by the fit, or a band over a broad pedestal).
#ifndef BAND_SELECTION_H
#define BAND_SELECTION_H

#include <QVector>

struct FittedBand
{
   double amplitude = 0.0;  // peak height above the baseline, data unit
   double centre = 0.0;     // cm
   double width = 0.0;      // Gaussian σ, cm
};

struct BandCriteria
{
   double meniscus = 0.0;         // cm, at speed
   double bottom = 0.0;           // cm, at speed
   double residual_rms = 0.0;     // root mean square residual of the fit, data unit
   double significance = 5.0;     // a band's amplitude is at least this many residual RMS
   double widest_band = 0.1;      // cm; a broader band is baseline shape, not material
   // A band also reaches this share of the highest band: on nearly noise-free readings
   // the residual RMS alone would admit the fit's leftovers.
   double smallest_share = 0.01;
};

// The band is narrow and its centre lies strictly between meniscus and bottom.
bool is_narrow_and_inside(const FittedBand& band, const BandCriteria& criteria);

// The amplitude is positive and reaches `significance` × residual RMS and
// `smallest_share` × `highest_amplitude`.
bool is_significant(const FittedBand& band, const BandCriteria& criteria,
                    double highest_amplitude);

// Bands sorted by centre, each run of bands joined into one when a band's centre lies
// within two of the wider of its own width and the growing merged band's, and their summed
// profile shows a single peak between the two centres (no dip): area-weighted centre,
// width from the second moment, amplitude the height of the summed profile there.
// Bands of no area are left out.
QVector<FittedBand> merge_close_bands(QVector<FittedBand> bands);

// The material bands of a fit, sorted by centre: narrow bands inside the column are
// merged, then the significant ones kept (measured against the highest merged band).
QVector<FittedBand> select_bands(const QVector<FittedBand>& fitted, const BandCriteria& criteria);

#endif
