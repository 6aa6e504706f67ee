// Synthetic runs at several wavelengths, built through the demo run generator.
#include "vt_demo_scans.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

bool makeDemoTriples(const VT_DemoRunOptions& options, const QVector<double>& wavelengths,
                     QVector<VT_DataIO::RawData>& triples, VT_RunDescription& description,
                     QString& error)
{
  // When no wavelengths are given, the options' own wavelength is the only entry, so `chosen` is
  // never empty and the later `per_wavelength.first()` always has an element.
  const QVector<double> chosen = wavelengths.isEmpty() ? QVector<double>{options.wavelength} : wavelengths;
  // One demo run per wavelength, each with all cells; seeds follow the order given.
  QVector<QVector<VT_DataIO::RawData>> per_wavelength;
  for (int i = 0; i < chosen.size(); ++i) {
    // Each wavelength is compared with all earlier ones before its run is made; on a repeat the
    // call fails and leaves `triples` and `description` untouched.
    for (int j = 0; j < i; ++j)
      if (chosen[j] == chosen[i]) {
        error = QStringLiteral("wavelength %1 nm is given twice").arg(chosen[i]);
        return false;
      }
    // The scratch folder is removed when it goes out of scope at the end of each loop step, so the
    // run must be read into memory within the same step.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
      error = QStringLiteral("cannot create a temporary folder: ") + scratch.errorString();
      return false;
    }
    VT_DemoRunOptions one = options;
    one.wavelength = chosen[i];
    // Seeds follow the given order, not the sorted one: seed 1 with wavelengths {280, 260} gives
    // 280 seed 1 and 260 seed 2.
    one.seed = options.seed + static_cast<unsigned>(i);
    QString run_directory;
    if (!makeDemoRun(one, scratch.path(), run_directory, error))
      return false;
    QVector<VT_DataIO::RawData> cells;
    QStringList texts;
    QStringList errors;
    if (!VT_DataIO::readRunDirectory(run_directory, cells, texts, errors)) {
      error = errors.join(QLatin1Char('\n'));
      return false;
    }
    // Only the first wavelength's description is read, since the other runs differ from it only in
    // wavelength and seed.
    if (i == 0 && !readRunDescription(run_directory + QLatin1Char('/') + runDescriptionFileName(one.run_id, one.data_type),
                                      description, error))
      return false;
    per_wavelength << cells;
  }
  // Triple order: by cell (the generator's order), then by wavelength.
  QVector<int> by_wavelength(chosen.size());
  std::iota(by_wavelength.begin(), by_wavelength.end(), 0);
  // The wavelengths are sorted through their indices so each run keeps its seed; ties cannot occur
  // because repeats were rejected above.
  std::sort(by_wavelength.begin(), by_wavelength.end(), [&](int a, int b) { return chosen[a] < chosen[b]; });
  QVector<VT_DataIO::RawData> result;
  for (int cell = 0; cell < per_wavelength.first().size(); ++cell)
    for (int i : by_wavelength) {
      result << per_wavelength[i][cell];
      // The scratch folder these readings came from no longer exists, so their source is cleared.
      result.last().source.clear();
    }
  // The outputs are assigned only here, after every run has succeeded.
  triples = result;
  return true;
}

bool writeDemoRunDirectory(const QVector<VT_DataIO::RawData>& triples,
                           const VT_RunDescription& description, const QString& parent_directory,
                           QString& run_directory, QString& error)
{
  const QString target = parent_directory + QLatin1Char('/') + description.run_id;
  // A folder that does not exist lists no entries, so both a new folder and an empty one pass;
  // hidden files count as contents.
  if (!QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) {
    error = target + QStringLiteral(": already holds files; choose another run id or folder");
    return false;
  }
  // An empty triple list is rejected with the same message as a failed mkpath.
  if (triples.isEmpty() || !QDir().mkpath(target)) {
    error = target + QStringLiteral(": cannot be created");
    return false;
  }
  for (const VT_DataIO::RawData& data : triples)
    if (!VT_DataIO::writeRawData(target + QLatin1Char('/') + VT_DataIO::aucFileName(description.run_id, data), data, error))
      return false;
  // The description's file name takes its data type from the first triple.
  if (!writeRunDescription(target + QLatin1Char('/') + runDescriptionFileName(description.run_id, triples.first().dataType()),
                           description, error))
    return false;
  run_directory = target;
  return true;
}
