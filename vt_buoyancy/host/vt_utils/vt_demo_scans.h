// Synthetic runs at several wavelengths: the demo run's triples built in memory, one set
// per wavelength, so that they can be written as run data files or as instrument scan
// files. Radii in cm, wavelengths in nm.
#pragma once

#include <QString>
#include <QVector>

#include "vt_dataIO.h"
#include "vt_demo_run.h"
#include "vt_run_description.h"

// The triples of the demo run of `options` at each of `wavelengths` (the options'
// wavelength when empty), ordered by cell, channel and wavelength, with the run
// description. The first wavelength uses the options' seed, the next ones the seeds after
// it, so a single wavelength gives exactly the run that makeDemoRun writes.
bool makeDemoTriples(const VT_DemoRunOptions& options, const QVector<double>& wavelengths,
                     QVector<VT_DataIO::RawData>& triples, VT_RunDescription& description,
                     QString& error);

// Writes triples and their description as the run directory `parent_directory`/<run id>,
// which must be new or empty.
bool writeDemoRunDirectory(const QVector<VT_DataIO::RawData>& triples,
                           const VT_RunDescription& description, const QString& parent_directory,
                           QString& run_directory, QString& error);
