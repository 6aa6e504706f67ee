// Data records of one run and the run data files (*.auc) that hold them: one file per
// cell / channel / wavelength triple with its radii (cm) and scans (temperature °C,
// rotor speed rpm, time s, one reading per radius). The binary layout is described in
// AUC_FORMAT.md next to this file.
#pragma once

#include <QByteArray>
#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace VT_DataIO
{
// One scan of a triple.
struct Scan
{
  double temperature = 0.0;   // °C during the scan
  double rpm = 0.0;           // rotor speed, revolutions per minute
  double seconds = 0.0;       // time since the start of the run, s
  QVector<double> readings;   // one reading per radius of the triple's RawData
};

// One speed step of a run: the scans recorded at one rotor speed.
struct SpeedData
{
  int first_scan = 0;      // 1-based number of the first scan at this speed
  int scan_count = 0;      // number of scans at this speed
  double speed = 0.0;      // rpm
  double meniscus = 0.0;   // cm; 0 when not known
  double stretch = 0.0;    // cm; 0 when not known
  double bottom = 0.0;     // cm; 0 when not known
};

// All scans of one cell / channel / wavelength triple.
struct RawData
{
  char type[2] = {'R', 'A'};   // data type code: "RA" absorbance, "RI" intensity,
                               // "FI" fluorescence, "IP" interference
  int cell = 1;                // cell (rotor hole) number, 1 … 99
  char channel = 'A';          // channel letter, 'A' … 'Z'
  double wavelength = 0.0;     // nm
  QString description;         // free text given when the run was recorded
  QVector<double> xvalues;     // radii, cm, strictly ascending
  QVector<Scan> scanData;      // in the order recorded
  QString source;              // file this record was read from; empty when not from disk

  int pointCount() const { return xvalues.size(); }
  int scanCount() const { return scanData.size(); }
  QString dataType() const { return QString::fromLatin1(type, 2); }
  // Largest minus smallest scan temperature, °C; 0 without scans.
  double temperature_spread() const;
  // "cell / channel / wavelength", e.g. "1 / A / 260"
  QString tripleText() const;
};

// Largest run data file the reader accepts, bytes.
constexpr qint64 kMaxAucFileBytes = 512LL * 1024 * 1024;

// CRC-32 of `size` bytes: reflected polynomial 0xEDB88320, initial value and final xor
// 0xFFFFFFFF (the checksum of zip and PNG files), as closing a run data file.
quint32 crc32(const char* bytes, qint64 size);

// Decodes run data from the bytes of a run data file. On failure returns false and sets
// `error` to "<source_name>: <what is wrong>"; `data` is then left unchanged.
bool parseRawData(const QByteArray& bytes, const QString& source_name, RawData& data,
                  QString& error);
// Reads and decodes one run data file; sets data.source to the file name.
bool readRawData(const QString& file_name, RawData& data, QString& error);

// Encodes a record into the bytes of a run data file (current format version).
QByteArray encodeRawData(const RawData& data);
// Writes a record to a run data file; false with a message when it cannot be written
// or the record cannot be stored (counts, codes or values out of range).
bool writeRawData(const QString& file_name, const RawData& data, QString& error);
// Checks a record before it is written; empty when it can be stored.
QString checkRawData(const RawData& data);

// The data file name of a triple inside run `run_id`: "<run id>.<type>.<cell>.<channel>.<wavelength>.auc".
QString aucFileName(const QString& run_id, const RawData& data);

// Every entry of a run directory named like a run data file ("*.auc"), hidden and
// system entries included, whether or not it is a regular file; ordered by name.
QFileInfoList runFileEntries(const QString& directory);

// Reads every *.auc file of a run directory, ordered by cell, channel and wavelength.
// Files that cannot be read, and entries named like run files that are not regular
// files (a dangling link, a pipe, a folder), are left out and their messages collected
// in `errors`; returns true when every entry was read and at least one was found.
bool readRunDirectory(const QString& directory, QVector<RawData>& all_data,
                      QStringList& triples, QStringList& errors);

// Two records of a run that hold the same triple (the same triple text, so the same
// data file name): true with their indices, first < second; false when every triple
// is held once.
bool findDuplicateTriple(const QVector<RawData>& all_data, int& first, int& second);

// Speed steps of a triple: the distinct speeds in order of first occurrence.
QVector<SpeedData> speedSteps(const RawData& data);
}  // namespace VT_DataIO
