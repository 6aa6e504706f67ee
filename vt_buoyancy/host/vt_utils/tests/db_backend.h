// Test support: points the settings at one back end of the database of runs, chosen by
// the environment variable VT_TEST_DB_BACKEND ("sqlite", "postgresql" or "mariadb").
// For a server it creates a fresh database on the throw-away server that
// scripts/db-servers.sh started (VT_TEST_DB_SERVERS names its servers.env, which holds
// the socket, the administrator role and its password) and drops it afterwards.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include "vt_settings.h"

class DbBackend
{
public:
  QString name;       // sqlite, postgresql, mariadb
  QString driver;     // QtSql driver
  QString host;       // socket folder (PostgreSQL) or socket file (MariaDB)
  QString user;
  QString password;
  QString database;   // the test's own database (server) or file (SQLite)

  bool isServer() const { return name != QLatin1String("sqlite"); }

  // Reads the back end from the environment, makes a fresh database and writes the
  // connection into the current settings. False with `error` when that cannot be done.
  bool setUp(const QString& sqlite_file, QString& error)
  {
    name = qEnvironmentVariable("VT_TEST_DB_BACKEND", QStringLiteral("sqlite"));
    if (name == QLatin1String("sqlite")) {
      driver = QStringLiteral("QSQLITE");
      database = sqlite_file;
      VT_Settings::set_dbDriver(driver);
      VT_Settings::set_dbLocation(database);
      return true;
    }
    const QString prefix = name == QLatin1String("postgresql") ? QStringLiteral("VT_DB_PG_")
                           : name == QLatin1String("mariadb")  ? QStringLiteral("VT_DB_MY_")
                                                               : QString();
    if (prefix.isEmpty()) {
      error = QStringLiteral("unknown back end \"%1\"").arg(name);
      return false;
    }
    driver = name == QLatin1String("postgresql") ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL");
    const QString env_file = qEnvironmentVariable("VT_TEST_DB_SERVERS");
    QFile file(env_file);
    if (env_file.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      error = QStringLiteral("the database servers are not running: no file \"%1\" (start them with "
                             "scripts/db-servers.sh start, as the tests' fixture does)").arg(env_file);
      return false;
    }
    QMap<QString, QString> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      const int equals = line.indexOf(QLatin1Char('='));
      if (equals > 0)
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    host = values.value(prefix + QStringLiteral("HOST"));
    user = values.value(prefix + QStringLiteral("USER"));
    password = values.value(prefix + QStringLiteral("PASSWORD"));
    if (host.isEmpty() || user.isEmpty()) {
      error = env_file + QStringLiteral(": names no ") + name + QStringLiteral(" server");
      return false;
    }
    database = QStringLiteral("vt_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(name);
    if (!adminExec(maintenanceDatabase(), {QStringLiteral("DROP DATABASE IF EXISTS ") + database,
                                           QStringLiteral("CREATE DATABASE ") + database}, error))
      return false;
    VT_Settings::set_dbDriver(driver);
    VT_Settings::set_dbLocation(database);
    VT_Settings::set_dbHost(host);
    VT_Settings::set_dbUser(user);
    VT_Settings::set_dbTlsMode(QStringLiteral("prefer"));
    return true;
  }

  void tearDown()
  {
    QString error;
    if (isServer() && !database.isEmpty())
      adminExec(maintenanceDatabase(), {QStringLiteral("DROP DATABASE IF EXISTS ") + database}, error);
  }

  // Runs statements as the administrator on the test's database (or `on`).
  bool adminExec(const QStringList& statements, QString& error) { return adminExec(database, statements, error); }

  bool adminExec(const QString& on, const QStringList& statements, QString& error)
  {
    bool ok = true;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("vt_test_admin"));
      db.setDatabaseName(on);
      if (isServer()) {
        db.setUserName(user);
        db.setPassword(password);
        if (driver == QLatin1String("QMYSQL")) {
          db.setHostName(QStringLiteral("localhost"));
          db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + host);
        } else {
          db.setHostName(host);
        }
      }
      if (!db.open()) {
        error = QStringLiteral("cannot reach the %1 server as administrator: %2").arg(name, db.lastError().text());
        ok = false;
      }
      for (int i = 0; ok && i < statements.size(); ++i) {
        QSqlQuery query(db);
        if (!query.exec(statements[i])) {
          error = statements[i] + QStringLiteral(": ") + query.lastError().text();
          ok = false;
        }
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vt_test_admin"));
    return ok;
  }

  // The environment of a tool run against this back end: the password as the import
  // tool takes it.
  QProcessEnvironment toolEnvironment() const
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VT_DB_PASSWORD"), password);
    return environment;
  }

private:
  QString maintenanceDatabase() const
  {
    return name == QLatin1String("postgresql") ? QStringLiteral("postgres") : QString();
  }
};
