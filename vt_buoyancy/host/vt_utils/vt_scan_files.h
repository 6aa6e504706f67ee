// Instrument scan files: the ASCII files an analytical ultracentrifuge writes, one per
// scan, a folder per run. Reading (with a message for every refused file), and writing
// the same layout. Radii in cm, temperatures in °C, speeds in rpm, times in s,
// wavelengths in nm. The layout is described in AUC_FORMAT.md next to this file.
//
//   file name   <scan number>.<T><D><cell>[<channel>]   e.g. 00012.RA1, 00012.ra1b
//   line 1      free text (run or sample description)
//   line 2      <T><D> or <T>, cell, temperature, speed, time, ω²t, wavelength (radial
//               scans) or radius (wavelength scans), count; trailing fields may be missing
//   then        one reading per line: radius (or wavelength), value [, standard deviation]
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace VT_ScanFiles
{
// Largest scan file the reader accepts, bytes (a radial scan holds a few thousand lines).
constexpr qint64 kMaxScanFileBytes = 16LL * 1024 * 1024;
// Most files the folder reader looks at, so that a wrong folder cannot keep it busy.
constexpr int kMaxFolderFiles = 200000;
// Wavelength of an interference scan whose header gives none: the laser's, nm.
constexpr double kInterferenceWavelength = 660.0;

// What the file name says about a scan.
struct ScanName
{
  int number = 0;          // scan number
  char scan_type = 'R';    // 'R' radial scan, 'W' wavelength scan
  char data_letter = 'A';  // 'A' absorbance, 'I' intensity, 'P' interference, 'F' fluorescence
  int cell = 1;            // 1 … 8
  char channel = 0;        // 'A' … 'H' when the name gives one, else 0
};

// One scan as read from its file.
struct ScanFile
{
  QString file_name;          // path as given to the reader
  ScanName name;
  QString description;        // line 1, trimmed
  double temperature = 0.0;   // °C
  double rpm = 0.0;           // rotor speed
  double seconds = 0.0;       // time since the start of the run
  double omega2t = 0.0;       // ω²t, rad²/s; 0 when not written
  double wavelength = 0.0;    // radial scans: nm; wavelength scans: the radius, cm
  int count = 0;              // replicates or readings; 0 when not written
  int header_fields = 0;      // fields found on line 2
  QVector<double> x;          // radial scans: radii (cm); wavelength scans: wavelengths (nm)
  QVector<double> values;     // one reading per x
  QVector<double> deviations; // standard deviation per x; empty when the file has none

  char channel() const { return name.channel ? name.channel : 'A'; }
  // Two-character data type code of the run data files: "RA", "RI", "IP" or "FI".
  QString dataType() const;
};

// Parses a scan file name (without folder); false when it is not one.
bool parseScanName(const QString& file_name, ScanName& name);
// The data type code of run data files for a data letter: A→"RA", I→"RI", P→"IP", F→"FI".
QString dataTypeOf(char data_letter);
// The data letter of a run data type code, or 0 for a code scan files cannot hold.
char dataLetterOf(const QString& data_type);

// Decodes a scan file's bytes. On failure returns false and sets `error` to
// "<file>: line <n>: <what is wrong>" (or "<file>: <what is wrong>" for the whole file).
bool parseScanFile(const QByteArray& bytes, const QString& file_name, ScanFile& scan,
                   QString& error);
// Reads and decodes one scan file.
bool readScanFile(const QString& file_name, ScanFile& scan, QString& error);

// Every scan file in `folder` and its subfolders, in path order. Files whose names are not
// scan file names are listed in `skipped`; files that are named like scans but cannot be
// read are refused, one message each, and the others are still read.
struct FolderScans
{
  QVector<ScanFile> scans;
  QStringList refused;   // one message per refused file
  QStringList skipped;   // paths of files that are not scan files
};
FolderScans readScanFolder(const QString& folder);

// The text of a scan file for the given scan; values are written so that they read back
// exactly.
QByteArray formatScanFile(const ScanFile& scan);
// Writes one scan file (atomically: an existing file is replaced only when complete).
bool writeScanFile(const QString& file_name, const ScanFile& scan, QString& error);
// The file name of a scan: "<5-digit number>.<T><D><cell>[<channel>]".
QString scanFileName(const ScanName& name);
}  // namespace VT_ScanFiles
