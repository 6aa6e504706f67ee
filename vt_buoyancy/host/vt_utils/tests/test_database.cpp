// The database of runs on the back end VT_TEST_DB_BACKEND names (SQLite file,
// PostgreSQL or MariaDB server; see db_backend.h): import through the command-line tool,
// the named queries the window uses, reading back and export, failures and concurrent
// imports that must leave the database whole, passwords and encryption settings.
#include <QProcess>
#include <QSemaphore>
#include <thread>
#include <memory>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

#include "db_backend.h"
#include "large_run.h"
#include "tool_process.h"
#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_db_password.h"
#include "vt_settings.h"
#include "vt_simulation_parameters.h"

namespace
{
// A run id a careless query builder would turn into SQL.
const QString kHostileRunId = QStringLiteral("o'brien\"; DROP TABLE experiments; --");

int experimentCount(VT_DB2& db, int investigator)
{
  db.query({QStringLiteral("get_experiment_desc"), QString::number(investigator)});
  return db.numRows();
}
}  // namespace

// Qt Test runs these private slots in the order they are declared, and later slots rely on earlier
// ones. The first test imports the run with kHostileRunId for investigator 5, and the read-back,
// parameter, "again", replace, password and migration tests reuse that run instead of making their
// own.
class TestDatabase : public QObject
{
  Q_OBJECT

private:
  // Holds the settings file, the runs folder and the SQLite file given to the back end.
  // QTemporaryDir removes it with everything in it when the test object is destroyed.
  QTemporaryDir dir_;
  // Every tool call gets this path through --settings, so the child processes read the run folder
  // and investigator id set in initTestCase.
  QString settings_;
  // vt_make_demo_run writes each run into a folder named after its id below this path, and makeRun
  // relies on that layout.
  QString runs_;
  DbBackend backend_;

  // Runs vt_make_demo_run with the settings file, the given id and seed 5. A failure is only
  // logged. The returned path is built here as runs_/run_id and is not reported by the tool, so a
  // failed make shows up later, when the import or read of that folder fails.
  QString makeRun(const QString& run_id)
  {
    const ToolResult made = runTool(QStringLiteral("vt_make_demo_run"),
                                    {QStringLiteral("--settings"), settings_, QStringLiteral("--run-id"),
                                     run_id, QStringLiteral("--seed"), QStringLiteral("5")},
                                    QProcessEnvironment::systemEnvironment());
    if (made.exit_code != 0)
      qWarning() << made.output;
    return QDir(runs_).filePath(run_id);
  }

  // The options come first and the run folder last. Example: importArguments("r", {"--replace"})
  // gives ["--settings", settings_, "--replace", "r"].
  QStringList importArguments(const QString& directory, const QStringList& extra = {}) const
  {
    return QStringList{QStringLiteral("--settings"), settings_} + extra + QStringList{directory};
  }

  // Runs vt_import_run with the back end's environment. A non-empty working_directory lets a
  // relative folder argument such as ":colon" resolve against that folder.
  ToolResult import(const QString& directory, const QStringList& extra = {},
                    const QString& working_directory = QString())
  {
    return runTool(QStringLiteral("vt_import_run"), importArguments(directory, extra),
                   backend_.toolEnvironment(), working_directory);
  }

private slots:
  // The settings file is chosen before the run folder and investigator 5 are set, so those values
  // go with the test's own file, which the tools later read.
  void initTestCase()
  {
    settings_ = dir_.filePath(QStringLiteral("settings.ini"));
    runs_ = dir_.filePath(QStringLiteral("runs"));
    VT_Settings::setSettingsFile(settings_);
    VT_Settings::set_runDirectory(runs_);
    VT_Settings::set_vt_inv_ID(5);
    QString error;
    // A server that cannot be reached fails every test of this back end.
    QVERIFY2(backend_.setUp(dir_.filePath(QStringLiteral("db/runs.sqlite")), error), qPrintable(error));
    // Names the back end and Qt SQL driver in the log, so a failure can be traced to the back end
    // it ran against.
    qInfo("database back end: %s (%s)", qPrintable(backend_.name), qPrintable(backend_.driver));
  }

  // Clears the settings file path after tear-down because that path points into dir_, which is
  // about to be removed.
  void cleanupTestCase()
  {
    backend_.tearDown();
    VT_Settings::setSettingsFile(QString());
  }

