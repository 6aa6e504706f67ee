// Grouping of instrument scans into triples, run facts, and run directories made from scans.
#include "vt_scan_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "vt_run_description.h"

namespace
{
using VT_ScanFiles::ScanFile;

// Triple key: cell, channel, wavelength in whole nm.
using TripleKey = std::tuple<int, char, long>;
// Used to turn rpm into rad/s (ω = rpm·π/30) when ω²t is written.
constexpr double kPi = 3.14159265358979323846;

// Radii within 1e-9 cm of each other count as equal, so text read back from a file still matches
// its grid.
bool sameGrid(const QVector<double>& a, const QVector<double>& b)
{
  if (a.size() != b.size())
    return false;
  for (int i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-9)
      return false;
  return true;
}

// Linear interpolation of (x, y) at ascending `at`, all inside [x.first(), x.last()].
QVector<double> interpolate(const QVector<double>& x, const QVector<double>& y, const QVector<double>& at)
{
  QVector<double> result;
  result.reserve(at.size());
  int j = 0;
  for (double r : at) {
    while (j + 1 < x.size() - 1 && x[j + 1] <= r)
      ++j;
    if (x.size() == 1 || r <= x[j]) {
      result << y[j];
      continue;
    }
    const int k = std::min(j + 1, x.size() - 1);
    if (r >= x[k]) {   // a radius of the scan itself keeps its reading exactly
      result << y[k];
      continue;
    }
    const double t = (r - x[j]) / (x[k] - x[j]);
    result << y[j] + t * (y[k] - y[j]);
  }
  return result;
}

// Six significant digits, for messages only; files are written through the VT_DataIO and
// VT_ScanFiles writers.
QString number(double value) { return QString::number(value, 'g', 6); }

// Turns down blank ids, "." and "..", and ids holding a slash, backslash or NUL, so that
// parent/run_id names one entry directly inside the parent. Surrounding spaces are not trimmed
// from an id that is kept.
bool isSafeRunId(const QString& run_id)
{
  return !run_id.trimmed().isEmpty() && run_id != QLatin1String(".") && run_id != QLatin1String("..")
         && !run_id.contains(QLatin1Char('/')) && !run_id.contains(QLatin1Char('\\'))
         && !run_id.contains(QChar(0));
}
}  // namespace

// QMap yields its keys in alphabetical order, and the stable sort by count (most first) keeps that
// order among equal counts. For example, RA 10, IP 10 and RI 3 give IP, RA, RI.
QStringList radialDataTypes(const QVector<ScanFile>& scans)
{
  QMap<QString, int> counts;
  for (const ScanFile& scan : scans)
    if (scan.name.scan_type == 'R')
      ++counts[scan.dataType()];
  QStringList types = counts.keys();
  std::stable_sort(types.begin(), types.end(),
                   [&](const QString& a, const QString& b) { return counts[a] > counts[b]; });
  return types;
}

