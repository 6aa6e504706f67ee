// Connection to the laboratory database of runs: investigators, experiments (run id,
// investigator, experiment type, rotor and cell facts) and the raw data of each triple.
// By default an embedded SQLite file at VT_Settings::dbLocation; the settings can name a
// PostgreSQL (QPSQL) or MariaDB/MySQL (QMYSQL) server instead, shared by a laboratory.
// Opening a connection brings the database's tables to the current version (see
// vt_db_schema.h).
//
// Work is done through named queries: query({name, arg1, arg2, …}) runs the statement
// registered under that name as a prepared statement with the arguments bound as
// values, never pasted into the SQL text. Rows are then read with next() and value().
// The master password is handed to a server driver only; it is never logged, shown or
// stored, and with SQLite it is accepted and unused. A server connection that fails
// makes the program forget the remembered password (vt_db_password.h).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

#include "vt_db_schema.h"

class QSqlQuery;

class VT_DB2
{
public:
  // Error numbers; 0 means connected and the last operation succeeded.
  enum Error {
    OK = 0,
    NOT_CONNECTED = 1,    // no open connection
    CANNOT_OPEN = 2,      // database file or server cannot be opened or created
    NOT_A_DATABASE = 3,   // the file exists but is not a database of runs
    UNKNOWN_QUERY = 4,    // no query of that name
    BAD_ARGUMENTS = 5,    // wrong number of arguments for the query
    QUERY_FAILED = 6,     // the database refused the statement
    NO_DRIVER = 7         // the configured QtSql driver is not available
  };

  // Opens the database named in the settings; see lastErrno()/lastError().
  explicit VT_DB2(const QString& master_password = QString());
  // Opens a given SQLite database file (import tool, tests).
  VT_DB2(const QString& master_password, const QString& sqlite_file);
  ~VT_DB2();
  VT_DB2(const VT_DB2&) = delete;
  VT_DB2& operator=(const VT_DB2&) = delete;

  bool isConnected() const { return connected_; }
  int lastErrno() const { return errno_; }
  QString lastError() const { return error_; }

  // Runs a named query: `arguments` holds the query name, then its arguments.
  // Returns lastErrno(). Rows are read afterwards with next() and value().
  int query(const QStringList& arguments);
  // Same with typed arguments (used for the raw data bytes).
  int query(const QString& name, const QVariantList& arguments);
  // Moves to the next result row; false after the last one.
  bool next();
  // Column `index` of the current row; an invalid QVariant outside a row.
  QVariant value(int index) const;
  // Number of rows the last query returned (0 for statements that return none).
  int numRows() const { return rows_.size(); }
  // Row ID of the row the last insert created; -1 when it created none.
  qint64 lastInsertID() const { return last_insert_id_; }

  // Runs several queries as one unit: all of them take effect or none. Another program
  // writing to the same database at the same time either waits for this unit or is
  // refused; it never sees half of it.
  bool transaction();
  bool commit();
  void rollback();

  // Names of all queries, and the number of arguments each takes.
  static QStringList queryNames();
  static int argumentCount(const QString& query_name);

private:
  bool open(const QString& master_password, const QString& driver, const QString& location);
  bool migrate();
  void setError(int number, const QString& text);

  QString connection_name_;
  vt_db_schema::Dialect dialect_ = vt_db_schema::Dialect::SQLite;
  bool connected_ = false;
  int errno_ = NOT_CONNECTED;
  QString error_;
  QVector<QVariantList> rows_;
  int row_ = -1;
  qint64 last_insert_id_ = -1;
  std::unique_ptr<QSqlQuery> failed_statement_;   // the last failed statement, until rollback
};
