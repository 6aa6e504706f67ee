// Whole-file writes: new content replaces the old in one step, and a write that is
// refused (read-only folder) or fails half-way (simulated) leaves the previous file
// exactly as it was, with no temporary file left behind. Checked for the helper itself
// and for the writers of run data files, run descriptions and settings.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "vt_atomic_write.h"
#include "vt_dataIO.h"
#include "vt_run_description.h"
#include "vt_settings.h"

namespace
{
const QByteArray kPrevious = "previous content, which must survive\n";

QByteArray contentOf(const QString& file_name)
{
  QFile file(file_name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Runs `write` as a user who may not write into the read-only folder. The superuser may
// write anywhere, so as root the write runs in a child process that has given up its
// rights (user "nobody"); its outcome is its exit status.
bool writeWithoutRights(const std::function<bool()>& write)
{
  if (geteuid() != 0)
    return write();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    _exit(write() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 3)
    qFatal("the write without rights could not be run");
  return WEXITSTATUS(status) == 0;
}

VT_DataIO::RawData smallRecord()
{
  VT_DataIO::RawData data;
  data.xvalues = {6.0, 6.1, 6.2};
  VT_DataIO::Scan scan;
  scan.rpm = 40000.0;
  scan.readings = {0.1, 0.2, 0.3};
  data.scanData << scan;
  return data;
}
}  // namespace

class TestAtomicWrite : public QObject
{
  Q_OBJECT

private slots:
  void newContentReplacesTheOldFile()
  {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("sub/report.rpt"));
    QString error;
    QVERIFY2(vt_write_file_atomically(target, kPrevious, error), qPrintable(error));
    QVERIFY2(vt_write_file_atomically(target, QByteArray("new\n"), error), qPrintable(error));
    QCOMPARE(contentOf(target), QByteArray("new\n"));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("report.rpt")});
  }

  void failedWriteLeavesThePreviousFile_data()
  {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("read_only");
    QTest::newRow("helper, content fails half-way") << "partial" << false;
    QTest::newRow("helper, read-only folder") << "bytes" << true;
    QTest::newRow("run data file, read-only folder") << "auc" << true;
    QTest::newRow("run data file, record refused") << "bad_auc" << false;
    QTest::newRow("run description, read-only folder") << "xml" << true;
    QTest::newRow("settings, read-only folder") << "settings" << true;
  }

  void failedWriteLeavesThePreviousFile()
  {
    QFETCH(QString, writer);
    QFETCH(bool, read_only);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString folder = dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(writer == QLatin1String("settings") ? QStringLiteral("settings.ini")
                                                                                     : QStringLiteral("target"));
    QString error;
    QByteArray previous = kPrevious;
    if (writer == QLatin1String("settings")) {
      VT_Settings::setSettingsFile(target);
      VT_Settings::set_tempTolerance(0.7);
      previous = contentOf(target);
      QVERIFY(previous.contains("0.7"));
    } else {
      QVERIFY(vt_write_file_atomically(target, kPrevious, error));
    }
    // The file itself stays writable for everyone: only a writer that rewrites it in
    // place could change it; the folder refuses the new file that would replace it.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther));
    if (read_only)
      QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                | QFileDevice::ExeOther));

    auto write = [&]() -> bool {
      if (writer == QLatin1String("partial"))
        return vt_write_file_atomically(
            target, [](QIODevice& device) { return device.write("half of the new") > 0 && false; }, error);
      if (writer == QLatin1String("bytes"))
        return vt_write_file_atomically(target, QByteArray("new\n"), error);
      if (writer == QLatin1String("auc"))
        return VT_DataIO::writeRawData(target, smallRecord(), error);
      if (writer == QLatin1String("bad_auc")) {
        VT_DataIO::RawData bad = smallRecord();
        bad.xvalues[2] = 6.05;   // radii out of order: refused before anything is written
        return VT_DataIO::writeRawData(target, bad, error);
      }
      if (writer == QLatin1String("xml")) {
        VT_RunDescription description;
        description.run_id = QStringLiteral("r");
        return writeRunDescription(target, description, error);
      }
      VT_Settings::set_tempTolerance(0.9);
      return VT_Settings::tempTolerance() == 0.9 && contentOf(target).contains("0.9");
    };
    const bool written = read_only ? writeWithoutRights(write) : write();
    QVERIFY(!written);
    if (!read_only)
      QVERIFY2(error.contains(target), qPrintable(error));
    QCOMPARE(contentOf(target), previous);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});

    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    VT_Settings::setSettingsFile(QString());
  }
};

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "test_atomic_write.moc"
