// A database of runs made before versioned migrations (its version in a one-row table
// vt_schema) is carried over on the first connection: its runs stay, schema_version
// records versions 1 and 2, and the next connection changes nothing.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "vt_db2.h"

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
};

QTEST_GUILESS_MAIN(TestDatabaseUpgrade)
#include "test_database_upgrade.moc"