// Radial scans of the requested type are bucketed by cell, channel and rounded wavelength. Each
// bucket is sorted by time and speed, duplicates are dropped, and the remaining scans are put on
// one radial grid to form a RawData triple. Anything left out is reported in `notes` (harmless) or
// `refused` (conflicting or unusable).
VT_ScanGrouping groupScans(const QVector<ScanFile>& scans, const QString& data_type)
{
  VT_ScanGrouping result;
  result.data_type = data_type;
  if (!VT_ScanFiles::dataLetterOf(data_type)) {
    result.refused << QStringLiteral("data type \"%1\" is not one of RA, RI, IP, FI").arg(data_type);
    return result;
  }
  std::map<TripleKey, QVector<int>> groups;
  int wavelength_scans = 0;
  QMap<QString, int> other_types;
  for (int i = 0; i < scans.size(); ++i) {
    const ScanFile& scan = scans[i];
    if (scan.name.scan_type != 'R') {
      ++wavelength_scans;
      continue;
    }
    if (scan.dataType() != data_type) {
      ++other_types[scan.dataType()];
      continue;
    }
    // channel() maps "no channel" to 'A', so 00012.RA1 and 00013.RA1A fall into the same triple.
    // Wavelengths 259.6 and 260.4 both round to 260.
    groups[TripleKey{scan.name.cell, scan.channel(), std::lround(scan.wavelength)}] << i;
  }
  if (wavelength_scans > 0)
    result.notes << QStringLiteral("%1 wavelength scan(s) left out: only radial scans make triples")
                        .arg(wavelength_scans);
  for (auto other = other_types.cbegin(); other != other_types.cend(); ++other)
    result.notes << QStringLiteral("%1 scan(s) of data type %2 left out: this run holds %3")
                        .arg(other.value()).arg(other.key(), data_type);

  for (auto& [key, members] : groups) {
    // Order is by time, then speed, then scan number, then path, so scans with the same speed and
    // time end up next to each other for the check below.
    std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
      const ScanFile& x = scans[a];
      const ScanFile& y = scans[b];
      if (x.seconds != y.seconds)
        return x.seconds < y.seconds;
      if (x.rpm != y.rpm)
        return x.rpm < y.rpm;
      if (x.name.number != y.name.number)
        return x.name.number < y.name.number;
      return x.file_name < y.file_name;
    });
    // One scan per speed and time: a second file with both the same is a copy or a conflict.
    QVector<int> kept;
    for (int index : members) {
      // Only the last kept scan is compared; after the sort, all files sharing a speed and time
      // are consecutive.
      if (!kept.isEmpty() && scans[kept.last()].seconds == scans[index].seconds
          && scans[kept.last()].rpm == scans[index].rpm) {
        const ScanFile& first = scans[kept.last()];
        const ScanFile& again = scans[index];
        // An exact copy is only noted. Differing readings are refused, and the triple keeps the
        // first file of that pair.
        if (sameGrid(first.x, again.x) && first.values == again.values)
          result.notes << QStringLiteral("%1: the same scan as %2; left out").arg(again.file_name, first.file_name);
        else
          result.refused << QStringLiteral("%1: same cell, channel, wavelength, speed and time (%2 rpm, %3 s) "
                                           "as %4 but different readings; left out")
                                .arg(again.file_name, number(again.rpm), number(again.seconds), first.file_name);
        continue;
      }
      kept << index;
    }

    VT_DataIO::RawData data;
    // The first member of a group is always kept, so `kept` is never empty here.
    const ScanFile& first = scans[kept.first()];
    const QByteArray code = data_type.toLatin1();
    data.type[0] = code.at(0);
    data.type[1] = code.at(1);
    data.cell = std::get<0>(key);
    data.channel = std::get<1>(key);
    data.wavelength = static_cast<double>(std::get<2>(key));
    data.description = first.description;
    const QString triple = data.tripleText();

    // The common range runs from the largest first radius to the smallest last radius. For
    // example, grids 5.9–7.1 and 6.0–7.2 give 6.0–7.1, and the first scan's radii inside that
    // range become the triple's grid.
    bool one_grid = true;
    double low = first.x.first();
    double high = first.x.last();
    for (int index : kept) {
      one_grid = one_grid && sameGrid(scans[index].x, first.x);
      low = std::max(low, scans[index].x.first());
      high = std::min(high, scans[index].x.last());
    }
    if (one_grid) {
      data.xvalues = first.x;
    } else {
      for (double r : first.x)
        if (r >= low && r <= high)
          data.xvalues << r;
      // Fewer than two common radii leave nothing usable, so this one triple is dropped and the
      // remaining triples are still built.
      if (data.xvalues.size() < 2) {
        result.refused << QStringLiteral("triple %1: its %2 scans cover no common radial range "
                                         "(%3 … %4 cm); triple left out")
                              .arg(triple).arg(kept.size()).arg(number(low), number(high));
        continue;
      }
      result.notes << QStringLiteral("triple %1: scans on different radial grids; readings "
                                     "interpolated onto the %2 radii of %3 within %4 … %5 cm")
                          .arg(triple).arg(data.xvalues.size())
                          .arg(first.file_name, number(data.xvalues.first()), number(data.xvalues.last()));
    }
    for (int index : kept) {
      const ScanFile& scan = scans[index];
      VT_DataIO::Scan record;
      record.temperature = scan.temperature;
      record.rpm = scan.rpm;
      record.seconds = scan.seconds;
      // Because every scan covers [low, high], the grid lies inside each scan's range, as
      // interpolate expects.
      record.readings = sameGrid(scan.x, data.xvalues) ? scan.values
                                                       : interpolate(scan.x, scan.values, data.xvalues);
      data.scanData << record;
    }
    result.triples << data;
    // Kept parallel to `triples`: entry i is the number of scans in triple i.
    result.scans_per_triple << kept.size();
  }
  return result;
}

