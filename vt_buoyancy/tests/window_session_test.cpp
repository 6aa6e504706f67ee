// The automatic window and the headless mode analyse a run alike: a generated run whose
// meniscus lies away from the one its run description gives, opened in the window and
// analysed by the analysis session as the command line does, gives the same report and
// the same CSV table of data points (speed step, meniscus from the data, equilibrium,
// molecular weight, optics), and the window shows the meniscus and step it used.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include "analysis_session.h"
#include "data_points_csv.h"
#include "reports.h"
#include "run_fixture.h"
#include "window_probe.h"

namespace {
// The true meniscus lies this far (cm) beyond the run description's.
constexpr double kMeniscusOffset = 0.03;
// The meniscus found in the data lies this close to the true one (cm).
constexpr double kTolMeniscus = 0.005;

}  // namespace

class WindowSessionTest : public QObject
{
   Q_OBJECT

private slots:
   void window_reports_what_the_headless_mode_reports_data();
   void window_reports_what_the_headless_mode_reports();
};

void WindowSessionTest::window_reports_what_the_headless_mode_reports_data()
{
   QTest::addColumn<QString>("data_type");
   QTest::addColumn<double>("check_scan_rpm");
   QTest::addColumn<int>("analysed_triples");
   // Two cells, a step at 40000 rpm and the analysed last step at 50000 rpm.
   QTest::newRow("absorbance") << "RA" << 0.0 << 2;
   // A check scan at low speed first: one scan, never the analysed step.
   QTest::newRow("check scan first") << "RA" << 3000.0 << 2;
   // Intensities with a reference channel per cell: the sample channels are analysed
   // as absorbance, the reference channels are not analysed.
   QTest::newRow("intensity") << "RI" << 0.0 << 2;
}

void WindowSessionTest::window_reports_what_the_headless_mode_reports()
{
   QFETCH(QString, data_type);
   QFETCH(double, check_scan_rpm);
   QFETCH(int, analysed_triples);

   RunFolder folder;
   VT_DemoRunOptions options;
   options.run_id = "same_run";
   options.triples = 2;
   options.speeds = {40000.0, 50000.0};
   options.scans_per_speed = 3;
   options.air_before_meniscus = 0.05;
   options.meniscus_offset = kMeniscusOffset;
   options.check_scan_rpm = check_scan_rpm;
   options.data_type = data_type;
   options.intensity_reference = data_type == "RI";
   options.bands = {{6.3, 0.016, 0.5}, {6.8, 0.018, 0.4}};
   const QString run = folder.make_run(options);
   QVERIFY(!run.isEmpty());

   // Headless: the session alone, as --report and --csv run it.
   AnalysisSession session;
   QVERIFY2(session.open_run(run), qPrintable(session.problems().join("\n")));
   session.analyse(AnalysisOptions());
   const QVector<DataPoint> expected = session.data_points();
   QCOMPARE(expected.size(), 2 * analysed_triples);

   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.set_batch_mode(true);
   QVERIFY2(window.open_run(run), qPrintable(window.problems().join("\n")));
   window.wait_for_fits();

   QCOMPARE(report_without_creation_time(window.report_text()),
            report_without_creation_time(
                  session.report_text(current_report_header(expected))));
   const QString window_csv = folder.dir.filePath("window.csv");
   const QString session_csv = folder.dir.filePath("session.csv");
   QVERIFY(probe.export_csv_to(window_csv));
   QString error;
   QVERIFY2(write_data_points_csv(expected, session_csv, &error), qPrintable(error));
   QCOMPARE(file_text(window_csv), file_text(session_csv));

   // Both used the meniscus of the data, not the run description's, and the last step.
   for (const DataPoint& point : window.data_points())
   {
      QCOMPARE(point.meniscusSource, meniscus_source_data());
      QCOMPARE(point.speed, 50000.0);
      const double at_rest = point.meniscus - point.stretch;
      const double described = point.triple.startsWith("1") ? options.meniscus_first
                                                            : options.meniscus_other;
      QVERIFY2(std::fabs(at_rest - described - kMeniscusOffset) < kTolMeniscus,
               qPrintable(QString("%1: meniscus at rest %2").arg(point.triple).arg(at_rest)));
   }
   // The shown triple is drawn at the analysed step with the meniscus the analysis used.
   if (data_type == "RI")
      return;  // the first triple shown is a reference channel
   const DataPoint& first = window.data_points().first();
   QCOMPARE(probe.triple_selector()->currentText(), first.triple);
   QCOMPARE(probe.speed_selector()->currentText(), QString("50000"));
   QCOMPARE(probe.meniscus_field()->text(), number_text(first.meniscus));
   QCOMPARE(probe.peak_density_field()->text(), number_text(first.peakDensity));
}

QTEST_MAIN(WindowSessionTest)
#include "window_session_test.moc"
