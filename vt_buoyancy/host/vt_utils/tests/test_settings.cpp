// Settings: defaults on a fresh store, setters seen by the next read, and the choice of
// store (explicit file, environment variable, the system-wide file under the user's own).
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "vt_settings.h"

// Tests for the static VT_Settings accessors; each test runs against its own INI file inside a
// temporary folder, so the user's real settings are never read or changed.
class TestSettings : public QObject
{
  Q_OBJECT

private:
  // Holds every settings file these tests create; the folder and its content go away with the test
  // object.
  QTemporaryDir dir_;

private slots:
  // Runs before each test: it points the store at fresh.ini and deletes any copy an earlier test
  // left, so every test starts from an empty file and sees the defaults.
  void init() { VT_Settings::setSettingsFile(dir_.filePath(QStringLiteral("fresh.ini"))); QFile::remove(VT_Settings::settingsFile()); }
  // An empty name hands the choice of store back to the environment variable or the user's
  // settings, as the environment test below shows.
  void cleanupTestCase() { VT_Settings::setSettingsFile(QString()); }

  void freshStoreHasDefaults()
  {
    QCOMPARE(VT_Settings::vt_inv_ID(), -1);
    QCOMPARE(VT_Settings::vt_inv_name(), QString());
    QCOMPARE(VT_Settings::vt_inv_level(), 1);
    QCOMPARE(VT_Settings::tempTolerance(), 0.5);
    QCOMPARE(VT_Settings::dbDriver(), QStringLiteral("QSQLITE"));
    // Only the ending of the two paths is fixed here; the part before it is not compared.
    QVERIFY(VT_Settings::dbLocation().endsWith(QStringLiteral("/vt_buoyancy/runs.sqlite")));
    QVERIFY(VT_Settings::runDirectory().endsWith(QStringLiteral("/vt_buoyancy/runs")));
  }

  void settersAreReadBackAndStored()
  {
    VT_Settings::set_vt_inv_ID(42);
    VT_Settings::set_vt_inv_name(QStringLiteral("Dr. O'Neill"));
    VT_Settings::set_vt_inv_level(3);
    VT_Settings::set_tempTolerance(0.25);
    VT_Settings::set_runDirectory(QStringLiteral("/data/runs"));
    VT_Settings::set_dbLocation(QStringLiteral("/data/lab.sqlite"));
    VT_Settings::set_dbDriver(QStringLiteral("QMYSQL"));
    VT_Settings::set_dbHost(QStringLiteral("db.lab"));
    VT_Settings::set_dbPort(3307);
    VT_Settings::set_dbUser(QStringLiteral("analyst"));

    QCOMPARE(VT_Settings::vt_inv_ID(), 42);
    QCOMPARE(VT_Settings::vt_inv_name(), QStringLiteral("Dr. O'Neill"));
    QCOMPARE(VT_Settings::vt_inv_level(), 3);
    QCOMPARE(VT_Settings::tempTolerance(), 0.25);
    QCOMPARE(VT_Settings::runDirectory(), QStringLiteral("/data/runs"));
    QCOMPARE(VT_Settings::dbLocation(), QStringLiteral("/data/lab.sqlite"));
    QCOMPARE(VT_Settings::dbDriver(), QStringLiteral("QMYSQL"));
    QCOMPARE(VT_Settings::dbHost(), QStringLiteral("db.lab"));
    QCOMPARE(VT_Settings::dbPort(), 3307);
    QCOMPARE(VT_Settings::dbUser(), QStringLiteral("analyst"));

    // Another process (a tool, the window) reading the same file sees the values.
    QSettings file(VT_Settings::settingsFile(), QSettings::IniFormat);
    // Reading the INI file directly shows that the setter stored the ID under the key
    // investigator/id.
    QCOMPARE(file.value(QStringLiteral("investigator/id")).toInt(), 42);
  }

  void environmentChoosesTheStoreUnlessAFileIsSet()
  {
    const QString from_env = dir_.filePath(QStringLiteral("env.ini"));
    // With no explicit file set, the environment variable decides the store, so settingsFile()
    // returns exactly this path.
    qputenv("VT_SETTINGS_FILE", from_env.toLocal8Bit());
    VT_Settings::setSettingsFile(QString());
    QCOMPARE(VT_Settings::settingsFile(), from_env);
    VT_Settings::set_vt_inv_ID(7);
    // Setting one value is enough to create the file named by the variable.
    QVERIFY(QFile::exists(from_env));

    VT_Settings::setSettingsFile(dir_.filePath(QStringLiteral("explicit.ini")));
    // An explicit file overrides the variable: the new, empty explicit.ini gives the default -1,
    // while the 7 stays in env.ini.
    QCOMPARE(VT_Settings::vt_inv_ID(), -1);
    // Removing the variable keeps it out of the tests that run after this one.
    qunsetenv("VT_SETTINGS_FILE");
  }

  // A laboratory's system-wide settings file serves every user who has not set the key
  // themselves; the user's own file wins. Seen through a tool as a user runs it (the
  // settings folders are read once per process).
  void systemWideSettingsServeUsersWithoutTheirOwn()
  {
    QTemporaryDir dir;
    auto write = [&](const QString& file, const QString& runs) {
      QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
      QFile settings(file);
      QVERIFY(settings.open(QIODevice::WriteOnly));
      settings.write("[data]\nrun_directory=" + runs.toUtf8() + "\n");
    };
    // Runs the demo tool in a child process with VT_SETTINGS_FILE removed and both XDG folders
    // redirected into the temporary folder. The tool's trimmed standard output is compared with
    // the run directory joined with the run id "lab".
    auto run_directory_used = [&]() {
      QProcess tool;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.remove(QStringLiteral("VT_SETTINGS_FILE"));
      environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home")));
      environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("etc")));
      tool.setProcessEnvironment(environment);
      tool.start(QStringLiteral(VT_TOOLS_DIR "/vt_make_demo_run"),
                 {QStringLiteral("--run-id"), QStringLiteral("lab"), QStringLiteral("--radii"), QStringLiteral("20"),
                  QStringLiteral("--scans-per-speed"), QStringLiteral("1")});
      // Waits up to 60 seconds; if the tool has not finished by then, its output so far is
      // compared.
      tool.waitForFinished(60000);
      return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    };
    // With only the system-wide file present, its run directory is used: lab-runs/lab.
    write(dir.filePath(QStringLiteral("etc/vt_buoyancy/vt_utils.conf")), dir.filePath(QStringLiteral("lab-runs")));
    QCOMPARE(run_directory_used(), dir.filePath(QStringLiteral("lab-runs/lab")));
    // Adding a user file with its own run_directory makes the user's value win: my-runs/lab.
    write(dir.filePath(QStringLiteral("home/vt_buoyancy/vt_utils.conf")), dir.filePath(QStringLiteral("my-runs")));
    QCOMPARE(run_directory_used(), dir.filePath(QStringLiteral("my-runs/lab")));
  }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