  // Imports the hostile run and reads it back through the named query. Columns checked: 1 is the
  // run id, 2 the investigator, 8 the experiment type, 10 the first stretch coefficient. The
  // checks then show the match needs both the exact run id and the investigator.
  void importedRunAnswersTheExperimentQuery()
  {
    const QString run_dir = makeRun(kHostileRunId);
    // No --investigator is given, so the id 5 that column 2 must show comes from the settings
    // file.
    const ToolResult imported = import(run_dir, {QStringLiteral("--investigator-name"), QStringLiteral("R. Quinn")});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));

    VT_DB2 db(backend_.password);
    QCOMPARE(db.lastErrno(), 0);
    // The list form of query() takes the query name first and its arguments after it. A return of
    // 0 means success.
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(1).toString(), kHostileRunId);
    QCOMPARE(db.value(2).toInt(), 5);
    QCOMPARE(db.value(8).toString(), QStringLiteral("Buoyancy"));
    QCOMPARE(db.value(10).toDouble(), VT_SimulationParameters::kDefaultStretchC0);
    QVERIFY(!db.next());
    // Once next() has passed the last row, value() gives an invalid QVariant rather than the last
    // row's value.
    QVERIFY(!db.value(8).isValid());

    // The run id stayed a value: the table it names is still there.
    QCOMPARE(experimentCount(db, 5), 1);
    // The same run id under investigator 6 must find nothing: the investigator is part of the
    // match.
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("6")}), 0);
    QVERIFY(!db.next());
    // "o'brien" is the id cut at its first quote. No row here means the stored id was neither cut
    // there nor matched as a prefix.
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("o'brien"), QStringLiteral("5")}), 0);
    QVERIFY(!db.next());
  }

  // Reads the hostile run twice, from its folder and from the database, and compares the triple
  // lists in order and each triple's encoded bytes. It then exports the database copy and reads
  // the export back.
  void runReadBackFromTheDatabaseEqualsTheFiles()
  {
    const QString run_dir = QDir(runs_).filePath(kHostileRunId);
    QVector<VT_DataIO::RawData> on_disk;
    QStringList disk_triples;
    QStringList errors;
    QVERIFY(VT_DataIO::readRunDirectory(run_dir, on_disk, disk_triples, errors));

    VT_DB2 db(backend_.password);
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> from_db;
    QStringList db_triples;
    QString error;
    // readRunFromDatabase fills the description, the data of every triple and the triple names for
    // one run id and investigator. error receives the reason on failure.
    QVERIFY2(readRunFromDatabase(db, kHostileRunId, 5, description, from_db, db_triples, error), qPrintable(error));
    QCOMPARE(db_triples, disk_triples);
    QCOMPARE(description.experiment_type, QStringLiteral("Buoyancy"));
    // value() is used instead of [] so a missing cell 2 gives a default entry and a failed
    // compare, not an out-of-range access.
    QCOMPARE(description.cells.value(2).bottom_at_rest, 7.2);
    for (int t = 0; t < from_db.size(); ++t)
      QCOMPARE(VT_DataIO::encodeRawData(from_db[t]), VT_DataIO::encodeRawData(on_disk[t]));

    QTemporaryDir out;
    QString exported;
    // exported receives the folder the export wrote, which is then read back like a run on disk.
    QVERIFY2(exportRunFromDatabase(db, kHostileRunId, 5, out.path(), exported, error), qPrintable(error));
    QVERIFY(VT_DataIO::readRunDirectory(exported, on_disk, disk_triples, errors));
    QCOMPARE(disk_triples, db_triples);
    // The description file is named after the run id plus ".RA.xml", quotes and semicolons
    // included.
    QVERIFY(QFile::exists(QDir(exported).filePath(kHostileRunId + QStringLiteral(".RA.xml"))));
  }

  // Builds simulation parameters for cell 2 of the hostile run, with no data file to read. They
  // can only come from the stored run: origin, bottom position, centerpiece and stretch
  // coefficient are all checked.
  void parametersComeFromTheDatabaseRecord()
  {
    VT_DB2 db(backend_.password);
    VT_DataIO::RawData data;   // no source file: only the database can answer
    data.cell = 2;
    VT_SimulationParameters parameters;
    // "RA" matches the RA in the run's file names, such as <run id>.RA.xml.
    QVERIFY(parameters.initFromData(&db, data, true, kHostileRunId, QStringLiteral("RA")));
    QCOMPARE(parameters.origin, QStringLiteral("database"));
    // 7.2 is the cell 2 bottom_at_rest already read from the database in
    // runReadBackFromTheDatabaseEqualsTheFiles.
    QCOMPARE(parameters.bottom_position, 7.2);
    QCOMPARE(parameters.centerpiece, QStringLiteral("12 mm double sector"));
    QCOMPARE(parameters.rotorcoeffs[1], VT_SimulationParameters::kDefaultStretchC1);
  }

  // Each failed import is reported and changes nothing in the database.
  void failedImportChangesNothing_data()
  {
    // fault picks the damage done in failedImportChangesNothing. message is a piece of text the
    // tool's output must contain.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("description missing") << "no_xml" << "run description file is missing";
    QTest::newRow("corrupt data file") << "corrupt" << "checksum mismatch";
    QTest::newRow("no data files") << "no_auc" << "no files of the form *.auc";
    QTest::newRow("unknown investigator") << "investigator" << "investigator 77 is not in the database";
    // "again" reuses the hostile run imported by the first test, this time without --replace.
    QTest::newRow("already imported") << "again" << "already in the database";
    // Entries named like run files are read or named, never passed over.
    QTest::newRow("hidden damaged file") << "hidden" << "/.old.auc: truncated";
    // The link points at a path that is never created.
    QTest::newRow("dangling link") << "dangling" << "/gone.auc: is named like a run data file but is a symbolic link to nothing";
    QTest::newRow("pipe") << "pipe" << "/pipe.auc: is named like a run data file but is not a regular file";
    QTest::newRow("folder") << "folder" << "/sub.auc: is named like a run data file but is a folder";
    // The triple text comes from the file name: .RA.2.A.260.auc is cell 2, channel A, wavelength
    // 260. A copy under another name holds the same triple.
    QTest::newRow("two files of one triple") << "twice" << "triple 2 / A / 260 is held twice";
  }

  // Makes a fresh run per row, damages it in the way the row names, and runs the import tool. The
  // tool must fail with the expected text, and the experiment count and the run id lookup must be
  // the same as before.
  void failedImportChangesNothing()
  {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // Each row gets its own run id, fault_<fault>, so rows cannot see each other's runs.
    const QString run_id = QStringLiteral("fault_") + fault;
    const QString run_dir = fault == QLatin1String("again") ? QDir(runs_).filePath(kHostileRunId) : makeRun(run_id);
    QDir dir(run_dir);
    QStringList extra;
    if (fault == QLatin1String("no_xml")) {
      QVERIFY(dir.remove(run_id + QStringLiteral(".RA.xml")));
    } else if (fault == QLatin1String("corrupt")) {
      // The file is opened for ReadWrite, which does not truncate it, so the rest of the data file
      // is left as it was and only the four bytes written at offset 300 change.
      QFile file(dir.filePath(run_id + QStringLiteral(".RA.2.A.260.auc")));
      QVERIFY(file.open(QIODevice::ReadWrite));
      file.seek(300);
      file.write("XXXX");
    } else if (fault == QLatin1String("no_auc")) {
      // Removes every .auc file and leaves the description, so the folder is a run with no data.
      for (const QString& name : dir.entryList({QStringLiteral("*.auc")}))
        QVERIFY(dir.remove(name));
    } else if (fault == QLatin1String("investigator")) {
      // Unlike the investigator 61 import further down, no --investigator-name comes with this id,
      // and the tool must refuse it.
      extra << QStringLiteral("--investigator") << QStringLiteral("77");
    } else if (fault == QLatin1String("hidden")) {
      QFile file(dir.filePath(QStringLiteral(".old.auc")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Writes only a few bytes, so the hidden file is too short and must be reported as truncated
      // rather than skipped for its leading dot.
      file.write("VTAUC\r\n\x1a");
    } else if (fault == QLatin1String("dangling")) {
      QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), dir.filePath(QStringLiteral("gone.auc"))));
    } else if (fault == QLatin1String("pipe")) {
      // Opening a FIFO for reading blocks until a writer appears, so this row also shows the
      // import classifies the entry without waiting on it; otherwise the test would hang.
      QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.auc"))).constData(), 0600), 0);
    } else if (fault == QLatin1String("folder")) {
      QVERIFY(dir.mkdir(QStringLiteral("sub.auc")));
    } else if (fault == QLatin1String("twice")) {
      QVERIFY(QFile::copy(dir.filePath(run_id + QStringLiteral(".RA.2.A.260.auc")),
                          dir.filePath(QStringLiteral("copy.auc"))));
    }

    // The count is taken on its own connection before the tool runs, and compared on a new
    // connection after the tool has exited.
    VT_DB2 before(backend_.password);
    const int count = experimentCount(before, 5);
    const ToolResult imported = import(run_dir, extra);
    QVERIFY(imported.exit_code != 0);
    QVERIFY2(imported.output.contains(message), qPrintable(imported.output));
    VT_DB2 after(backend_.password);
    QCOMPARE(experimentCount(after, 5), count);
    // For the "again" row, fault_again was never a run id, so this lookup is empty anyway. The
    // unchanged count is what shows the second import of the hostile run added nothing.
    QCOMPARE(after.query({QStringLiteral("get_experiment_info_by_runID"), run_id, QStringLiteral("5")}), 0);
    QVERIFY(!after.next());
  }

  // A run whose id begins with ":" is imported from its folder and exported into a
  // folder of that name below the given parent, never read as a resource path.
  void runIdLikeAResourcePathStaysAFolderName()
  {
    // Qt reads paths that begin with ":" as resource paths, which is what this id exercises on
    // import and export.
    const QString run_id = QStringLiteral(":colon");
    makeRun(run_id);
    // The folder is given as the bare relative name ":colon", resolved against runs_ as the tool's
    // working directory.
    const ToolResult imported = import(run_id, {}, runs_);
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));

    QTemporaryDir work;
    // The current directory is changed so that the relative target "out" lands inside work. It is
    // restored before the first check so a failure does not leave the process inside a folder that
    // is about to be deleted.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    VT_DB2 db(backend_.password);
    QString exported;
    QString error;
    const bool done = exportRunFromDatabase(db, run_id, 5, QStringLiteral("out"), exported, error);
    QDir::setCurrent(previous);
    QVERIFY2(done, qPrintable(error));
    // The returned path keeps the relative form it was given, with the id as the last folder name.
    QCOMPARE(exported, QStringLiteral("out/:colon"));
    // Hidden entries are listed too, so this shows the export created nothing in work except
    // "out".
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("out")});
    const QString folder = work.path() + QStringLiteral("/out/:colon");
    // Three .auc files: the demo run holds three triples, the same count replaceOverwritesTheRun
    // expects.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.auc")}).size(), 3);
    QVERIFY(QFile::exists(folder + QStringLiteral("/:colon.RA.xml")));
  }

  // Two rows of one triple are refused with both file names, and nothing is exported.
  void exportRefusesTwoRowsOfOneTriple()
  {
    // Writes an experiment and two raw-data rows straight through named queries, skipping the
    // import checks, so the export alone must find the duplicate triple. The last three experiment
    // fields are null doubles.
    VT_DB2 db(backend_.password);
    QCOMPARE(db.query(QStringLiteral("new_experiment"),
                      {QStringLiteral("twice"), 5, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral(""), QStringLiteral("Buoyancy"), QVariant(QVariant::Double),
                       QVariant(QVariant::Double), QVariant(QVariant::Double)}), 0);
    const qint64 experiment = db.lastInsertID();
    // One scan of two readings at two radii is enough data. Cell and channel stay at their
    // defaults, which the expected message shows as 1 and A.
    VT_DataIO::RawData data;
    data.xvalues = {6.0, 6.1};
    VT_DataIO::Scan scan;
    scan.rpm = 40000.0;
    scan.readings = {0.3, 0.4};
    data.scanData << scan;
    data.wavelength = 260.0;
    for (const QString& name : {QStringLiteral("first.auc"), QStringLiteral("second.auc")}) {
      QCOMPARE(db.query(QStringLiteral("new_rawData"),
                        {experiment, name, data.tripleText(), data.dataType(), data.cell,
                         QVariant(QVariant::Double), QStringLiteral(""), VT_DataIO::encodeRawData(data)}), 0);
      // The second row gets a different reading, so the refusal must come from the shared triple
      // text, not from identical content.
      data.scanData[0].readings[1] = 0.5;   // same triple, other readings
    }

    QTemporaryDir out;
    QString exported;
    QString error;
    QVERIFY(!exportRunFromDatabase(db, QStringLiteral("twice"), 5, out.path(), exported, error));
    QVERIFY2(error.contains(QStringLiteral("triple 1 / A / 260 is held twice, by first.auc and by second.auc")),
             qPrintable(error));
    // A refused export leaves exported empty and writes nothing into the target, not even a
    // partial folder.
    QVERIFY(exported.isEmpty());
    QVERIFY(QDir(out.path()).isEmpty());
  }

  // Imports the hostile run again with --replace. Afterwards its experiment has 3 raw-data rows,
  // the demo run's count, so the old rows were replaced and not added to.
  void replaceOverwritesTheRun()
  {
    const QString run_dir = QDir(runs_).filePath(kHostileRunId);
    const ToolResult imported = import(run_dir, {QStringLiteral("--replace")});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));
    VT_DB2 db(backend_.password);
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    // Column 0 of the experiment row is its id, passed as the only argument of get_rawData_desc.
    QCOMPARE(db.query(QStringLiteral("get_rawData_desc"), {db.value(0)}), 0);
    QCOMPARE(db.numRows(), 3);
  }

  void namedQueryMisuseIsAnError_data()
  {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("error");
    QTest::newRow("no name") << QStringList() << int(VT_DB2::UNKNOWN_QUERY);
    // A raw SQL statement in place of a query name is looked up as a name and refused.
    QTest::newRow("unknown name") << QStringList{"SELECT * FROM experiments"} << int(VT_DB2::UNKNOWN_QUERY);
    // get_experiment_info_by_runID takes a run id and an investigator elsewhere in this file, so
    // one argument is too few.
    QTest::newRow("too few") << QStringList{"get_experiment_info_by_runID", "x"} << int(VT_DB2::BAD_ARGUMENTS);
    QTest::newRow("too many") << QStringList{"get_investigators", "x"} << int(VT_DB2::BAD_ARGUMENTS);
    // A well-formed call that only the database can reject. Investigator 5 already exists from the
    // earlier imports.
    QTest::newRow("constraint") << QStringList{"new_investigator", "5", "twin", "", "1"} << int(VT_DB2::QUERY_FAILED);
  }

  // Each misuse must return its error code, leave the same code in lastErrno, set a message, and
  // leave no row to step to.
  void namedQueryMisuseIsAnError()
  {
    QFETCH(QStringList, arguments);
    QFETCH(int, error);
    VT_DB2 db(backend_.password);
    QCOMPARE(db.query(arguments), error);
    QCOMPARE(db.lastErrno(), error);
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.next());
  }

  void badLocationsAreReported_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a database") << "text" << int(VT_DB2::NOT_A_DATABASE) << "is not a database of runs";
    QTest::newRow("folder below a file") << "below_file" << int(VT_DB2::CANNOT_OPEN) << "cannot create the folder";
    QTest::newRow("a folder") << "folder" << int(VT_DB2::CANNOT_OPEN) << "is not a file";
  }

  // Tries three places that cannot hold the database: a text file, a path under that file, and a
  // folder. Opening must fail with the given code and message, later queries must report
  // NOT_CONNECTED, and the text file must keep its exact bytes.
  void badLocationsAreReported()
  {
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir place;
    // This default is replaced in every branch below; the last branch uses the folder itself.
    QString location = QDir(place.path()).filePath(QStringLiteral("runs.sqlite"));
    QFile text(QDir(place.path()).filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Not a database, just some notes about run 12.\n");
    text.close();
    if (kind == QLatin1String("text"))
      location = text.fileName();
    else if (kind == QLatin1String("below_file"))
      location = text.fileName() + QStringLiteral("/runs.sqlite");
    else
      location = place.path();
    // The two-argument constructor opens the given location instead of the configured one.
    VT_DB2 db(QStringLiteral("pw"), location);
    QCOMPARE(db.lastErrno(), error);
    QVERIFY(!db.isConnected());
    QVERIFY2(db.lastError().contains(message), qPrintable(db.lastError()));
    QCOMPARE(db.query({QStringLiteral("get_investigators")}), int(VT_DB2::NOT_CONNECTED));
    // The notes file is read back byte for byte to show a failed open never wrote to it.
    QFile unchanged(text.fileName());
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), QByteArray("Not a database, just some notes about run 12.\n"));
  }

  void masterPasswordIsNeverStored()
  {
    // The server's password, or one an SQLite file accepts and ignores.
    const QString password = backend_.isServer() ? backend_.password : QStringLiteral("Sesame-8841");
    // Used only by the SQLite back end, as the file to scan after the connection has closed.
    const QString file = dir_.filePath(QStringLiteral("pw.sqlite"));
    {
      // The connection lives in its own block so it is closed before any file is read.
      std::unique_ptr<VT_DB2> db = backend_.isServer() ? std::make_unique<VT_DB2>(password)
                                                       : std::make_unique<VT_DB2>(password, file);
      QCOMPARE(db->lastErrno(), 0);
      QString error;
      // Adding an investigator makes the connection write, so the file would hold the password if
      // it were stored.
      QVERIFY(ensureInvestigator(*db, 1, QStringLiteral("A"), error));
    }
    QStringList files{settings_};
    if (!backend_.isServer())
      files << file;
    // Each file is scanned for the password's UTF-8 bytes, the settings file always and the SQLite
    // file when there is one.
    for (const QString& name : files) {
      QFile stored(name);
      QVERIFY(stored.open(QIODevice::ReadOnly));
      QVERIFY(!stored.readAll().contains(password.toUtf8()));
    }
  }

  // The acceptance case: a triple of 800 radii × 60 scans goes in and comes back out of
  // the database as the very same bytes, on disk too after an export.
  void largeTripleReadsBackByteIdentical()
  {
    QString run_dir;
    QString error;
    // writeLargeRun writes a run with id large_run under runs_ and returns its folder. error
    // receives the reason on failure.
    QVERIFY2(writeLargeRun(runs_, QStringLiteral("large_run"), run_dir, error), qPrintable(error));
    // Takes the first .auc file. value(0) gives an empty name if there is none, and the open below
    // then fails.
    const QString file_name = QDir(run_dir).entryList({QStringLiteral("*.auc")}).value(0);
    QFile original(QDir(run_dir).filePath(file_name));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // A lower bound on the size, so the test cannot pass on a small file.
    QVERIFY(bytes.size() > 390000);

    const ToolResult imported = import(run_dir);
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));
    VT_DB2 db(backend_.password);
    // Goes from the run id to the experiment, from there to its first raw-data row, and from that
    // row's id to the stored data. Column 7 holds the data file's bytes.
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("large_run"), QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.query(QStringLiteral("get_rawData_desc"), {db.value(0)}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.query(QStringLiteral("get_rawData"), {db.value(0)}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(7).toByteArray(), bytes);

    QTemporaryDir out;
    QString exported;
    QVERIFY2(exportRunFromDatabase(db, QStringLiteral("large_run"), 5, out.path(), exported, error), qPrintable(error));
    // The exported copy must have the same file name and the same bytes as the original.
    QFile copy(QDir(exported).filePath(file_name));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
  }

  // The server refuses the third triple of a run whose investigator the import creates:
  // nothing of it stays, not the experiment, not the first triples, not the investigator.
  void refusedImportLeavesNoInvestigatorBehind()
  {
    // One row per dialect, in the order SQLite, PostgreSQL, MariaDB. Only PostgreSQL needs two
    // statements, a function and then a trigger. Each trigger rejects raw-data inserts whose
    // filename matches 'refused%.3.A.%'.
    const QString refuse_third_triple[3][2] = {
      {"CREATE TRIGGER refuse_third_triple BEFORE INSERT ON rawData"
       " WHEN NEW.filename LIKE 'refused%.3.A.%' BEGIN SELECT RAISE(ABORT, 'refused by the server'); END", ""},
      {"CREATE FUNCTION refuse_third_triple() RETURNS trigger AS $$ BEGIN"
       " IF NEW.filename LIKE 'refused%.3.A.%' THEN RAISE EXCEPTION 'refused by the server'; END IF;"
       " RETURN NEW; END $$ LANGUAGE plpgsql",
       "CREATE TRIGGER refuse_third_triple BEFORE INSERT ON rawData FOR EACH ROW"
       " EXECUTE FUNCTION refuse_third_triple()"},
      {"CREATE TRIGGER refuse_third_triple BEFORE INSERT ON rawData FOR EACH ROW BEGIN"
       " IF NEW.filename LIKE 'refused%.3.A.%' THEN"
       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the server'; END IF; END", ""}};
    // Any back end name other than sqlite or postgresql takes the MariaDB row.
    const int dialect = backend_.name == QLatin1String("sqlite") ? 0 : backend_.name == QLatin1String("postgresql") ? 1 : 2;
    QStringList statements;
    // Skips the empty second entry of the SQLite and MariaDB rows.
    for (const QString& statement : refuse_third_triple[dialect])
      if (!statement.isEmpty())
        statements << statement;
    QString error;
    { VT_DB2 tables(backend_.password); QCOMPARE(tables.lastErrno(), 0); }
    QVERIFY2(backend_.adminExec(statements, error), qPrintable(error));

    const QString run_dir = makeRun(QStringLiteral("refused_run"));
    // Investigator 61 is new, and the name lets the import create it inside the same work as the
    // run.
    const ToolResult imported = import(run_dir, {QStringLiteral("--investigator"), QStringLiteral("61"),
                                                 QStringLiteral("--investigator-name"), QStringLiteral("N. Ew")});
    QCOMPARE(imported.exit_code, 1);
    QVERIFY2(imported.output.contains(QLatin1String("refused by the server")), qPrintable(imported.output));
    VT_DB2 db(backend_.password);
    // No investigator 61 after the refusal: creating it was undone along with the experiment and
    // the first triples.
    QCOMPARE(db.query({QStringLiteral("get_investigator_info"), QStringLiteral("61")}), 0);
    QVERIFY(!db.next());
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("refused_run"), QStringLiteral("61")}), 0);
    QVERIFY(!db.next());

    // The same import without the refusal goes through, investigator and all.
    QVERIFY2(backend_.adminExec({dialect == 1 ? QStringLiteral("DROP TRIGGER refuse_third_triple ON rawData")
                                              : QStringLiteral("DROP TRIGGER refuse_third_triple")}, error),
             qPrintable(error));
    // PostgreSQL's DROP TRIGGER names the table and the others do not. The same import then
    // succeeds and creates the investigator with the given name.
    const ToolResult again = import(run_dir, {QStringLiteral("--investigator"), QStringLiteral("61"),
                                              QStringLiteral("--investigator-name"), QStringLiteral("N. Ew")});
    QVERIFY2(again.exit_code == 0, qPrintable(again.output));
    // This reuses the connection opened before the second import, which now sees the committed
    // investigator.
    QCOMPARE(db.query({QStringLiteral("get_investigator_info"), QStringLiteral("61")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(1).toString(), QStringLiteral("N. Ew"));
  }

  // Two imports at the same time into the same database, released together from two
  // threads so that their transactions meet: each either succeeds whole or is refused
  // with a message, and the database holds one complete copy of each run.
  void concurrentImportsLeaveOneWholeRun_data()
  {
    QTest::addColumn<bool>("same_run");
    QTest::addColumn<bool>("replace");
    QTest::newRow("same run, new investigator") << true << false;
    QTest::newRow("same run, both replacing") << true << true;
    QTest::newRow("two runs, new investigator") << false << false;
  }

  // Three repeats per row, because two imports started together do not meet the same way every
  // time.
  void concurrentImportsLeaveOneWholeRun()
  {
    QFETCH(bool, same_run);
    QFETCH(bool, replace);
    // Static, so every repeat of every row gets new run ids and a new investigator. Example: the
    // first row uses investigators 101 to 103, the second 104 to 106, the third 107 to 109.
    static int round = 0;
    for (int repeat = 0; repeat < 3; ++repeat) {
      ++round;
      const int investigator = 100 + round;
      const QString first = makeRun(QStringLiteral("race_%1_a").arg(round));
      const QString second = same_run ? first : makeRun(QStringLiteral("race_%1_b").arg(round));
      // Both replacing imports need an existing run to replace, so the first folder is imported
      // once beforehand.
      if (replace) {
        const ToolResult seeded = import(first, {QStringLiteral("--investigator"), QString::number(investigator),
                                                 QStringLiteral("--investigator-name"), QStringLiteral("Racer")});
        QVERIFY2(seeded.exit_code == 0, qPrintable(seeded.output));
      }
      // One slot per thread. Each thread writes only its own slot, and the slots are read only
      // after both threads are joined.
      struct Outcome
      {
        bool imported = false;
        QString error;
      } outcomes[2];
      // connected counts opened connections; start holds both threads until they are released
      // together.
      QSemaphore connected;
      QSemaphore start;
      auto importer = [&](int k, const QString& run_dir) {
        VT_DB2 db(backend_.password);
        connected.release();
        start.acquire();
        qint64 experiment_id = -1;
        // The import runs only if the connection opened. importRunDirectory gets the investigator,
        // the replace flag and the name used for a new investigator.
        outcomes[k].imported = db.lastErrno() == VT_DB2::OK
                               && importRunDirectory(db, run_dir, investigator, replace, experiment_id,
                                                     outcomes[k].error, QStringLiteral("Racer"));
        // If the connection failed and the import reported nothing, the connection's own message
        // becomes the outcome's error.
        if (db.lastErrno() != VT_DB2::OK && outcomes[k].error.isEmpty())
          outcomes[k].error = db.lastError();
      };
      // The connections open one after the other (the client libraries' set-up is not
      // made for two threads at once); the imports start together.
      std::thread a(importer, 0, first);
      // Waits until the first thread's connection is open before the second thread is started.
      connected.acquire();
      std::thread b(importer, 1, second);
      connected.acquire();
      // Releases both waiting threads at once.
      start.release(2);
      a.join();
      b.join();
      // Both messages joined with '|', so a failed count shows what each thread reported.
      const QString both = outcomes[0].error + QLatin1Char('|') + outcomes[1].error;
      const int succeeded = outcomes[0].imported + outcomes[1].imported;
      // Two imports of one run without --replace: exactly one must succeed, and the other must
      // report the run as already there. Two runs, or two replacing imports, must both succeed.
      if (same_run && !replace) {
        QVERIFY2(succeeded == 1, qPrintable(both));
        const QString refused = outcomes[0].imported ? outcomes[1].error : outcomes[0].error;
        QVERIFY2(refused.contains(QLatin1String("already in the database")), qPrintable(refused));
      } else {
        QVERIFY2(succeeded == 2, qPrintable(both));
      }
      // With the same run, first and second are one folder, so it is checked twice.
      for (const QString& run_dir : {first, second}) {
        checkWholeRun(run_dir, investigator);
        // A failed check inside checkWholeRun returns only from that function, so the test stops
        // here itself.
        if (QTest::currentTestFailed())
          return;
      }
    }
  }

  // The same, with the other import's transaction held open on purpose so that the two
  // certainly meet: the tool waits for it and then refuses, writing nothing.
  void importWaitingForAnotherTransactionIsRefusedCleanly()
  {
    // Builds the conflict by hand. An open transaction creates investigator 90 and experiment
    // held_run, and then the tool is started on a run with the same id and investigator.
    const QString run_dir = makeRun(QStringLiteral("held_run"));
    VT_DB2 holder(backend_.password);
    QVERIFY(holder.transaction());
    QString error;
    QVERIFY2(ensureInvestigator(holder, 90, QStringLiteral("Holder"), error), qPrintable(error));
    // The third field, "held", marks this row so the check at the end can tell it from one the
    // tool might write.
    QCOMPARE(holder.query(QStringLiteral("new_experiment"),
                          {QStringLiteral("held_run"), 90, QStringLiteral("held"), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral(""), QStringLiteral("Buoyancy"),
                           QVariant(QVariant::Double), QVariant(QVariant::Double), QVariant(QVariant::Double)}),
             0);
    QProcess tool;
    // Started without waiting, so the test can watch the tool while the transaction is still open.
    startTool(tool, QStringLiteral("vt_import_run"),
              importArguments(run_dir, {QStringLiteral("--investigator"), QStringLiteral("90"),
                                        QStringLiteral("--investigator-name"), QStringLiteral("Holder")}),
              backend_.toolEnvironment());
    QVERIFY(tool.waitForStarted());
    // After 1.5 seconds the tool must still be running, blocked on the open transaction.
    QVERIFY(!tool.waitForFinished(1500));   // it waits for the open transaction
    // Committing frees the tool, which then finds held_run and must refuse.
    QVERIFY(holder.commit());
    const ToolResult result = finishTool(tool);
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains(QLatin1String("already in the database")), qPrintable(result.output));
    VT_DB2 db(backend_.password);
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("held_run"), QStringLiteral("90")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(3).toString(), QStringLiteral("held"));   // the holder's row, untouched
    QCOMPARE(db.query(QStringLiteral("get_rawData_desc"), {db.value(0)}), 0);
    // No raw-data rows under the holder's experiment: the refused tool wrote nothing.
    QCOMPARE(db.numRows(), 0);
  }

  // A server refuses a wrong password, and the program then forgets the password it
  // remembered so that the next connection asks again; SQLite takes none.
  void failedConnectionForgetsThePassword()
  {
    // The wrong password ends with the real one, so the check below on the error text catches
    // either password being echoed.
    VT_DbPassword::remember(QStringLiteral("wrong-") + backend_.password);
    {
      VT_DB2 db(VT_DbPassword::remembered());
      if (backend_.isServer()) {
        QCOMPARE(db.lastErrno(), int(VT_DB2::CANNOT_OPEN));
        QVERIFY(!db.lastError().contains(backend_.password));
        QVERIFY(!VT_DbPassword::isRemembered());
      } else {
        QCOMPARE(db.lastErrno(), 0);
        QVERIFY(VT_DbPassword::isRemembered());
      }
    }
    // With the right password the connection opens and the password stays remembered.
    VT_DbPassword::remember(backend_.password);
    {
      VT_DB2 db(VT_DbPassword::remembered());
      QCOMPARE(db.lastErrno(), 0);
      QVERIFY(VT_DbPassword::isRemembered());
    }
    VT_DbPassword::forget();
    if (backend_.isServer()) {
      // The tool takes its password from VT_DB_PASSWORD. A wrong one must end the import with exit
      // code 1 and "cannot connect", without echoing the password.
      QProcessEnvironment environment = backend_.toolEnvironment();
      environment.insert(QStringLiteral("VT_DB_PASSWORD"), QStringLiteral("not-it"));
      const ToolResult refused = runTool(QStringLiteral("vt_import_run"),
                                         importArguments(QDir(runs_).filePath(kHostileRunId)), environment);
      QCOMPARE(refused.exit_code, 1);
      QVERIFY2(refused.output.contains(QLatin1String("cannot connect")), qPrintable(refused.output));
      QVERIFY(!refused.output.contains(QLatin1String("not-it")));
    }
  }

  // Encryption settings: a required encryption is never dropped in silence (the test
  // servers offer none), and settings that cannot be honoured are refused up front.
  void tlsSettingsAreHonouredOrRefused_data()
  {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("ca");
    // In the "require" row only a "(" is looked for in the error.
    QTest::addColumn<QString>("message");   // empty: connects
    QTest::newRow("prefer") << "prefer" << "" << "";
    QTest::newRow("disable") << "disable" << "" << "";
    QTest::newRow("require") << "require" << "" << "(";
    QTest::newRow("verify without authority") << "verify-full" << "" << "needs the certificate authority file";
    QTest::newRow("unknown mode") << "sometimes" << "" << "unknown TLS mode";
  }

  void tlsSettingsAreHonouredOrRefused()
  {
    QFETCH(QString, mode);
    QFETCH(QString, ca);
    QFETCH(QString, message);
    // The mode and authority file are set before the connection is made, because they are read
    // when it opens.
    VT_Settings::set_dbTlsMode(mode);
    VT_Settings::set_dbTlsCa(ca);
    VT_DB2 db(backend_.password);
    // The mode goes back to prefer straight after the connection is made, before any check can
    // fail, so later tests connect as usual.
    VT_Settings::set_dbTlsMode(QStringLiteral("prefer"));
    // SQLite connects whatever the mode, and so does a server for rows with no expected message.
    if (!backend_.isServer() || message.isEmpty()) {
      QCOMPARE(db.lastErrno(), 0);   // an SQLite file has no connection to encrypt
      return;
    }
    QCOMPARE(db.lastErrno(), int(VT_DB2::CANNOT_OPEN));
    QVERIFY2(db.lastError().contains(message), qPrintable(db.lastError()));
  }

  // A database a newer program has migrated further is left alone.
  void newerDatabaseIsRefused()
  {
    QString error;
    // A version row above any the program knows makes the database look like a newer program's.
    QVERIFY2(backend_.adminExec({QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (99, 'later')")},
                                error), qPrintable(error));
    VT_DB2 db(backend_.password);
    QCOMPARE(db.lastErrno(), int(VT_DB2::NOT_A_DATABASE));
    QVERIFY2(db.lastError().contains(QLatin1String("made by a newer version (schema 99")), qPrintable(db.lastError()));
    // The marker row is removed so later connections, checked just below, open again.
    QVERIFY2(backend_.adminExec({QStringLiteral("DELETE FROM schema_version WHERE version = 99")}, error),
             qPrintable(error));
    VT_DB2 again(backend_.password);
    QCOMPARE(again.lastErrno(), 0);
  }

  // A database one migration behind is brought up to date when a connection opens,
  // and keeps its runs.
  void missingMigrationIsApplied()
  {
    QString error;
    // Removes migration 2's record and, except on MariaDB, its index, so the database looks one
    // step behind.
    QStringList undo{QStringLiteral("DELETE FROM schema_version WHERE version = 2")};
    if (backend_.name != QLatin1String("mariadb"))   // there the index also serves a foreign key
      undo << QStringLiteral("DROP INDEX experiments_by_investigator");
    QVERIFY2(backend_.adminExec(undo, error), qPrintable(error));
    // Opening a connection must apply the missing migration and keep the existing run.
    VT_DB2 db(backend_.password);
    QCOMPARE(db.lastErrno(), 0);
    QVERIFY2(backend_.adminExec({QStringLiteral("SELECT version FROM schema_version WHERE version = 2")}, error),
             qPrintable(error));
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(8).toString(), QStringLiteral("Buoyancy"));
    // Exactly versions 1 and 2: migration 2 was recorded once more, not twice.
    QCOMPARE(versionRows(), (QList<int>{1, 2}));
  }

