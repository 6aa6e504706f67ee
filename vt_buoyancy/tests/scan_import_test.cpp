// A run that comes off the instrument as scan files: three cells at two wavelengths,
// three speeds of 20 scans each, one damaged file. It is imported (the damaged file named,
// every other scan with the readings of the run written directly as run data files), and
// the automatic window, loading it from disk and from the database, reports the same
// numbers as for the run written directly. Import and load times are printed.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "automatic.h"
#include "run_fixture.h"
#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_demo_scans.h"
#include "vt_disk_db_controls.h"
#include "vt_editor.h"
#include "vt_scan_run.h"
#include "window_probe.h"

namespace {
const QString kRunId = "scan_run";

// The automatic window's report (without its creation time) for the run `run_id` under `folder` (disk) or in the
// database; empty with a test failure when the load showed a message. With a `picture`
// name the loaded window is saved as that PNG in the build folder, to look at.
QString automatic_report(const QString& folder, bool from_database, int& points,
                         const QString& picture = QString())
{
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.resize(1400, 820);
   window.show();
   if (from_database)
      probe.disk_db_selector()->set_db();
   ModalDriver driver;
   driver.from_database = from_database;
   driver.run_folder = folder;
   driver.run_id = kRunId;
   QElapsedTimer clock;
   driver.before_accept = [&clock](VT_LoadAUC&) { clock.start(); };
   probe.load();
   window.wait_for_fits();
   qInfo("%s: %d triples loaded, fitted and saved in %lld ms", from_database ? "database" : qPrintable(folder),
         probe.triples().size(), clock.isValid() ? clock.elapsed() : -1);
   if (!driver.problems.isEmpty() || !driver.titles().isEmpty())
   {
      QTest::qFail(qPrintable("load showed: " + driver.problems.join(", ") + driver.titles().join(", ")),
                   __FILE__, __LINE__);
      return QString();
   }
   points = probe.dpoints().size();
   if (!picture.isEmpty())
   {
      const QString build = qEnvironmentVariable("VT_TEST_BUILD_DIR");
      QTest::qWait(50);
      window.grab().save((build.isEmpty() ? QDir::currentPath() : build) + "/" + picture);
   }
   probe.view_reports_button()->click();
   VT_Editor* report = probe.report_editor();
   if (!report)
      return QString();
   const QString text = report_without_creation_time(report->text_area()->toPlainText());
   report->close();
   return text;
}
}  // namespace

class ScanImportTest : public QObject
{
   Q_OBJECT

private slots:
   void scan_files_give_the_report_of_the_run_written_directly();
};

