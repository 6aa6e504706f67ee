// Settings of the host layer, kept in QSettings under the group "vt_utils".
#include "vt_settings.h"

#include <QDir>
#include <QSettings>
#include <memory>

namespace
{
// Function-local static holding the path given to setSettingsFile; it lives for the whole process
// and is shared by every later store() call, and an empty value means no override.
QString& iniOverride()
{
  static QString path;
  return path;
}

// Builds a new QSettings on each call rather than keeping one, so a read always sees what any
// other accessor last wrote. A non-empty settingsFile() selects that INI file; otherwise the
// native store under organisation "vt_buoyancy" and application "vt_utils" is used.
std::unique_ptr<QSettings> store()
{
  const QString ini = VT_Settings::settingsFile();
  auto settings = !ini.isEmpty()
                      ? std::make_unique<QSettings>(ini, QSettings::IniFormat)
                      : std::make_unique<QSettings>(QStringLiteral("vt_buoyancy"), QStringLiteral("vt_utils"));
  // QSettings writes through a temporary file renamed into place; never let it fall back
  // to rewriting the old file in place.
  settings->setAtomicSyncRequired(true);
  return settings;
}

// Returns `fallback` when the key is absent. For example, on a fresh store vt_inv_ID() yields -1
// and vt_inv_level() yields 1.
QVariant read(const char* key, const QVariant& fallback)
{
  return store()->value(QLatin1String(key), fallback);
}

void write(const char* key, const QVariant& value)
{
  auto settings = store();
  settings->setValue(QLatin1String(key), value);
  // Syncing before the object is destroyed is what lets status() report a failed write here. A
  // failure is only logged, and the setter's caller learns nothing of it.
  settings->sync();
  if (settings->status() != QSettings::NoError)
    qWarning("vt_utils: the settings file %s could not be written; the previous settings are kept",
             qPrintable(settings->fileName()));
}

// Base of the default run directory and SQLite file: a home folder H gives H/vt_buoyancy/runs and
// H/vt_buoyancy/runs.sqlite.
QString dataHome()
{
  return QDir::homePath() + QStringLiteral("/vt_buoyancy");
}
}  // namespace

int VT_Settings::vt_inv_ID() { return read("investigator/id", -1).toInt(); }
void VT_Settings::set_vt_inv_ID(int id) { write("investigator/id", id); }
QString VT_Settings::vt_inv_name() { return read("investigator/name", QString()).toString(); }
void VT_Settings::set_vt_inv_name(const QString& name) { write("investigator/name", name); }
int VT_Settings::vt_inv_level() { return read("investigator/level", 1).toInt(); }
void VT_Settings::set_vt_inv_level(int level) { write("investigator/level", level); }

double VT_Settings::tempTolerance() { return read("analysis/temperature_tolerance", 0.5).toDouble(); }
void VT_Settings::set_tempTolerance(double celsius) { write("analysis/temperature_tolerance", celsius); }

QString VT_Settings::runDirectory()
{
  return read("data/run_directory", dataHome() + QStringLiteral("/runs")).toString();
}
void VT_Settings::set_runDirectory(const QString& directory) { write("data/run_directory", directory); }

QString VT_Settings::dbDriver() { return read("database/driver", QStringLiteral("QSQLITE")).toString(); }
void VT_Settings::set_dbDriver(const QString& driver) { write("database/driver", driver); }
QString VT_Settings::dbLocation()
{
  return read("database/location", dataHome() + QStringLiteral("/runs.sqlite")).toString();
}
void VT_Settings::set_dbLocation(const QString& location) { write("database/location", location); }
QString VT_Settings::dbHost() { return read("database/host", QStringLiteral("localhost")).toString(); }
void VT_Settings::set_dbHost(const QString& host) { write("database/host", host); }
int VT_Settings::dbPort() { return read("database/port", 0).toInt(); }
void VT_Settings::set_dbPort(int port) { write("database/port", port); }
QString VT_Settings::dbUser() { return read("database/user", QString()).toString(); }
void VT_Settings::set_dbUser(const QString& user) { write("database/user", user); }
QString VT_Settings::dbTlsMode() { return read("database/tls_mode", QStringLiteral("prefer")).toString(); }
void VT_Settings::set_dbTlsMode(const QString& mode) { write("database/tls_mode", mode); }
QString VT_Settings::dbTlsCa() { return read("database/tls_ca", QString()).toString(); }
void VT_Settings::set_dbTlsCa(const QString& file) { write("database/tls_ca", file); }

// Only the static path changes; because store() opens a fresh QSettings on each call, the very
// next get or set already uses the new file.
void VT_Settings::setSettingsFile(const QString& iniPath) { iniOverride() = iniPath; }

// Precedence is the explicit path first, then the environment variable VT_SETTINGS_FILE. An unset
// variable gives an empty string, which store() treats as the native store.
QString VT_Settings::settingsFile()
{
  if (!iniOverride().isEmpty())
    return iniOverride();
  return QString::fromLocal8Bit(qgetenv("VT_SETTINGS_FILE"));
}
