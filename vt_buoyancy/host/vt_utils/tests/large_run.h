// Test support: a run directory with one large triple, 800 radii × 60 scans (about
// 390 kB in its run data file), the size of a fine radial scan of a long run.
#pragma once

#include <QDir>
#include <QtMath>

#include "vt_dataIO.h"
#include "vt_run_description.h"

inline bool writeLargeRun(const QString& parent, const QString& run_id, QString& run_directory, QString& error)
{
  VT_DataIO::RawData data;
  data.cell = 4;
  data.wavelength = 280.0;
  data.description = QStringLiteral("CsCl 1.70 g/ml, Zelle 4 — µ-Probe");   // UTF-8 beyond ASCII
  for (int i = 0; i < 800; ++i)
    data.xvalues << 5.9 + 0.0015 * i;
  for (int s = 0; s < 60; ++s) {
    VT_DataIO::Scan scan;
    scan.temperature = 20.0 + 0.001 * s;
    scan.rpm = 30000.0 + 10000.0 * (s / 15);
    scan.seconds = 600.0 * s;
    for (int i = 0; i < 800; ++i)   // a band over a baseline; every value distinct
      scan.readings << 0.3 + 0.8 * qExp(-qPow((data.xvalues[i] - 6.6) / 0.02, 2)) + 1e-7 * (s * 800 + i);
    data.scanData << scan;
  }
  run_directory = QDir(parent).filePath(run_id);
  VT_RunDescription description;
  description.run_id = run_id;
  description.experiment_type = QStringLiteral("Buoyancy");
  description.label = QStringLiteral("large triple");
  VT_CellFacts cell;
  cell.bottom_at_rest = 7.2;
  description.cells.insert(0, cell);
  return VT_DataIO::writeRawData(QDir(run_directory).filePath(VT_DataIO::aucFileName(run_id, data)), data, error)
         && writeRunDescription(QDir(run_directory).filePath(runDescriptionFileName(run_id, data.dataType())),
                                description, error);
}
