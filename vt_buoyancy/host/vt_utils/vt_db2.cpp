// Database connection with named, prepared queries; SQLite file by default.
#include "vt_db2.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "vt_db2_queries.h"
#include "vt_settings.h"

namespace
{
const vt_db_sql::NamedQuery* findQuery(const QString& name)
{
  for (const auto& query : vt_db_sql::kQueries)
    if (name == QLatin1String(query.name))
      return &query;
  return nullptr;
}

QString newConnectionName()
{
  static QAtomicInt counter;
  return QStringLiteral("vt_db2_%1").arg(counter.fetchAndAddRelaxed(1));
}
}  // namespace

VT_DB2::VT_DB2(const QString& master_password) : connection_name_(newConnectionName())
{
  open(master_password, VT_Settings::dbDriver(), VT_Settings::dbLocation());
}

VT_DB2::VT_DB2(const QString& master_password, const QString& sqlite_file)
    : connection_name_(newConnectionName())
{
  open(master_password, QStringLiteral("QSQLITE"), sqlite_file);
}

VT_DB2::~VT_DB2()
{
  {
    QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
    if (db.isValid())
      db.close();
  }
  if (QSqlDatabase::contains(connection_name_))
    QSqlDatabase::removeDatabase(connection_name_);
}

void VT_DB2::setError(int number, const QString& text)
{
  errno_ = number;
  error_ = text;
}

bool VT_DB2::open(const QString& master_password, const QString& driver, const QString& location)
{
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    setError(NO_DRIVER, QStringLiteral("the database driver %1 is not installed").arg(driver));
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_name_);
  const bool sqlite = driver == QLatin1String("QSQLITE");
  if (sqlite) {
    // An embedded file: the master password protects nothing here and is not used.
    if (location.isEmpty()) {
      setError(CANNOT_OPEN, QStringLiteral("no database file is set"));
      return false;
    }
    const QFileInfo info(location);
    if (info.exists() && !info.isFile()) {
      setError(CANNOT_OPEN, location + QStringLiteral(": is not a file"));
      return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
      setError(CANNOT_OPEN, location + QStringLiteral(": cannot create the folder ") + info.absolutePath());
      return false;
    }
    db.setDatabaseName(location);
  } else {
    db.setHostName(VT_Settings::dbHost());
    if (VT_Settings::dbPort() > 0)
      db.setPort(VT_Settings::dbPort());
    db.setDatabaseName(location);
    db.setUserName(VT_Settings::dbUser());
    db.setPassword(master_password);
  }
  if (!db.open()) {
    // The driver's text names the server or file, never the password.
    setError(CANNOT_OPEN, location + QStringLiteral(": cannot be opened (")
                              + db.lastError().text() + QStringLiteral(")"));
    return false;
  }
  if (sqlite) {
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"))
        || !pragma.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
      setError(NOT_A_DATABASE, location + QStringLiteral(": is not a database of runs (")
                                   + pragma.lastError().text() + QStringLiteral(")"));
      db.close();
      return false;
    }
  }
  if (!createSchema()) {
    db.close();
    return false;
  }
  connected_ = true;
  setError(OK, QString());
  return true;
}

bool VT_DB2::createSchema()
{
  QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
  QSqlQuery query(db);
  for (const char* statement : vt_db_sql::kSchema) {
    if (!query.exec(QLatin1String(statement))) {
      setError(NOT_A_DATABASE, db.databaseName() + QStringLiteral(": cannot hold the tables of runs (")
                                   + query.lastError().text() + QStringLiteral(")"));
      return false;
    }
  }
  if (!query.exec(QStringLiteral("SELECT version FROM vt_schema"))) {
    setError(NOT_A_DATABASE, db.databaseName() + QStringLiteral(": ") + query.lastError().text());
    return false;
  }
  if (!query.next()) {
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO vt_schema (version) VALUES (?)"));
    insert.addBindValue(vt_db_sql::kSchemaVersion);
    if (!insert.exec()) {
      setError(CANNOT_OPEN, db.databaseName() + QStringLiteral(": cannot be written (")
                                + insert.lastError().text() + QStringLiteral(")"));
      return false;
    }
  } else if (query.value(0).toInt() > vt_db_sql::kSchemaVersion) {
    setError(NOT_A_DATABASE, db.databaseName()
                                 + QStringLiteral(": made by a newer version (schema %1, this program knows %2)")
                                       .arg(query.value(0).toInt()).arg(vt_db_sql::kSchemaVersion));
    return false;
  }
  return true;
}

