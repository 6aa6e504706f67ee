// A database of runs made before versioned migrations (its version in a one-row table
// vt_schema) is carried over on the first connection: its runs stay, schema_version
// records versions 1 and 2, and the next connection changes nothing. A database migrated
// beyond this program's layout while it waited for the lock is refused by what it holds.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QtTest>
#include <chrono>
#include <thread>

#include "vt_db2.h"
#include "vt_db_schema.h"

namespace
{
// The layout of version 1 as the earlier program made it, with one run.
const char* kVersionOne[] = {
  "CREATE TABLE vt_schema (version INTEGER NOT NULL)",
  "INSERT INTO vt_schema (version) VALUES (1)",
  "CREATE TABLE investigators (investigatorID INTEGER PRIMARY KEY, name TEXT NOT NULL,"
  " email TEXT NOT NULL DEFAULT '', level INTEGER NOT NULL DEFAULT 1)",
  "CREATE TABLE experiments (experimentID INTEGER PRIMARY KEY, runID TEXT NOT NULL,"
  " investigatorID INTEGER NOT NULL REFERENCES investigators(investigatorID),"
  " label TEXT NOT NULL DEFAULT '', rotor TEXT NOT NULL DEFAULT '', centerpiece TEXT NOT NULL DEFAULT '',"
  " dateUpdated TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, comment TEXT NOT NULL DEFAULT '',"
  " type TEXT NOT NULL DEFAULT '', bottomAtRest REAL, stretchC0 REAL, stretchC1 REAL,"
  " UNIQUE (runID, investigatorID))",
  "CREATE TABLE rawData (rawDataID INTEGER PRIMARY KEY,"
  " experimentID INTEGER NOT NULL REFERENCES experiments(experimentID) ON DELETE CASCADE,"
  " filename TEXT NOT NULL, triple TEXT NOT NULL, dataType TEXT NOT NULL, cell INTEGER NOT NULL,"
  " bottomAtRest REAL, centerpiece TEXT NOT NULL DEFAULT '', data BLOB NOT NULL,"
  " UNIQUE (experimentID, filename))",
  "INSERT INTO investigators (investigatorID, name) VALUES (3, 'Ada Example')",
  "INSERT INTO experiments (runID, investigatorID, type) VALUES ('old_run', 3, 'Buoyancy')",
};

QStringList sqliteRows(const QString& file, const QString& sql)
{
  QStringList rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery query(db);
      query.exec(sql);
      while (query.next())
        rows << query.value(0).toString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
  return rows;
}
}  // namespace

class TestDatabaseUpgrade : public QObject
{
  Q_OBJECT

private slots:
  void versionOneDatabaseIsCarriedOver()
  {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("runs.sqlite"));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
      db.setDatabaseName(file);
      QVERIFY(db.open());
      QSqlQuery query(db);
      for (const char* statement : kVersionOne)
        QVERIFY2(query.exec(QLatin1String(statement)), statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    for (int connection = 0; connection < 2; ++connection) {
      VT_DB2 db(QString(), file);
      QCOMPARE(db.lastErrno(), 0);
      QCOMPARE(db.query({QStringLiteral("get_experiment_info_by_runID"), QStringLiteral("old_run"), QStringLiteral("3")}), 0);
      QVERIFY(db.next());
      QCOMPARE(db.value(8).toString(), QStringLiteral("Buoyancy"));
      QCOMPARE(sqliteRows(file, QStringLiteral("SELECT version FROM schema_version ORDER BY version")),
               (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
      QCOMPARE(sqliteRows(file, QStringLiteral("SELECT name FROM sqlite_master WHERE name IN"
                                               " ('vt_schema', 'experiments_by_investigator')")),
               QStringList{QStringLiteral("experiments_by_investigator")});
    }
  }

  // MySQL 8 speaks the MariaDB dialect of the migrations but lacks some of MariaDB's
  // additions: a statement using one would make every connection to such a server fail.
  void mysqlMigrationsUseNoMariaDbOnlySyntax()
  {
    const QStringList statements = vt_db_schema::migrationStatements(vt_db_schema::Dialect::MySQL);
    QVERIFY(!statements.isEmpty());
    const QRegularExpression mariadb_only(
        QStringLiteral("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS|DROP\\s+INDEX\\s+IF\\s+EXISTS"
                       "|CREATE\\s+OR\\s+REPLACE|ADD\\s+(COLUMN\\s+)?IF\\s+NOT\\s+EXISTS|RETURNING"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : statements)
      QVERIFY2(!mariadb_only.match(statement).hasMatch(), qPrintable(statement));
  }

  // A program that waits for the schema lock while another one migrates the database
  // beyond what it knows refuses it naming the version it read under the lock.
  void newerSchemaMessageQuotesTheVersionReadUnderTheLock()
  {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("runs.sqlite"));
    {
      VT_DB2 current(QString(), file);
      QCOMPARE(current.lastErrno(), 0);
    }
    QCOMPARE(sqliteRows(file, QStringLiteral("DELETE FROM schema_version WHERE version = 2")), QStringList());

    // The other program: holds the write lock, then records version 99 and lets go.
    QSemaphore locked;
    std::thread other([&]() {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        const bool ok = db.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        locked.release();
        if (ok) {
          std::this_thread::sleep_for(std::chrono::milliseconds(700));
          query.exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (99, 'later')"));
          query.exec(QStringLiteral("COMMIT"));
        }
      }
      QSqlDatabase::removeDatabase(QStringLiteral("other"));
    });
    locked.acquire();
    QString error;
    int version = 0;
    vt_db_schema::Outcome outcome = vt_db_schema::Outcome::Failed;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("waiting"));
      db.setDatabaseName(file);
      db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
      QVERIFY(db.open());
      outcome = vt_db_schema::migrate(db, vt_db_schema::Dialect::SQLite, version, error);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("waiting"));
    other.join();
    QCOMPARE(int(outcome), int(vt_db_schema::Outcome::Newer));
    QCOMPARE(version, 99);
    QCOMPARE(sqliteRows(file, QStringLiteral("SELECT version FROM schema_version ORDER BY version")),
             (QStringList{QStringLiteral("1"), QStringLiteral("99")}));
  }
};

QTEST_GUILESS_MAIN(TestDatabaseUpgrade)
#include "test_database_upgrade.moc"
