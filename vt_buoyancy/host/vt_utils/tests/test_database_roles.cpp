// A laboratory server set up with the roles AUC_FORMAT.md describes: an investigator's
// role imports runs, the reading role loads every run but cannot write, and a refused
// import writes nothing. Runs on the server back end VT_TEST_DB_BACKEND names
// ("postgresql" or "mariadb"); see db_backend.h.
#include <QTemporaryDir>
#include <QtTest>

#include "db_backend.h"
#include "tool_process.h"
#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_settings.h"

// QtTest runs these slots in declaration order, and readingRoleLoadsButCannotWrite reads
// "lab_run", which investigatorRoleImportsAndReplaces imports first; reordering the slots would
// leave the reader nothing to load.
class TestDatabaseRoles : public QObject
{
  Q_OBJECT

private:
  // Holds settings.ini and the runs folder for the whole test case; both tools reach them through
  // --settings and the run path importAs builds.
  QTemporaryDir dir_;
  QString settings_;
  // Set up in initTestCase and torn down in cleanupTestCase; its password opens the administrator
  // connection and its database name goes into the grants.
  DbBackend backend_;
  // Both role names end in this process's id, so vt_reader_4321 and vt_ada_4321 for pid 4321,
  // keeping test runs that share one server apart.
  QString reader_;
  QString investigator_;

  // Generates a demo run with vt_make_demo_run, then imports it with vt_import_run for
  // investigator 7, both as `role`; `extra` goes before the run folder, and the result is the
  // generator's if that failed, otherwise the importer's.
  ToolResult importAs(const QString& role, const QString& run_id, const QStringList& extra = {})
  {
    // The role is stored as the database user before either tool starts, and both tools are given
    // this same settings file.
    VT_Settings::set_dbUser(role);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password follows the '<role>-pw' pattern the grants in initTestCase give each role.
    environment.insert(QStringLiteral("VT_DB_PASSWORD"), role + QStringLiteral("-pw"));
    const ToolResult made = runTool(QStringLiteral("vt_make_demo_run"),
                                    {QStringLiteral("--settings"), settings_, QStringLiteral("--run-id"), run_id},
                                    environment);
    // A failed generator ends here, so the importer is never pointed at a run folder that was not
    // written.
    if (made.exit_code != 0)
      return made;
    return runTool(QStringLiteral("vt_import_run"),
                   QStringList{QStringLiteral("--settings"), settings_, QStringLiteral("--investigator"),
                               QStringLiteral("7"), QStringLiteral("--investigator-name"), QStringLiteral("Ada")}
                       + extra + QStringList{QDir(dir_.filePath(QStringLiteral("runs"))).filePath(run_id)},
                   environment);
  }

private slots:
  void initTestCase()
  {
    settings_ = dir_.filePath(QStringLiteral("settings.ini"));
    // The settings file is chosen before set_runDirectory, so the run folder is recorded in it.
    VT_Settings::setSettingsFile(settings_);
    VT_Settings::set_runDirectory(dir_.filePath(QStringLiteral("runs")));
    QString error;
    QVERIFY2(backend_.setUp(QString(), error), qPrintable(error));
    // The test needs login roles and grants, so a server back end is required.
    QVERIFY2(backend_.isServer(), "the roles of a laboratory server need a server back end");
    {
      // The administrator connection creates the tables before any grant runs, because
      // PostgreSQL's "ON ALL TABLES" grant covers only tables that already exist.
      VT_DB2 owner(backend_.password);   // the administrator makes the tables
      QVERIFY2(owner.lastErrno() == 0, qPrintable(owner.lastError()));
    }
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    reader_ = QStringLiteral("vt_reader_") + suffix;
    investigator_ = QStringLiteral("vt_ada_") + suffix;
    QStringList grants;
    if (backend_.name == QLatin1String("postgresql")) {
      // The investigator inherits the reader's SELECT through IN ROLE and adds INSERT and DELETE
      // on the three run tables, plus sequence usage so inserts can draw generated ids.
      grants << QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1-pw'").arg(reader_)
             << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(backend_.database, reader_)
             << QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(reader_)
             << QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader_)
             << QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1-pw' IN ROLE %2").arg(investigator_, reader_)
             << QStringLiteral("GRANT INSERT, DELETE ON investigators, experiments, rawData TO %1").arg(investigator_)
             << QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(investigator_);
    } else {
      // These statements create no role link between the two users, so the investigator is granted
      // SELECT directly along with INSERT and DELETE on the whole database.
      grants << QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%1-pw'").arg(reader_)
             << QStringLiteral("GRANT SELECT ON %1.* TO '%2'@'localhost'").arg(backend_.database, reader_)
             << QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%1-pw'").arg(investigator_)
             << QStringLiteral("GRANT SELECT, INSERT, DELETE ON %1.* TO '%2'@'localhost'")
                    .arg(backend_.database, investigator_);
    }
    QVERIFY2(backend_.adminExec(grants, error), qPrintable(error));
  }

  void cleanupTestCase()
  {
    backend_.tearDown();
    VT_Settings::setSettingsFile(QString());
  }

  void investigatorRoleImportsAndReplaces()
  {
    ToolResult imported = importAs(investigator_, QStringLiteral("lab_run"));
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));
    // Importing the same run again with --replace succeeds only if the role may delete the earlier
    // rows as well as insert.
    imported = importAs(investigator_, QStringLiteral("lab_run"), {QStringLiteral("--replace")});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output));
  }

  void readingRoleLoadsButCannotWrite()
  {
    // The reader's import must end with exit code 1 and report a denial.
    const ToolResult refused = importAs(reader_, QStringLiteral("reader_run"));
    QCOMPARE(refused.exit_code, 1);
    QVERIFY2(refused.output.contains(QLatin1String("denied")), qPrintable(refused.output));

    VT_Settings::set_dbUser(reader_);
    // VT_DB2 takes the user from the settings set just above and the password from its argument.
    VT_DB2 db(reader_ + QStringLiteral("-pw"));
    QVERIFY2(db.lastErrno() == 0, qPrintable(db.lastError()));
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> all_data;
    QStringList triples;
    QString error;
    // Loads the run imported as investigator 7 by the previous slot; three triples is the demo
    // generator's default.
    QVERIFY2(readRunFromDatabase(db, QStringLiteral("lab_run"), 7, description, all_data, triples, error),
             qPrintable(error));
    QCOMPARE(triples.size(), 3);
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("reader_run"), QStringLiteral("7")}), 0);
    QVERIFY(!db.next());   // the refused import left nothing
    QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("lab_run"), QStringLiteral("7")}), 0);
    QVERIFY(db.next());
    QCOMPARE(db.query(QStringLiteral("delete_experiment"), {db.value(0)}), int(VT_DB2::QUERY_FAILED));
    QVERIFY(readRunFromDatabase(db, QStringLiteral("lab_run"), 7, description, all_data, triples, error));
  }
};

QTEST_GUILESS_MAIN(TestDatabaseRoles)
#include "test_database_roles.moc"
