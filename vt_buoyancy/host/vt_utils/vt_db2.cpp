// Database connection with named, prepared queries; SQLite file by default.
#include "vt_db2.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "vt_db2_queries.h"
#include "vt_db_password.h"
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

bool isSocket(const QString& host)
{
  return host.startsWith(QLatin1Char('/'));
}

// A value of a PostgreSQL connection string, quoted as the client library reads it.
QString conninfoValue(const QString& value)
{
  QString quoted = value;
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The driver's connection options for a server: the socket, the encryption of the
// connection and a time limit for reaching the server.
bool serverOptions(vt_db_schema::Dialect dialect, const QString& host, const QString& tls_mode,
                   const QString& tls_ca, QString& options, QString& problem)
{
  static const QStringList kModes = {QStringLiteral("disable"), QStringLiteral("prefer"),
                                     QStringLiteral("require"), QStringLiteral("verify-ca"),
                                     QStringLiteral("verify-full")};
  const QString mode = tls_mode.trimmed().toLower();
  if (!kModes.contains(mode)) {
    problem = QStringLiteral("unknown TLS mode \"%1\" (use %2)").arg(tls_mode, kModes.join(QStringLiteral(", ")));
    return false;
  }
  const bool verify = mode.startsWith(QLatin1String("verify"));
  if (verify && tls_ca.isEmpty()) {
    problem = QStringLiteral("TLS mode %1 needs the certificate authority file (setting database/tls_ca)").arg(mode);
    return false;
  }
  QStringList parts;
  if (dialect == vt_db_schema::Dialect::PostgreSQL) {
    parts << QStringLiteral("connect_timeout=10") << QStringLiteral("sslmode=") + mode;
    if (!tls_ca.isEmpty())
      parts << QStringLiteral("sslrootcert=") + conninfoValue(tls_ca);
  } else {
    parts << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
    if (isSocket(host))
      parts << QStringLiteral("UNIX_SOCKET=") + host;
    if (verify) {
      // The MariaDB/MySQL driver of this toolkit cannot ask the client library to check
      // the server's certificate; promising a check that is not made would be worse.
      problem = QStringLiteral("TLS mode %1 is not available with the MariaDB/MySQL driver (use require)").arg(mode);
      return false;
    }
    if (mode == QLatin1String("require"))
      parts << QStringLiteral("CLIENT_SSL=1");
  }
  options = parts.join(QLatin1Char(';'));
  return true;
}

// Whether the server reports this session as encrypted.
bool isEncrypted(QSqlDatabase& db)
{
  QSqlQuery query(db);
  if (db.driverName() == QLatin1String("QPSQL"))
    return query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && query.next()
           && query.value(0).toBool();
  return query.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && query.next()
         && !query.value(1).toString().isEmpty();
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
  failed_statement_.reset();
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
  if (!vt_db_schema::dialectOfDriver(driver, dialect_)) {
    setError(NO_DRIVER, QStringLiteral("the database driver %1 is not supported (use QSQLITE, QPSQL or QMYSQL)")
                            .arg(driver));
    return false;
  }
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    setError(NO_DRIVER, QStringLiteral("the database driver %1 is not installed").arg(driver));
    return false;
  }
  const bool sqlite = dialect_ == vt_db_schema::Dialect::SQLite;
  QString options;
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
    // Another program importing into the same file holds it for a moment: wait for it.
    options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000");
  } else {
    QString problem;
    if (!serverOptions(dialect_, VT_Settings::dbHost(), VT_Settings::dbTlsMode(), VT_Settings::dbTlsCa(),
                       options, problem)) {
      setError(CANNOT_OPEN, location + QStringLiteral(": ") + problem);
      return false;
    }
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_name_);
  db.setDatabaseName(location);
  db.setConnectOptions(options);
  if (!sqlite) {
    const QString host = VT_Settings::dbHost();
    db.setHostName(dialect_ == vt_db_schema::Dialect::MySQL && isSocket(host) ? QStringLiteral("localhost") : host);
    if (VT_Settings::dbPort() > 0)
      db.setPort(VT_Settings::dbPort());
    db.setUserName(VT_Settings::dbUser());
    db.setPassword(master_password);
  }
  const bool opened = db.open();
  if (!sqlite) {
    // The connection keeps no copy of the password once it is open or has failed.
    db.setPassword(QString());
    if (!opened)
      VT_DbPassword::forgetIfRemembered(master_password);   // ask again next time
  }
  if (!opened) {
    // The driver's text names the server or file, never the password.
    setError(CANNOT_OPEN, location + QStringLiteral(": cannot be opened (")
                              + db.lastError().text().trimmed() + QStringLiteral(")"));
    return false;
  }
  if (!sqlite && VT_Settings::dbTlsMode().trimmed().toLower() != QLatin1String("disable")
      && VT_Settings::dbTlsMode().trimmed().toLower() != QLatin1String("prefer") && !isEncrypted(db)) {
    // The client libraries leave a local socket plain whatever they were asked: check
    // with the server before trusting a connection that must be encrypted.
    setError(CANNOT_OPEN, location + QStringLiteral(": cannot be opened (the connection is not encrypted,"
                                                    " although TLS mode %1 asks for it)")
                                         .arg(VT_Settings::dbTlsMode().trimmed().toLower()));
    db.close();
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
  if (!migrate()) {
    db.close();
    return false;
  }
  connected_ = true;
  setError(OK, QString());
  return true;
}