int VT_DB2::query(const QStringList& arguments)
{
  if (arguments.isEmpty()) {
    rows_.clear();
    row_ = -1;
    setError(UNKNOWN_QUERY, QStringLiteral("no query name given"));
    return errno_;
  }
  QVariantList values;
  for (int i = 1; i < arguments.size(); ++i)
    values << arguments[i];
  return query(arguments.first(), values);
}

int VT_DB2::query(const QString& name, const QVariantList& arguments)
{
  rows_.clear();
  row_ = -1;
  last_insert_id_ = -1;
  if (!connected_) {
    setError(NOT_CONNECTED, QStringLiteral("not connected to the database"));
    return errno_;
  }
  const vt_db_sql::NamedQuery* named = findQuery(name);
  if (named == nullptr) {
    setError(UNKNOWN_QUERY, QStringLiteral("unknown query \"%1\"").arg(name));
    return errno_;
  }
  if (arguments.size() != named->argument_count) {
    setError(BAD_ARGUMENTS, QStringLiteral("query \"%1\" takes %2 arguments, %3 given")
                                .arg(name).arg(named->argument_count).arg(arguments.size()));
    return errno_;
  }
  QSqlQuery query(QSqlDatabase::database(connection_name_, false));
  if (!query.prepare(QLatin1String(named->sql))) {
    setError(QUERY_FAILED, QStringLiteral("query \"%1\": %2").arg(name, query.lastError().text()));
    return errno_;
  }
  // A text argument is never NULL: an unset text is stored as an empty one.
  for (const QVariant& argument : arguments) {
    if (argument.type() == QVariant::String && argument.toString().isNull())
      query.addBindValue(QStringLiteral(""));
    else
      query.addBindValue(argument);
  }
  if (!query.exec()) {
    setError(QUERY_FAILED, QStringLiteral("query \"%1\": %2").arg(name, query.lastError().text()));
    return errno_;
  }
  if (query.isSelect()) {
    const int columns = query.record().count();
    while (query.next()) {
      QVariantList row;
      row.reserve(columns);
      for (int c = 0; c < columns; ++c)
        row << query.value(c);
      rows_ << row;
    }
  } else {
    const QVariant id = query.lastInsertId();
    if (id.isValid())
      last_insert_id_ = id.toLongLong();
  }
  setError(OK, QString());
  return errno_;
}

bool VT_DB2::next()
{
  if (row_ + 1 >= rows_.size()) {
    row_ = rows_.size();
    return false;
  }
  ++row_;
  return true;
}

QVariant VT_DB2::value(int index) const
{
  if (row_ < 0 || row_ >= rows_.size() || index < 0 || index >= rows_[row_].size())
    return QVariant();
  return rows_[row_][index];
}

bool VT_DB2::transaction()
{
  if (!connected_)
    return false;
  QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
  if (!db.transaction()) {
    setError(QUERY_FAILED, QStringLiteral("cannot start a transaction (") + db.lastError().text() + QStringLiteral(")"));
    return false;
  }
  return true;
}

bool VT_DB2::commit()
{
  if (!connected_)
    return false;
  QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
  if (!db.commit()) {
    setError(QUERY_FAILED, QStringLiteral("cannot commit (") + db.lastError().text() + QStringLiteral(")"));
    return false;
  }
  return true;
}

void VT_DB2::rollback()
{
  if (connected_)
    QSqlDatabase::database(connection_name_, false).rollback();
}

QStringList VT_DB2::queryNames()
{
  QStringList names;
  for (const auto& query : vt_db_sql::kQueries)
    names << QLatin1String(query.name);
  return names;
}

int VT_DB2::argumentCount(const QString& query_name)
{
  const vt_db_sql::NamedQuery* named = findQuery(query_name);
  return named != nullptr ? named->argument_count : -1;
}
