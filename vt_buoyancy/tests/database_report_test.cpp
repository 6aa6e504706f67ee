// The automatic window's report of a run is the same whether the run is loaded from its
// folder or, after an import, from the database of runs, on the back end that
// VT_TEST_DB_BACKEND names (SQLite file, PostgreSQL or MariaDB server).
#include <QDir>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "db_backend.h"
#include "run_fixture.h"
#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_db_password.h"
#include "vt_disk_db_controls.h"
#include "vt_editor.h"
#include "window_probe.h"

namespace
{
// Loads run `run_id` into an automatic window and returns the text of its report.
QString automatic_report(const QString& run_folder, const QString& run_id, bool from_database)
{
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   if (from_database)
      probe.disk_db_selector()->set_db();
   else
      probe.disk_db_selector()->set_disk();
   ModalDriver driver;
   driver.from_database = from_database;
   driver.run_folder = run_folder;
   driver.run_id = run_id;
   probe.load();
   window.wait_for_fits();
   if (!driver.problems.isEmpty() || !driver.titles().isEmpty())
      return QStringLiteral("load failed: ") + (driver.problems + driver.titles()).join(QStringLiteral("; "));
   probe.view_reports_button()->click();
   VT_Editor* report = probe.report_editor();
   if (report == nullptr)
      return QStringLiteral("no report");
   const QString text = report_without_creation_time(report->text_area()->toPlainText());
   report->close();
   return text;
}
}  // namespace

class DatabaseReportTest : public QObject
{
   Q_OBJECT

private slots:
   void report_from_the_database_equals_the_report_from_disk()
   {
      RunFolder folder;
      DbBackend backend;
      QString error;
      QVERIFY2(backend.setUp(folder.dir.filePath("runs.db"), error), qPrintable(error));
      VT_DbPassword::remember(backend.password);   // as typed into the password dialog
      VT_Settings::set_vt_inv_ID(3);
      VT_Settings::set_vt_inv_name("Ada Example");
      const VT_DemoRunOptions options = small_run("report_run");
      const QString run_directory = folder.make_run(options);
      QVERIFY(!run_directory.isEmpty());

      const QString from_disk = automatic_report(folder.path(), options.run_id, false);
      QVERIFY2(from_disk.contains("Peak #1"), qPrintable(from_disk));
      {
         VT_DB2 db(backend.password);
         QVERIFY2(db.lastErrno() == 0, qPrintable(db.lastError()));
         qint64 experiment_id = 0;
         QVERIFY2(importRunDirectory(db, run_directory, 3, false, experiment_id, error, "Ada Example"),
                  qPrintable(error));
      }
      // Only the database knows the run now.
      QVERIFY(QDir(run_directory).removeRecursively());
      const QString from_database = automatic_report(folder.path(), options.run_id, true);
      QCOMPARE(from_database, from_disk);

      VT_DbPassword::forget();
      backend.tearDown();
   }
};

QTEST_MAIN(DatabaseReportTest)
#include "database_report_test.moc"
