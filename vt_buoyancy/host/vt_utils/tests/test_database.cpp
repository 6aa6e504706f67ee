// The database of runs: import through the command-line tool, the named queries the
// window uses, failures that must leave the database untouched, and bad locations.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_settings.h"
#include "vt_simulation_parameters.h"

namespace
{
// A run id a careless query builder would turn into SQL.
const QString kHostileRunId = QStringLiteral("o'brien\"; DROP TABLE experiments; --");

struct ToolResult
{
  int exit_code = -1;
  QString output;
};

ToolResult runTool(const QString& tool, const QStringList& arguments,
                   const QString& working_directory = QString())
{
  QProcess process;
  process.setProgram(QStringLiteral(VT_TOOLS_DIR "/") + tool);
  process.setArguments(arguments);
  if (!working_directory.isEmpty())
    process.setWorkingDirectory(working_directory);
  process.start();
  ToolResult result;
  if (!process.waitForFinished(60000))
    return result;
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
  return result;
}

int experimentCount(VT_DB2& db, int investigator)
{
  db.query({QStringLiteral("get_experiment_desc"), QString::number(investigator)});
  return db.numRows();
}
}  // namespace

class TestDatabase : public QObject
{
  Q_OBJECT

private:
  QTemporaryDir dir_;
  QString settings_;
  QString runs_;

  QString makeRun(const QString& run_id)
  {
    const ToolResult made = runTool(QStringLiteral("vt_make_demo_run"),
                                    {QStringLiteral("--settings"), settings_, QStringLiteral("--run-id"),
                                     run_id, QStringLiteral("--seed"), QStringLiteral("5")});
    if (made.exit_code != 0)
      qWarning() << made.output;
    return QDir(runs_).filePath(run_id);
  }

  ToolResult import(const QString& directory, const QStringList& extra = {},
                    const QString& working_directory = QString())
  {
    return runTool(QStringLiteral("vt_import_run"),
                   QStringList{QStringLiteral("--settings"), settings_} + extra + QStringList{directory},
                   working_directory);
  }

private slots:
  void initTestCase()
  {
    settings_ = dir_.filePath(QStringLiteral("settings.ini"));
    runs_ = dir_.filePath(QStringLiteral("runs"));
    VT_Settings::setSettingsFile(settings_);
    VT_Settings::set_runDirectory(runs_);
    VT_Settings::set_dbLocation(dir_.filePath(QStringLiteral("db/runs.sqlite")));
    VT_Settings::set_vt_inv_ID(5);
  }

  void cleanupTestCase() { VT_Settings::setSettingsFile(QString()); }

