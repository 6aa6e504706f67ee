// The meniscus in the data: the optical spike of the air–liquid interface, located in
// each scan of a speed step near where the run description puts it, with the standard
// error of the mean over the scans. Radii in cm from the rotor centre, at speed.
#ifndef MENISCUS_H
#define MENISCUS_H

#include <QString>
#include <QVector>

#include "vt_dataIO.h"

// The spike is looked for this far on either side of the expected meniscus, cm.
constexpr double kMeniscusSearch = 0.08;
// A spike counts when it stands this many noise levels above the readings on both sides.
constexpr double kMeniscusClearance = 10.0;

struct MeniscusEstimate
{
   bool found = false;     // a clear spike in at least one scan
   double radius = 0.0;    // cm, at speed; mean over the scans with a clear spike
   double error = 0.0;     // standard error of `radius`, cm
   int scans = 0;          // scans with a clear spike
   QString problem;        // why none was found (empty when found)
};

// The spike of one scan: radius of its top from a parabola through the highest reading
// and its neighbours; false when the readings near `expected` show no clear spike.
bool locate_meniscus_in_scan(const QVector<double>& radii, const QVector<double>& readings,
                             double expected, double& radius);

// The meniscus in `scans` (indices into data.scanData): the mean of the scans' spikes,
// with a standard error from their scatter and from the reading spacing (the parabola's
// top is not exact to better than the spacing / √12, whatever the number of scans).
MeniscusEstimate locate_meniscus(const VT_DataIO::RawData& data, const QVector<int>& scans,
                                 double expected);

#endif
