// Settings of the buoyancy analysis host layer: the current investigator, the allowed
// temperature spread of a run (°C), the default run directory and the database
// connection (driver, file or server). Backed by QSettings; every accessor reads the
// store afresh so that a value written by one part is seen by all others at once. The
// store is rewritten through a temporary file renamed into place, so a crash or a full
// disk never leaves a half-written settings file.
#pragma once

#include <QString>

class VT_Settings
{
public:
  // Current investigator: ID (> 0 when one is set, -1 otherwise), name, and level
  // (below level 1 the investigator may not be changed; 1 on a fresh installation, so
  // that its user can choose who they are).
  static int vt_inv_ID();
  static void set_vt_inv_ID(int id);
  static QString vt_inv_name();
  static void set_vt_inv_name(const QString& name);
  static int vt_inv_level();
  static void set_vt_inv_level(int level);

  // Largest temperature spread (largest minus smallest scan temperature, °C) a run may
  // show before the analysis warns that its accuracy suffers. Default 0.5 °C.
  static double tempTolerance();
  static void set_tempTolerance(double celsius);

  // Directory in which run directories (one per run id) are created and looked for.
  static QString runDirectory();
  static void set_runDirectory(const QString& directory);

  // Database connection. The driver is a QtSql driver name ("QSQLITE" by default); for
  // SQLite the location is the database file, for a server driver it is the database
  // name on dbHost, reached as dbUser with the master password.
  static QString dbDriver();
  static void set_dbDriver(const QString& driver);
  static QString dbLocation();
  static void set_dbLocation(const QString& location);
  static QString dbHost();
  static void set_dbHost(const QString& host);
  static int dbPort();
  static void set_dbPort(int port);
  static QString dbUser();
  static void set_dbUser(const QString& user);
  // Encryption of a server connection: "disable", "prefer" (the default), "require",
  // "verify-ca" or "verify-full" (as PostgreSQL names them), and the certificate
  // authority file the verifying modes check the server's certificate against. A host
  // that starts with "/" is a local socket: the socket folder for PostgreSQL, the socket
  // file for MariaDB/MySQL. The password is never a setting.
  static QString dbTlsMode();
  static void set_dbTlsMode(const QString& mode);
  static QString dbTlsCa();
  static void set_dbTlsCa(const QString& file);

  // Points every setting at an INI file (tests, tools, a second set-up on one account).
  // An empty path returns to the environment variable VT_SETTINGS_FILE when it is set,
  // else to the user's native settings store.
  static void setSettingsFile(const QString& iniPath);
  static QString settingsFile();   // the INI file in use, empty for the native store
};
