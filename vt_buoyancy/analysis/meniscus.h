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

// The meniscus of one scan: where the readings near `expected` show a clear spike, an
// edge from the air level to the solution level with the spike on it is fitted to the
// readings around it; `radius` is the edge's position and `error` its standard error
// (at least a tenth of the reading spacing, for an edge not exactly of the model's
// shape). Where that fit does not settle, the top of a parabola through the highest
// reading and its neighbours, with half a spacing as error. False without a clear spike.
bool locate_meniscus_in_scan(const QVector<double>& radii, const QVector<double>& readings,
                             double expected, double& radius, double& error);

// The meniscus in `scans` (indices into data.scanData): the mean of the scans' meniscus
// positions, with the larger of the standard errors from their scatter and from their
// own errors.
MeniscusEstimate locate_meniscus(const VT_DataIO::RawData& data, const QVector<int>& scans,
                                 double expected);

#endif