private:
  // Reads the schema_version table through its own named Qt SQL connection, with the back end's
  // driver and login. It returns an empty list if the open fails, so the comparison then fails.
  QList<int> versionRows()
  {
    QList<int> versions;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(backend_.driver, QStringLiteral("vt_test_versions"));
      db.setDatabaseName(backend_.database);
      if (backend_.isServer()) {
        db.setUserName(backend_.user);
        db.setPassword(backend_.password);
        // For QMYSQL the host is localhost and the back end's host value is passed as the UNIX
        // socket path.
        db.setHostName(backend_.driver == QLatin1String("QMYSQL") ? QStringLiteral("localhost") : backend_.host);
        if (backend_.driver == QLatin1String("QMYSQL"))
          db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + backend_.host);
      }
      if (db.open()) {
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT version FROM schema_version ORDER BY version"));
        while (query.next())
          versions << query.value(0).toInt();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vt_test_versions"));
    return versions;
  }

  // The run of `run_dir` is in the database once, with every triple's exact bytes.
  void checkWholeRun(const QString& run_dir, int investigator)
  {
    QVector<VT_DataIO::RawData> on_disk;
    QStringList triples;
    QStringList errors;
    QVERIFY(VT_DataIO::readRunDirectory(run_dir, on_disk, triples, errors));
    VT_DB2 db(backend_.password);
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> from_db;
    QStringList db_triples;
    QString error;
    QVERIFY2(readRunFromDatabase(db, QDir(run_dir).dirName(), investigator, description, from_db, db_triples, error),
             qPrintable(error));
    QCOMPARE(db_triples, triples);
    for (int t = 0; t < from_db.size(); ++t)
      QCOMPARE(VT_DataIO::encodeRawData(from_db[t]), VT_DataIO::encodeRawData(on_disk[t]));
    QCOMPARE(db.query({QStringLiteral("get_investigator_info"), QString::number(investigator)}), 0);
    QCOMPARE(db.numRows(), 1);
  }
};

// Builds a main() with a QCoreApplication and no GUI, which runs every slot of TestDatabase.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
