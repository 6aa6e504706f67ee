// From instrument scan files to a run: grouping the scans of a run folder into
// cell / channel / wavelength triples ordered by time, the run facts the scans do not
// hold (run id, experiment type, rotor, centerpiece, bottom at rest), and writing the
// run directory (run data files and run description) that the import and the window read.
// Radii in cm, times in s, wavelengths in nm.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_dataIO.h"
#include "vt_scan_files.h"

class QTextStream;

// The scans of a folder grouped into triples.
struct VT_ScanGrouping
{
  QString data_type;                     // the data type the triples hold, e.g. "RA"
  QVector<VT_DataIO::RawData> triples;   // ordered by cell, channel, wavelength
  QVector<int> scans_per_triple;         // scan files that went into each triple
  QStringList notes;                     // scans left out or changed, and why
  QStringList refused;                   // scans (or triples) that could not be used
};

// The radial data types among `scans` ("RA", "RI", "IP", "FI"), most scans first.
QStringList radialDataTypes(const QVector<VT_ScanFiles::ScanFile>& scans);

// Groups the radial scans of data type `data_type` into triples:
// - the key is (cell, channel, wavelength rounded to a whole nm); a name without channel
//   letter counts as channel A;
// - the scans of a triple are ordered by time, then speed, scan number and path; scan
//   numbers are not identities, so repeated numbers (e.g. the parts of a restarted run) are
//   kept;
// - a scan with the speed and time of another of its triple is left out: as a copy (a note)
//   when its readings are the same, else refused;
// - scans on different radial grids are interpolated linearly onto the radii of the
//   triple's first scan inside the range every scan covers; scans on that very grid keep
//   their readings unchanged.
// Wavelength scans and scans of other data types are left out with a note.
VT_ScanGrouping groupScans(const QVector<VT_ScanFiles::ScanFile>& scans, const QString& data_type);

// What a run directory needs beyond the scans.
struct VT_ScanRunFacts
{
  QString run_id;
  QString experiment_type;
  QString label;                 // free text; empty: the first scan's description
  QString rotor;                 // empty: not given
  QString centerpiece;           // empty: not given
  double bottom_at_rest = 0.0;   // cm; 0: not given (the rotor defaults apply)
  bool has_stretch = false;
  double stretch_c0 = 0.0;       // cm/rpm
  double stretch_c1 = 0.0;       // cm/rpm²
};

// Which facts to ask for.
struct VT_ScanRunQuestions
{
  bool run_id = false;
  bool experiment_type = false;
  bool rotor = false;
  bool centerpiece = false;
  bool bottom_at_rest = false;
};

// Asks on `out` and reads answers line by line from `in`; an empty answer keeps the value
// already in `facts`. False with a message when input ends before a required answer
// (run id, experiment type) or an answer stays invalid after three tries.
bool askRunFacts(QTextStream& in, QTextStream& out, const VT_ScanRunQuestions& questions,
                 VT_ScanRunFacts& facts, QString& error);

// Writes `parent_directory`/<run id>: one run data file per triple and the run
// description. An existing run directory is refused unless `replace`, and refused when it
// holds files other than the run's own data and description files. The new run is written
// into a hidden folder beside the old one and takes its place only when complete; a
// failure at any point leaves the old run as it was.
bool writeScanRun(const VT_ScanGrouping& grouping, const VT_ScanRunFacts& facts,
                  const QString& parent_directory, bool replace, QString& run_directory,
                  QString& error);

// Writes the triples of a run as scan files into `folder` (created when missing): one file
// per scan, numbered per cell and channel in time order; the channel letter is written
// into the names only when a cell has channels other than A.
bool writeRunAsScans(const QVector<VT_DataIO::RawData>& triples, const QString& folder,
                     int& files_written, QString& error);