bool askRunFacts(QTextStream& in, QTextStream& out, const VT_ScanRunQuestions& questions,
                 VT_ScanRunFacts& facts, QString& error)
{
  constexpr int kTries = 3;
  // One answer: empty keeps `current`; `valid` checks a non-empty answer.
  auto ask = [&](const QString& prompt, QString& value, bool required,
                 const std::function<bool(const QString&)>& valid) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      out << prompt;
      if (!value.isEmpty())
        out << " [" << value << "]";
      out << ": " << Qt::flush;
      QString answer;
      if (!in.readLineInto(&answer)) {
        if (required && value.isEmpty()) {
          error = QStringLiteral("no answer for \"%1\"").arg(prompt);
          return false;
        }
        return true;
      }
      answer = answer.trimmed();
      if (answer.isEmpty() && (!required || !value.isEmpty()))
        return true;
      if (!answer.isEmpty() && valid(answer)) {
        value = answer;
        return true;
      }
      out << (answer.isEmpty() ? QStringLiteral("An answer is needed.\n") : QStringLiteral("Not usable: ") + answer + QLatin1Char('\n'));
    }
    error = QStringLiteral("no usable answer for \"%1\" after %2 tries").arg(prompt).arg(kTries);
    return false;
  };
  auto anything = [](const QString&) { return true; };
  // The run id is checked with the same rule writeScanRun applies, so an accepted answer is never
  // refused there.
  if (questions.run_id && !ask(QStringLiteral("Run id (the run directory's name)"), facts.run_id, true, isSafeRunId))
    return false;
  if (questions.experiment_type
      && !ask(QStringLiteral("Experiment type (e.g. Buoyancy)"), facts.experiment_type, true, anything))
    return false;
  if (questions.rotor && !ask(QStringLiteral("Rotor (empty: not known)"), facts.rotor, false, anything))
    return false;
  if (questions.centerpiece
      && !ask(QStringLiteral("Centerpiece (empty: not known)"), facts.centerpiece, false, anything))
    return false;
  if (questions.bottom_at_rest) {
    // A bottom of 0 (not given) is offered as an empty default, so Enter keeps it at 0 and the
    // rotor default applies.
    QString bottom = facts.bottom_at_rest > 0.0 ? QString::number(facts.bottom_at_rest, 'g', 10) : QString();
    auto length = [](const QString& text) {
      bool ok = false;
      const double value = text.toDouble(&ok);
      // Lengths are taken strictly between 0 and 20 cm, the same radial range the scan reader
      // allows.
      return ok && std::isfinite(value) && value > 0.0 && value < 20.0;
    };
    if (!ask(QStringLiteral("Cell bottom at rest, cm (empty: the rotor default)"), bottom, false, length))
      return false;
    facts.bottom_at_rest = bottom.isEmpty() ? 0.0 : bottom.toDouble();
  }
  return true;
}

namespace
{
// A new, empty folder `parent`/.<run id>.<purpose>-<random>, beside the run directory (so
// that renaming it into place stays on one file system); empty when none can be made.
QString makeSiblingFolder(const QString& parent, const QString& run_id, const char* purpose)
{
  // The random base-36 suffix makes a name clash unlikely. mkdir fails if the folder appeared in
  // the meantime, and the loop then tries a new name, up to 100 times.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = parent + QStringLiteral("/.") + run_id + QLatin1Char('.') + QLatin1String(purpose)
                         + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 36);
    if (!QFileInfo::exists(path) && QDir().mkdir(path))
      return path;
  }
  return QString();
}

// Removes the files `names` of `folder`, then the folder itself.
void removeRunFolder(const QString& folder, const QStringList& names)
{
  // Only the listed names are removed, so rmdir fails and the folder stays whenever anything else
  // is in it.
  for (const QString& name : names)
    QFile::remove(folder + QLatin1Char('/') + name);
  QDir().rmdir(folder);
}
}  // namespace

