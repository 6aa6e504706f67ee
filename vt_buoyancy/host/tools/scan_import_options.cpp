// The --from-scans path of vt_import_run.
#include "scan_import_options.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <cmath>
#include <unistd.h>

#include "vt_scan_files.h"
#include "vt_scan_run.h"
#include "vt_settings.h"

// Registers the twelve --from-scans options on the shared parser, so this object must be built
// before the parser processes the arguments; the parser keeps its own copies of the options, and
// the members here are later used to look the values up.
VT_ScanImportOptions::VT_ScanImportOptions(QCommandLineParser& parser) : parser_(parser)
{
  parser_.addOptions({from_scans_, output_, run_id_, type_, experiment_, label_, rotor_, centerpiece_,
                      bottom_, stretch_, allow_partial_, ask_});
}

// Runs in a fixed order: read the folder, choose the data type, group the scans into triples,
// check the refusals, print the summary, collect the run facts from options or questions, then
// write. Every early return happens before writeScanRun, so a false result leaves no run directory
// behind.
bool VT_ScanImportOptions::makeRunDirectory(QTextStream& in, QTextStream& out, QTextStream& err,
                                            QString& run_directory, int& refused) const
{
  const QString folder = parser_.value(from_scans_);
  QElapsedTimer clock;
  // Times the folder reading for the summary line; it is restarted later so the write is timed on
  // its own.
  clock.start();
  const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(folder);
  // Files refused while reading are printed right away, even when the import is stopped further
  // down, so the user always sees every reason.
  for (const QString& message : read.refused)
    err << "vt_import_run: refused " << message << "\n";
  err << Qt::flush;

  // Upper-cased so that "--type ra" matches the data type "RA".
  QString data_type = parser_.value(type_).toUpper();
  const QStringList types = radialDataTypes(read.scans);
  // Without --type, the folder must hold exactly one radial data type: for example, a folder with
  // both RA and RI scans is refused and the user is asked to choose one.
  if (data_type.isEmpty()) {
    if (types.isEmpty()) {
      err << "vt_import_run: " << folder << ": no radial scan files could be read\n";
      return false;
    }
    if (types.size() > 1) {
      err << "vt_import_run: " << folder << ": holds scans of the data types " << types.join(", ")
          << "; choose one with --type\n";
      return false;
    }
    data_type = types.first();
  }
  const VT_ScanGrouping grouping = groupScans(read.scans, data_type);
  for (const QString& message : grouping.refused)
    err << "vt_import_run: refused " << message << "\n";
  for (const QString& note : grouping.notes)
    err << "vt_import_run: note: " << note << "\n";
  err << Qt::flush;   // before any question
  if (grouping.triples.isEmpty()) {
    err << "vt_import_run: " << folder << ": no triples of data type " << data_type << "\n";
    return false;
  }
  // A run with scans missing is not the run that was measured: imported only when asked.
  refused = read.refused.size() + grouping.refused.size();
  // Refusals from reading and from grouping are added together, for example 2 unreadable files
  // plus 1 refused triple give 3. The count is handed back even when --allow-partial lets the
  // import go on, so the caller can name it in its summary.
  if (refused > 0 && !parser_.isSet(allow_partial_)) {
    err << "vt_import_run: " << folder << ": " << refused
        << " scan file(s) or triple(s) refused (listed above); nothing written or imported. "
           "Repair or remove them, or give --allow-partial to import the rest\n";
    return false;
  }
  // Printed only once the partial-run check has passed, so a refused run prints no "read" line.
  out << "read " << read.scans.size() << " scan files from " << folder << " (" << read.refused.size()
      << " refused, " << read.skipped.size() << " other files) in " << clock.elapsed() << " ms\n";
  for (int t = 0; t < grouping.triples.size(); ++t)
    out << "  triple " << grouping.triples[t].tripleText() << ": " << grouping.triples[t].scanCount()
        << " scans, " << grouping.triples[t].pointCount() << " radii\n";

  VT_ScanRunFacts facts;
  // cleanPath drops a trailing slash, so "scans/run7/" still gives the run id "run7" rather than
  // an empty name.
  facts.run_id = parser_.isSet(run_id_) ? parser_.value(run_id_) : QDir(QDir::cleanPath(folder)).dirName();
  facts.experiment_type = parser_.value(experiment_);
  facts.label = parser_.value(label_);
  facts.rotor = parser_.value(rotor_);
  facts.centerpiece = parser_.value(centerpiece_);
  if (parser_.isSet(bottom_)) {
    bool ok = false;
    facts.bottom_at_rest = parser_.value(bottom_).toDouble(&ok);
    // The negated comparison also rejects NaN, and isfinite rejects infinity; for example, "0",
    // "-1" and "inf" all fail.
    if (!ok || !std::isfinite(facts.bottom_at_rest) || !(facts.bottom_at_rest > 0.0)) {
      err << "vt_import_run: --bottom-at-rest needs a length in cm above 0\n";
      return false;
    }
  }
  if (parser_.isSet(stretch_)) {
    // parts.value returns an empty string for a missing part, so "0.0001" alone fails to convert;
    // the size check rejects "1,2,3".
    const QStringList parts = parser_.value(stretch_).split(QLatin1Char(','));
    bool ok0 = false;
    bool ok1 = false;
    facts.stretch_c0 = parts.value(0).toDouble(&ok0);
    facts.stretch_c1 = parts.value(1).toDouble(&ok1);
    if (parts.size() != 2 || !ok0 || !ok1 || !(facts.stretch_c0 >= 0.0) || !(facts.stretch_c1 >= 0.0)
        || !std::isfinite(facts.stretch_c0) || !std::isfinite(facts.stretch_c1)) {
      err << "vt_import_run: --stretch needs two numbers of 0 or more, c0,c1\n";
      return false;
    }
    facts.has_stretch = true;
  }
  // Questions are asked when --ask is given or stdin is a terminal, and only for the facts not
  // already given as options; the label is never asked for.
  if (parser_.isSet(ask_) || isatty(STDIN_FILENO)) {
    VT_ScanRunQuestions questions;
    questions.run_id = !parser_.isSet(run_id_);
    questions.experiment_type = !parser_.isSet(experiment_);
    questions.rotor = !parser_.isSet(rotor_);
    questions.centerpiece = !parser_.isSet(centerpiece_);
    questions.bottom_at_rest = !parser_.isSet(bottom_);
    QString error;
    if (!askRunFacts(in, out, questions, facts, error)) {
      err << "vt_import_run: " << error << "\n";
      return false;
    }
  } else if (facts.experiment_type.isEmpty()) {
    err << "vt_import_run: the scans do not say the experiment type; give --experiment-type "
           "(e.g. Buoyancy) or --ask\n";
    return false;
  }

  const QString parent = parser_.isSet(output_) ? parser_.value(output_) : VT_Settings::runDirectory();
  QString error;
  clock.restart();
  // "replace" is looked up by name because main registers that option on the same parser, not this
  // class.
  if (!writeScanRun(grouping, facts, parent, parser_.isSet("replace"), run_directory, error)) {
    err << "vt_import_run: " << error << "\n";
    return false;
  }
  out << "wrote " << run_directory << " (" << grouping.triples.size() << " triples) in "
      << clock.elapsed() << " ms\n";
  return true;
}
