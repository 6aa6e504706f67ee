// Prints the time to import and to load back a run of one 390 kB triple (800 radii ×
// 60 scans) on each back end of the database of runs: the SQLite file, and the
// PostgreSQL and MariaDB servers that scripts/db-servers.sh started.
//
//   scripts/db-servers.sh start /tmp/vt-bench
//   VT_TEST_DB_SERVERS=/tmp/vt-bench/servers.env build/vt_buoyancy/host/vt_utils/vt_db_benchmark [repeats]
//   scripts/db-servers.sh stop /tmp/vt-bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "db_backend.h"
#include "large_run.h"
#include "vt_db2.h"
#include "vt_db_import.h"

namespace
{
// Takes a copy, so the caller's order of samples is kept. For an even count it picks the upper of
// the two middle values: 10 samples sorted give index 5, the sixth smallest. The vector must not
// be empty; main calls this only when every repeat succeeded.
double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
}  // namespace

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  // A non-number or zero gives toInt 0, which is raised to 1; with no argument there are 10
  // repeats.
  const int repeats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
  QTemporaryDir dir;
  // The settings go to a file in the temporary folder, which is removed with it.
  VT_Settings::setSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
  QString run_dir;
  QString error;
  if (!writeLargeRun(dir.filePath(QStringLiteral("runs")), QStringLiteral("bench_run"), run_dir, error)) {
    out << error << "\n";
    return 1;
  }
  out << "one triple, 800 radii x 60 scans; median of " << repeats << " repeats, ms\n";
  out << qSetFieldWidth(12) << "back end" << "import" << "load" << qSetFieldWidth(0) << "\n";
  int status = 0;
  for (const char* name : {"sqlite", "postgresql", "mariadb"}) {
    // DbBackend::setUp reads this variable, so it must be set before setUp is called.
    qputenv("VT_TEST_DB_BACKEND", name);
    DbBackend backend;
    if (!backend.setUp(dir.filePath(QStringLiteral("runs.sqlite")), error)) {
      out << name << ": " << error << "\n";
      status = 1;
      continue;
    }
    VT_DB2 db(backend.password);
    if (db.lastErrno() != VT_DB2::OK
        || !ensureInvestigator(db, 1, QStringLiteral("Bench"), error)) {
      // The database's own error is shown when opening failed; otherwise ensureInvestigator's
      // message is shown.
      out << name << ": " << (db.lastErrno() != VT_DB2::OK ? db.lastError() : error) << "\n";
      status = 1;
      backend.tearDown();
      continue;
    }
    std::vector<double> import_ms;
    std::vector<double> load_ms;
    for (int r = 0; r < repeats; ++r) {
      QElapsedTimer timer;
      timer.start();
      qint64 experiment = -1;
      // A failed import or load ends the repeats early, and error keeps that step's message for
      // the check after the loop.
      if (!importRunDirectory(db, run_dir, 1, true, experiment, error))
        break;
      // nsecsElapsed over 1e6 gives milliseconds with a fraction, which whole-millisecond timing
      // would lose for short loads.
      import_ms.push_back(timer.nsecsElapsed() / 1e6);
      VT_RunDescription description;
      QVector<VT_DataIO::RawData> all_data;
      QStringList triples;
      timer.restart();
      if (!readRunFromDatabase(db, QStringLiteral("bench_run"), 1, description, all_data, triples, error))
        break;
      load_ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Any early break leaves fewer load samples than repeats, including when the import failed
    // before its load was timed.
    if (static_cast<int>(load_ms.size()) != repeats) {
      out << name << ": " << error << "\n";
      status = 1;
    } else {
      out << qSetFieldWidth(12) << name << QString::number(median(import_ms), 'f', 1)
          << QString::number(median(load_ms), 'f', 1) << qSetFieldWidth(0) << "\n";
    }
    // On SQLite this removes nothing; on a server it drops the database made for this back end.
    backend.tearDown();
  }
  return status;
}