bool writeScanRun(const VT_ScanGrouping& grouping, const VT_ScanRunFacts& facts,
                  const QString& parent_directory, bool replace, QString& run_directory,
                  QString& error)
{
  if (!isSafeRunId(facts.run_id)) {
    error = QStringLiteral("run id \"%1\" cannot be used as a folder name").arg(facts.run_id);
    return false;
  }
  if (grouping.triples.isEmpty()) {
    error = QStringLiteral("no triples to write");
    return false;
  }
  // Joined by hand: QDir::filePath takes a name starting with ':' for a resource path.
  const QString target = parent_directory + QLatin1Char('/') + facts.run_id;
  // QFileInfo::isSymLink looks at the link itself, so a link that leads to a folder is caught
  // before the isDir check below, which would follow it.
  if (QFileInfo(target).isSymLink()) {
    // Swapping would replace the link, and the run would no longer be where it leads.
    error = target + QStringLiteral(": is a symbolic link; give the folder it leads to with --output");
    return false;
  }
  const bool exists = QFileInfo(target).isDir();
  QStringList old_files;
  if (exists) {
    const QStringList present = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // An existing but empty folder is replaced even without `replace`.
    if (!present.isEmpty() && !replace) {
      error = target + QStringLiteral(": already exists; give --replace to replace the run");
      return false;
    }
    const QString own_prefix = facts.run_id + QLatin1Char('.');
    QStringList foreign;
    for (const QString& name : present) {
      // Only regular files named "<run id>." plus something and ending in .auc or .xml count as
      // the old run's files, for example "demo1.RA.xml" for run demo1. Any other entry, including
      // a subfolder, stops the replacement.
      const bool is_own = name.startsWith(own_prefix)
                          && (name.endsWith(QLatin1String(".auc")) || name.endsWith(QLatin1String(".xml")))
                          && QFileInfo(target + QLatin1Char('/') + name).isFile();
      (is_own ? old_files : foreign) << name;
    }
    if (!foreign.isEmpty()) {
      error = target + QStringLiteral(": holds files that are not this run's (%1); not replaced")
                           .arg(foreign.join(QStringLiteral(", ")));
      return false;
    }
  } else if (QFileInfo::exists(target)) {
    error = target + QStringLiteral(": exists and is not a folder; not replaced");
    return false;
  }

  // The new run is written completely beside the old one and only then put in its place,
  // so a failure part-way leaves the old run as it was.
  if (!QDir().mkpath(parent_directory)) {
    error = parent_directory + QStringLiteral(": cannot be created");
    return false;
  }
  const QString staging = makeSiblingFolder(parent_directory, facts.run_id, "new");
  if (staging.isEmpty()) {
    error = parent_directory + QStringLiteral(": cannot create a folder for the new run there");
    return false;
  }
  QStringList new_files;
  // Removes only the files this call has listed, then the staging folder.
  auto abandon = [&](const QString& why) {
    error = why;
    removeRunFolder(staging, new_files);
    return false;
  };
  for (const VT_DataIO::RawData& data : grouping.triples) {
    const QString name = VT_DataIO::aucFileName(facts.run_id, data);
    // The name is listed before writing, so a partly written file is removed as well.
    new_files << name;
    if (!VT_DataIO::writeRawData(staging + QLatin1Char('/') + name, data, error))
      return abandon(error);
  }

  VT_RunDescription description;
  description.run_id = facts.run_id;
  description.experiment_type = facts.experiment_type;
  description.label = facts.label.isEmpty() ? grouping.triples.first().description : facts.label;
  description.rotor = facts.rotor;
  description.has_stretch = facts.has_stretch;
  description.stretch_c0 = facts.stretch_c0;
  description.stretch_c1 = facts.stretch_c1;
  // Key 0 holds facts for every cell; the entry is left out when neither fact was given.
  if (!facts.centerpiece.isEmpty() || facts.bottom_at_rest > 0.0)
    description.cells.insert(0, VT_CellFacts{facts.centerpiece, facts.bottom_at_rest});
  const QString description_name = runDescriptionFileName(facts.run_id, grouping.data_type);
  new_files << description_name;
  if (!writeRunDescription(staging + QLatin1Char('/') + description_name, description, error))
    return abandon(error);

  // The swap: the old run steps aside, the new one takes its name, the old one goes.
  QString old_holder;
  QString old_aside;
  if (exists) {
    // The old run goes into a fresh holder as holder/run_id, which keeps its name and frees the
    // target name.
    old_holder = makeSiblingFolder(parent_directory, facts.run_id, "old");
    old_aside = old_holder + QLatin1Char('/') + facts.run_id;
    if (old_holder.isEmpty() || !QDir().rename(target, old_aside)) {
      QDir().rmdir(old_holder);
      return abandon(target + QStringLiteral(": cannot be moved aside for the new run; the old run is kept"));
    }
  }
  if (!QDir().rename(staging, target)) {
    if (exists) {
      // The old run is moved back under its name before the staging folder is removed, so a failed
      // swap leaves the directory as it was.
      QDir().rename(old_aside, target);
      QDir().rmdir(old_holder);
    }
    return abandon(target + QStringLiteral(": the new run cannot be put in place; the old run is kept"));
  }
  if (exists) {
    // `old_files` is every entry the old folder held, as checked above, so the holder is normally
    // empty once it is removed.
    removeRunFolder(old_aside, old_files);
    QDir().rmdir(old_holder);
  }
  run_directory = target;
  return true;
}