void ScanImportTest::scan_files_give_the_report_of_the_run_written_directly()
{
   RunFolder folder;
   VT_Settings::set_vt_inv_ID(4);
   VT_DemoRunOptions options;   // three cells, 40 000, 50 000 and 60 000 rpm
   options.run_id = kRunId;
   options.scans_per_speed = 20;
   QVector<VT_DataIO::RawData> triples;
   VT_RunDescription description;
   QString error;
   QVERIFY2(makeDemoTriples(options, {260.0, 280.0}, triples, description, error), qPrintable(error));
   QString direct_run;
   QVERIFY2(writeDemoRunDirectory(triples, description, folder.path() + "/direct", direct_run, error),
            qPrintable(error));

   // The instrument's folder, with one file damaged: cell 2's 100th scan, at 60 000 rpm.
   const QString instrument = folder.path() + "/instrument/" + kRunId;
   int files = 0;
   QVERIFY2(writeRunAsScans(triples, instrument, files, error), qPrintable(error));
   QCOMPARE(files, 3 * 2 * 3 * 20);
   const QString damaged = instrument + "/00100.RA2";
   {
      QFile file(damaged);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QByteArray text = file.readAll();
      const int line = text.indexOf('\n', text.indexOf('\n', text.indexOf('\n') + 1) + 1) + 1;
      text.replace(line, 1, "#");   // line 4: a reading that is no number
      QVERIFY(file.resize(0));
      QCOMPARE(file.write(text), qint64(text.size()));
   }

   QElapsedTimer clock;
   clock.start();
   const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(instrument);
   const VT_ScanGrouping grouping = groupScans(read.scans, "RA");
   VT_ScanRunFacts facts;
   facts.run_id = kRunId;
   facts.experiment_type = "Buoyancy";
   facts.label = description.label;
   facts.rotor = description.rotor;
   facts.has_stretch = description.has_stretch;
   facts.stretch_c0 = description.stretch_c0;
   facts.stretch_c1 = description.stretch_c1;
   facts.centerpiece = "12 mm double sector";
   facts.bottom_at_rest = options.bottom_at_rest;
   QString imported_run;
   QVERIFY2(writeScanRun(grouping, facts, folder.path() + "/imported", false, imported_run, error),
            qPrintable(error));
   {
      VT_DB2 db;
      qint64 experiment_id = 0;
      QVERIFY2(ensureInvestigator(db, 4, "Scan Importer", error), qPrintable(error));
      QVERIFY2(importRunDirectory(db, imported_run, 4, false, experiment_id, error), qPrintable(error));
   }
   qInfo("%d scan files read, grouped, written as a run directory and imported in %lld ms", files,
         clock.elapsed());

   QCOMPARE(read.refused.size(), 1);
   QVERIFY2(read.refused.first().startsWith(damaged + ": line 4: \"#"), qPrintable(read.refused.first()));
   QCOMPARE(grouping.refused, QStringList());
   QCOMPARE(grouping.notes, QStringList());

   // Every other scan, with identical readings; the damaged one was 2 / A / 280's 50th.
   QVector<VT_DataIO::RawData> expected = triples;
   expected[3].scanData.remove(49);
   QVector<VT_DataIO::RawData> on_disk;
   QStringList texts;
   QStringList errors;
   QVERIFY(VT_DataIO::readRunDirectory(imported_run, on_disk, texts, errors));
   QCOMPARE(on_disk.size(), expected.size());
   for (int t = 0; t < expected.size(); ++t)
   {
      QCOMPARE(on_disk[t].tripleText(), expected[t].tripleText());
      QCOMPARE(on_disk[t].xvalues, expected[t].xvalues);
      QCOMPARE(on_disk[t].scanCount(), expected[t].scanCount());
      for (int s = 0; s < expected[t].scanCount(); ++s)
      {
         QCOMPARE(on_disk[t].scanData[s].readings, expected[t].scanData[s].readings);
         QCOMPARE(on_disk[t].scanData[s].seconds, expected[t].scanData[s].seconds);
         QCOMPARE(on_disk[t].scanData[s].temperature, expected[t].scanData[s].temperature);
      }
   }

   int direct_points = 0;
   int imported_points = 0;
   int database_points = 0;
   const QString direct_report = automatic_report(folder.path() + "/direct", false, direct_points);
   const QString imported_report = automatic_report(folder.path() + "/imported", false, imported_points,
                                                    "vt_buoyancy_scan_import_window.png");
   const QString database_report = automatic_report(QString(), true, database_points);
   QVERIFY(direct_points >= 6);   // peaks of every triple
   QCOMPARE(imported_points, direct_points);
   QCOMPARE(database_points, direct_points);
   QVERIFY(direct_report.contains(QString("Peak %1 (").arg(direct_points)));
   // The report names the scans of the analysed step: the damaged file leaves
   // 2 / A / 280 one scan short at 60 000 rpm; everything else is the same.
   QStringList lines = direct_report.split('\n');
   QString triple;
   int shortened = 0;
   for (QString& line : lines)
   {
      if (line.startsWith("Sample location:\t"))
         triple = line.mid(line.indexOf('\t') + 1);
      if (triple == "2 / A / 280" && line == "Speed step analysed:\t60000 rpm, 20 scans")
      {
         line = "Speed step analysed:\t60000 rpm, 19 scans";
         ++shortened;
      }
   }
   const QString one_scan_short = lines.join('\n');
   QVERIFY(shortened > 0);
   QVERIFY(one_scan_short != direct_report);
   QCOMPARE(imported_report, one_scan_short);
   QCOMPARE(database_report, one_scan_short);
}

QTEST_MAIN(ScanImportTest)
#include "scan_import_test.moc"