bool VT_DB2::migrate()
{
  QSqlDatabase db = QSqlDatabase::database(connection_name_, false);
  int version = 0;
  QString problem;
  switch (vt_db_schema::migrate(db, dialect_, version, problem)) {
  case vt_db_schema::Outcome::Current:
    return true;
  case vt_db_schema::Outcome::Newer:
    setError(NOT_A_DATABASE, db.databaseName()
                                 + QStringLiteral(": made by a newer version (schema %1, this program knows %2)")
                                       .arg(version).arg(vt_db_schema::currentVersion()));
    return false;
  case vt_db_schema::Outcome::Failed:
    break;
  }
  setError(NOT_A_DATABASE, db.databaseName()
                               + QStringLiteral(": cannot hold the tables of runs of version %1: %2")
                                     .arg(vt_db_schema::currentVersion()).arg(problem));
  return false;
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
  // PostgreSQL hands the new key back as a row; asking it afterwards would fail in a
  // session that has not used the key's sequence yet, and spoil the transaction.
  const bool returning = named->generated_key != nullptr && dialect_ == vt_db_schema::Dialect::PostgreSQL;
  const QString sql = returning ? QLatin1String(named->sql) + QStringLiteral(" RETURNING ")
                                      + QLatin1String(named->generated_key)
                                : QString(QLatin1String(named->sql));
  if (!query.prepare(sql)) {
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
    // A PostgreSQL transaction refuses everything after a failed statement, even the
    // release of the statement itself: keep it until the transaction has been undone.
    failed_statement_ = std::make_unique<QSqlQuery>(query);
    return errno_;
  }
  if (returning) {
    if (query.next())
      last_insert_id_ = query.value(0).toLongLong();
  } else if (query.isSelect()) {
    const int columns = query.record().count();
    while (query.next()) {
      QVariantList row;
      row.reserve(columns);
      for (int c = 0; c < columns; ++c)
        row << query.value(c);
      rows_ << row;
    }
  } else if (named->generated_key != nullptr) {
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
  if (dialect_ == vt_db_schema::Dialect::SQLite) {
    // Take the write lock at once: two programs that both read first and then want to
    // write would otherwise refuse each other instead of taking turns.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
      setError(QUERY_FAILED, QStringLiteral("cannot start a transaction (") + begin.lastError().text() + QStringLiteral(")"));
      return false;
    }
    return true;
  }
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
  failed_statement_.reset();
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