// Scans are numbered from 1 within each cell and channel, in time order, then by wavelength for
// the same time. This keeps file names unique when several wavelengths or data types share a cell
// and channel.
bool writeRunAsScans(const QVector<VT_DataIO::RawData>& triples, const QString& folder,
                     int& files_written, QString& error)
{
  files_written = 0;
  if (!QDir().mkpath(folder)) {
    error = folder + QStringLiteral(": cannot be created");
    return false;
  }
  // Every scan of a cell and channel, in time order (then wavelength), numbered from 1.
  struct Entry
  {
    int triple;
    int scan;
  };
  std::map<std::pair<int, char>, QVector<Entry>> by_cell;
  // A cell with any channel other than A gets the channel letter on all its files, for example
  // 00001.RA2A and 00001.RA2B. A cell with only A gets names like 00001.RA1, which read back as
  // channel A.
  QMap<int, bool> named_channels;
  for (int t = 0; t < triples.size(); ++t) {
    const VT_DataIO::RawData& data = triples[t];
    const char letter = VT_ScanFiles::dataLetterOf(data.dataType());
    if (!letter || data.cell < 1 || data.cell > 8 || data.channel < 'A' || data.channel > 'H') {
      error = QStringLiteral("triple %1 (%2) cannot be written as scan files: they hold cells 1 … 8, "
                             "channels A … H and the data types RA, RI, IP and FI")
                  .arg(data.tripleText(), data.dataType());
      return false;
    }
    if (data.channel != 'A')
      named_channels[data.cell] = true;
    for (int s = 0; s < data.scanData.size(); ++s)
      by_cell[{data.cell, data.channel}] << Entry{t, s};
  }
  for (auto& [cell_channel, entries] : by_cell) {
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      const double ta = triples[a.triple].scanData[a.scan].seconds;
      const double tb = triples[b.triple].scanData[b.scan].seconds;
      if (ta != tb)
        return ta < tb;
      return triples[a.triple].wavelength < triples[b.triple].wavelength;
    });
    for (int n = 0; n < entries.size(); ++n) {
      const VT_DataIO::RawData& data = triples[entries[n].triple];
      const VT_DataIO::Scan& record = data.scanData[entries[n].scan];
      VT_ScanFiles::ScanFile scan;
      scan.name.number = n + 1;
      scan.name.scan_type = 'R';
      scan.name.data_letter = VT_ScanFiles::dataLetterOf(data.dataType());
      scan.name.cell = cell_channel.first;
      scan.name.channel = named_channels.value(cell_channel.first) ? cell_channel.second : 0;
      scan.description = data.description;
      scan.temperature = record.temperature;
      scan.rpm = record.rpm;
      scan.seconds = record.seconds;
      // For example, 3000 rpm gives ω = 100π ≈ 314.16 rad/s, and at 100 s ω²t ≈ 9.87e6.
      const double omega = record.rpm * kPi / 30.0;
      scan.omega2t = omega * omega * record.seconds;
      scan.wavelength = data.wavelength;
      // No deviations are set, so every file is written with two columns.
      scan.count = 1;
      scan.x = data.xvalues;
      scan.values = record.readings;
      // An R/P scan gets an "IP" file name through scanFileName. The first failure stops the loop;
      // files already written stay on disk, and `files_written` says how many there are.
      if (!VT_ScanFiles::writeScanFile(QDir(folder).filePath(VT_ScanFiles::scanFileName(scan.name)), scan, error))
        return false;
      ++files_written;
    }
  }
  return true;
}
