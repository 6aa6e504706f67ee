// vt_import_run: imports a run directory (run description and every *.auc file) into
// the database of runs, for one investigator, in one transaction. With --from-scans it
// first makes the run directory from a folder of instrument scan files.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "scan_import_options.h"
#include "vt_settings.h"

#include <memory>

// Exit status 2 marks a usage error in the arguments, 1 marks a failure while connecting, making
// the run directory or importing, and 0 marks success.
int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vt_import_run"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VT_BUOYANCY_VERSION));
  QTextStream err(stderr);
  QTextStream out(stdout);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Imports a run directory into the database of runs. The run id is the directory's\n"
      "name; the directory must hold <run id>.<type>.xml and at least one *.auc file.\n"
      "Every file is checked before anything is written; a failed import changes nothing.\n"
      "The database is the one of the settings (an SQLite file by default). A server\n"
      "database takes its password from the environment variable VT_DB_PASSWORD; an\n"
      "SQLite file needs none.\n"
      "\n"
      "--from-scans FOLDER reads the instrument's scan files (e.g. 00012.RA1) instead,\n"
      "groups them into cell / channel / wavelength triples ordered by time, writes the\n"
      "run directory <output>/<run id> and imports it. Files that cannot be read are\n"
      "named with the reason; then nothing is imported (status 1) unless --allow-partial\n"
      "is given, which imports the rest and names the refused files in the summary. An\n"
      "existing run directory is replaced (--replace) only once the new one is complete.\n"
      "What the scans do not hold is taken from the options below or, on a terminal (or\n"
      "with --ask), asked for."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("run_directory"), QStringLiteral("The run directory to import."));
  const QCommandLineOption investigator({"i", "investigator"}, "Investigator ID (default: the investigator of the settings).", "id");
  const QCommandLineOption investigator_name("investigator-name", "Create the investigator with this name when it is not in the database yet.", "name");
  const QCommandLineOption database("database", "Use this SQLite file instead of the database of the settings.", "file");
  const QCommandLineOption replace("replace", "Replace the run when it is already in the database.");
  const QCommandLineOption settings("settings", "Use this settings file (INI) instead of the user's settings.", "file");
  parser.addOptions({investigator, investigator_name, database, replace, settings});
  // Built before parser.process so that the --from-scans options are registered and known when the
  // arguments are parsed.
  const VT_ScanImportOptions scan_options(parser);
  parser.process(app);
  // With --from-scans the directory is made from the scans, so no positional argument is allowed;
  // otherwise exactly one is required.
  if (parser.positionalArguments().size() != (scan_options.requested() ? 0 : 1)) {
    err << (scan_options.requested() ? "vt_import_run: --from-scans takes no run directory (see --help)\n"
                                     : "vt_import_run: give exactly one run directory (see --help)\n");
    return 2;
  }
  // Must come before vt_inv_ID and the database are read, so that both come from the chosen
  // settings file.
  if (parser.isSet(settings))
    VT_Settings::setSettingsFile(parser.value(settings));

  int investigator_id = VT_Settings::vt_inv_ID();
  if (parser.isSet(investigator)) {
    bool ok = false;
    // Replaces the default from the settings; a value that is not an integer, such as "abc", stops
    // here with status 2.
    investigator_id = parser.value(investigator).toInt(&ok);
    if (!ok) {
      err << "vt_import_run: --investigator needs a whole number\n";
      return 2;
    }
  }
  // Catches both a missing investigator in the settings and an explicit value below 1, such as
  // "--investigator 0".
  if (investigator_id < 1) {
    err << "vt_import_run: no investigator given (use --investigator or select one in the settings)\n";
    return 2;
  }

  // An unset variable gives an empty password, which an SQLite file does not need.
  const QString password = QString::fromLocal8Bit(qgetenv("VT_DB_PASSWORD"));
  std::unique_ptr<VT_DB2> db = parser.isSet(database)
                                   ? std::make_unique<VT_DB2>(password, parser.value(database))
                                   : std::make_unique<VT_DB2>(password);
  // The connection is checked before any scan folder is read, so a database that cannot be reached
  // stops the tool before a run directory is written.
  if (db->lastErrno() != VT_DB2::OK) {
    err << "vt_import_run: cannot connect to the database: " << db->lastError() << "\n";
    return 1;
  }
  QString error;
  qint64 experiment_id = -1;
  QString directory;
  int refused_scans = 0;
  if (scan_options.requested()) {
    // Standard input is wrapped only on the scan path, where makeRunDirectory may ask questions.
    QTextStream in(stdin);
    // A failure has already been explained on err, so only the status is returned here.
    if (!scan_options.makeRunDirectory(in, out, err, directory, refused_scans))
      return 1;
  } else {
    directory = parser.positionalArguments().first();
  }
  // A new investigator is written in the import's own transaction: a refused import
  // leaves no investigator behind either.
  if (!importRunDirectory(*db, directory, investigator_id, parser.isSet(replace), experiment_id, error,
                          parser.value(investigator_name))) {
    err << "vt_import_run: " << directory << ": " << error;
    // The --replace hint is added only when the error text says the run already exists and
    // --replace was not given.
    if (!parser.isSet(replace) && error.contains(QLatin1String("already in the database")))
      err << " (give --replace to replace it)";
    err << "\n";
    return 1;
  }
  out << "imported " << directory << " as experiment " << experiment_id << " of investigator "
      << investigator_id;
  // Shown only after a partial import, for example ", without 3 refused scan file(s) or
  // triple(s)", so the summary does not hide the missing scans.
  if (refused_scans > 0)
    out << ", without " << refused_scans << " refused scan file(s) or triple(s) (--allow-partial)";
  out << "\n";
  return 0;
}