  void importedRunAnswersTheExperimentQuery()
  {
    const QString run_dir = makeRun(kHostileRunId);
    const ToolResult imported = import(run_dir, {QStringLiteral("--investigator-name"), QStringLiteral("R. Quinn")});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));

    VT_DB2 db(QStringLiteral("unused"));
    QCOMPARE(db.lastErrno(), 0);
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.value(1).toString(), kHostileRunId);
    QCOMPARE(db.value(2).toInt(), 5);
    QCOMPARE(db.value(8).toString(), QStringLiteral("Buoyancy"));
    QCOMPARE(db.value(10).toDouble(), VT_SimulationParameters::kDefaultStretchC0);
    QVERIFY(!db.next());
    QVERIFY(!db.value(8).isValid());

    // The run id stayed a value: the table it names is still there.
    QCOMPARE(experimentCount(db, 5), 1);
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("6")}), 0);
    QVERIFY(!db.next());
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("o'brien"), QStringLiteral("5")}), 0);
    QVERIFY(!db.next());
  }

  void runReadBackFromTheDatabaseEqualsTheFiles()
  {
    const QString run_dir = QDir(runs_).filePath(kHostileRunId);
    QVector<VT_DataIO::RawData> on_disk;
    QStringList disk_triples;
    QStringList errors;
    QVERIFY(VT_DataIO::readRunDirectory(run_dir, on_disk, disk_triples, errors));

    VT_DB2 db;
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> from_db;
    QStringList db_triples;
    QString error;
    QVERIFY2(readRunFromDatabase(db, kHostileRunId, 5, description, from_db, db_triples, error), qPrintable(error));
    QCOMPARE(db_triples, disk_triples);
    QCOMPARE(description.experiment_type, QStringLiteral("Buoyancy"));
    QCOMPARE(description.cells.value(2).bottom_at_rest, 7.2);
    for (int t = 0; t < from_db.size(); ++t)
      QCOMPARE(VT_DataIO::encodeRawData(from_db[t]), VT_DataIO::encodeRawData(on_disk[t]));

    QTemporaryDir out;
    QString exported;
    QVERIFY2(exportRunFromDatabase(db, kHostileRunId, 5, out.path(), exported, error), qPrintable(error));
    QVERIFY(VT_DataIO::readRunDirectory(exported, on_disk, disk_triples, errors));
    QCOMPARE(disk_triples, db_triples);
    QVERIFY(QFile::exists(QDir(exported).filePath(kHostileRunId + QStringLiteral(".RA.xml"))));
  }

  void parametersComeFromTheDatabaseRecord()
  {
    VT_DB2 db;
    VT_DataIO::RawData data;   // no source file: only the database can answer
    data.cell = 2;
    VT_SimulationParameters parameters;
    QVERIFY(parameters.initFromData(&db, data, true, kHostileRunId, QStringLiteral("RA")));
    QCOMPARE(parameters.origin, QStringLiteral("database"));
    QCOMPARE(parameters.bottom_position, 7.2);
    QCOMPARE(parameters.centerpiece, QStringLiteral("12 mm double sector"));
    QCOMPARE(parameters.rotorcoeffs[1], VT_SimulationParameters::kDefaultStretchC1);
  }

  // Each failed import is reported and changes nothing in the database.
  void failedImportChangesNothing_data()
  {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("description missing") << "no_xml" << "run description file is missing";
    QTest::newRow("corrupt data file") << "corrupt" << "checksum mismatch";
    QTest::newRow("no data files") << "no_auc" << "no files of the form *.auc";
    QTest::newRow("unknown investigator") << "investigator" << "investigator 77 is not in the database";
    QTest::newRow("already imported") << "again" << "already in the database";
    // Entries named like run files are read or named, never passed over.
    QTest::newRow("hidden damaged file") << "hidden" << "/.old.auc: truncated";
    QTest::newRow("dangling link") << "dangling" << "/gone.auc: is named like a run data file but is a symbolic link to nothing";
    QTest::newRow("pipe") << "pipe" << "/pipe.auc: is named like a run data file but is not a regular file";
    QTest::newRow("folder") << "folder" << "/sub.auc: is named like a run data file but is a folder";
    QTest::newRow("two files of one triple") << "twice" << "triple 2 / A / 260 is held twice";
  }

  void failedImportChangesNothing()
  {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const QString run_id = QStringLiteral("fault_") + fault;
    const QString run_dir = fault == QLatin1String("again") ? QDir(runs_).filePath(kHostileRunId) : makeRun(run_id);
    QDir dir(run_dir);
    QStringList extra;
    if (fault == QLatin1String("no_xml")) {
      QVERIFY(dir.remove(run_id + QStringLiteral(".RA.xml")));
    } else if (fault == QLatin1String("corrupt")) {
      QFile file(dir.filePath(run_id + QStringLiteral(".RA.2.A.260.auc")));
      QVERIFY(file.open(QIODevice::ReadWrite));
      file.seek(300);
      file.write("XXXX");
    } else if (fault == QLatin1String("no_auc")) {
      for (const QString& name : dir.entryList({QStringLiteral("*.auc")}))
        QVERIFY(dir.remove(name));
    } else if (fault == QLatin1String("investigator")) {
      extra << QStringLiteral("--investigator") << QStringLiteral("77");
    } else if (fault == QLatin1String("hidden")) {
      QFile file(dir.filePath(QStringLiteral(".old.auc")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("VTAUC\r\n\x1a");
    } else if (fault == QLatin1String("dangling")) {
      QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), dir.filePath(QStringLiteral("gone.auc"))));
    } else if (fault == QLatin1String("pipe")) {
      QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.auc"))).constData(), 0600), 0);
    } else if (fault == QLatin1String("folder")) {
      QVERIFY(dir.mkdir(QStringLiteral("sub.auc")));
    } else if (fault == QLatin1String("twice")) {
      QVERIFY(QFile::copy(dir.filePath(run_id + QStringLiteral(".RA.2.A.260.auc")),
                          dir.filePath(QStringLiteral("copy.auc"))));
    }

    VT_DB2 before;
    const int count = experimentCount(before, 5);
    const ToolResult imported = import(run_dir, extra);
    QVERIFY(imported.exit_code != 0);
    QVERIFY2(imported.output.contains(message), qPrintable(imported.output));
    VT_DB2 after;
    QCOMPARE(experimentCount(after, 5), count);
    QCOMPARE(after.query({QStringLiteral("get_experiment_info_by_runID"), run_id, QStringLiteral("5")}), 0);
    QVERIFY(!after.next());
  }

  // A run whose id begins with ":" is imported from its folder and exported into a
  // folder of that name below the given parent, never read as a resource path.
  void runIdLikeAResourcePathStaysAFolderName()
  {
    const QString run_id = QStringLiteral(":colon");
    makeRun(run_id);
    const ToolResult imported = import(run_id, {}, runs_);
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));

    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    VT_DB2 db;
    QString exported;
    QString error;
    const bool done = exportRunFromDatabase(db, run_id, 5, QStringLiteral("out"), exported, error);
    QDir::setCurrent(previous);
    QVERIFY2(done, qPrintable(error));
    QCOMPARE(exported, QStringLiteral("out/:colon"));
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("out")});
    const QString folder = work.path() + QStringLiteral("/out/:colon");
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.auc")}).size(), 3);
    QVERIFY(QFile::exists(folder + QStringLiteral("/:colon.RA.xml")));
  }

  // Two rows of one triple are refused with both file names, and nothing is exported.
  void exportRefusesTwoRowsOfOneTriple()
  {
    VT_DB2 db;
    QCOMPARE(db.query(QStringLiteral("new_experiment"),
                      {QStringLiteral("twice"), 5, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral(""), QStringLiteral("Buoyancy"), QVariant(QVariant::Double),
                       QVariant(QVariant::Double), QVariant(QVariant::Double)}), 0);
    const qint64 experiment = db.lastInsertID();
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
      data.scanData[0].readings[1] = 0.5;   // same triple, other readings
    }

    QTemporaryDir out;
    QString exported;
    QString error;
    QVERIFY(!exportRunFromDatabase(db, QStringLiteral("twice"), 5, out.path(), exported, error));
    QVERIFY2(error.contains(QStringLiteral("triple 1 / A / 260 is held twice, by first.auc and by second.auc")),
             qPrintable(error));
    QVERIFY(exported.isEmpty());
    QVERIFY(QDir(out.path()).isEmpty());
  }

  void replaceOverwritesTheRun()
  {
    const QString run_dir = QDir(runs_).filePath(kHostileRunId);
    const ToolResult imported = import(run_dir, {QStringLiteral("--replace")});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));
    VT_DB2 db;
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), kHostileRunId, QStringLiteral("5")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.query(QStringLiteral("get_rawData_desc"), {db.value(0)}), 0);
    QCOMPARE(db.numRows(), 3);
  }

  void namedQueryMisuseIsAnError_data()
  {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("error");
    QTest::newRow("no name") << QStringList() << int(VT_DB2::UNKNOWN_QUERY);
    QTest::newRow("unknown name") << QStringList{"SELECT * FROM experiments"} << int(VT_DB2::UNKNOWN_QUERY);
    QTest::newRow("too few") << QStringList{"get_experiment_info_by_runID", "x"} << int(VT_DB2::BAD_ARGUMENTS);
    QTest::newRow("too many") << QStringList{"get_investigators", "x"} << int(VT_DB2::BAD_ARGUMENTS);
    QTest::newRow("constraint") << QStringList{"new_investigator", "5", "twin", "", "1"} << int(VT_DB2::QUERY_FAILED);
  }

  void namedQueryMisuseIsAnError()
  {
    QFETCH(QStringList, arguments);
    QFETCH(int, error);
    VT_DB2 db;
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

  void badLocationsAreReported()
  {
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir place;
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
    VT_DB2 db(QStringLiteral("pw"), location);
    QCOMPARE(db.lastErrno(), error);
    QVERIFY(!db.isConnected());
    QVERIFY2(db.lastError().contains(message), qPrintable(db.lastError()));
    QCOMPARE(db.query({QStringLiteral("get_investigators")}), int(VT_DB2::NOT_CONNECTED));
    QFile unchanged(text.fileName());
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), QByteArray("Not a database, just some notes about run 12.\n"));
  }

  void masterPasswordIsNeverStored()
  {
    const QString file = dir_.filePath(QStringLiteral("pw.sqlite"));
    {
      VT_DB2 db(QStringLiteral("Sesame-8841"), file);
      QCOMPARE(db.lastErrno(), 0);
      QString error;
      QVERIFY(ensureInvestigator(db, 1, QStringLiteral("A"), error));
    }
    for (const QString& name : {file, settings_}) {
      QFile stored(name);
      QVERIFY(stored.open(QIODevice::ReadOnly));
      QVERIFY(!stored.readAll().contains("Sesame-8841"));
    }
  }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
