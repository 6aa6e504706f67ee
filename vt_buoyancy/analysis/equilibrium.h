// The equilibrium test of a speed step: the bands fitted to an earlier and to the last
// scan of the step must lie at the same centres with the same widths, within their
// standard errors; a band that still moves or narrows says the gradient or the bands
// have not settled. Radii and widths in cm.
#ifndef EQUILIBRIUM_H
#define EQUILIBRIUM_H

#include <QString>
#include <QVector>

#include "band_analysis.h"

// A band counts as unchanged when centre and width differ by less than this many
// standard errors of the difference. Every band gives two comparisons, so the limit sits
// above the usual 3: with 3, settled synthetic runs of 2 to 4 bands were called unsettled
// in about one triple in ten.
constexpr double kEquilibriumLimit = 4.0;

struct EquilibriumTest
{
   bool tested = false;   // both scans had bands to compare
   bool reached = false;  // every band unchanged
   double largest_shift = 0.0;  // largest centre or width difference, in standard errors
   QString finding;       // what was compared and found, for the report
};

// Compares the bands of an earlier scan with those of a later one (each band is paired
// with the nearest centre of the other list). Different numbers of bands fail the test.
EquilibriumTest compare_bands(const QVector<PeakEstimate>& earlier,
                              const QVector<PeakEstimate>& later);

#endif
