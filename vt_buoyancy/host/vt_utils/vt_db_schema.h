// Tables of the database of runs in each supported SQL dialect, and the numbered
// migrations that bring a database of any earlier version to the current one. The
// table `schema_version` holds one row per migration applied (its number and when).
// Migrations run when a connection opens, under a lock so that two programs opening a
// new database at once do not both build it.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vt_db_schema
{
enum class Dialect { SQLite, PostgreSQL, MySQL };

// The dialect spoken by a QtSql driver; false for a driver the database of runs
// does not support.
bool dialectOfDriver(const QString& driver, Dialect& dialect);

// Version of the newest migration: the layout this program reads and writes.
int currentVersion();

// Every statement of every migration in `dialect`, in order (for checks of the dialect).
QStringList migrationStatements(Dialect dialect);

enum class Outcome {
  Current,        // the database is (now) at currentVersion()
  Newer,          // made by a newer program; left alone
  Failed          // a migration could not be applied; `error` says why
};

// Reads the database's version and applies every missing migration, each in order.
// `version` is set to the version found before any change; for Outcome::Newer, to the
// version read under the lock (another program may have migrated while this one waited).
Outcome migrate(QSqlDatabase& db, Dialect dialect, int& version, QString& error);
}  // namespace vt_db_schema
