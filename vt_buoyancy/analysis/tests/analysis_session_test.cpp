// The analysis of whole synthetic runs without a window: the meniscus found in the data
// (or given, or the run description's with a note), the speed step past a check scan,
// intensity runs refused, steps of two scans refused unless asked for, and each band's
// density and molecular weight against the run's truth, with the report and the table.
#include <QtTest>

#include <QTemporaryDir>

#include <cmath>

#include "analysis_session.h"
#include "data_points_csv.h"
#include "vt_demo_run.h"
#include "vt_demo_variants.h"
#include "vt_settings.h"

namespace {
// Two cells, a 3000 rpm check scan, 40000 and 52000 rpm steps of 4 scans, the meniscus
// 0.02 cm beyond the run description's, two bands of known density and weight.
VT_DemoRunOptions held_out_run(const QString& run_id, unsigned seed)
{
   // Builds the options of the run that all but one of these tests start from and then vary; the
   // fixed seed keeps the synthetic noise the same on every run of the test.
   VT_DemoRunOptions options;
   options.run_id = run_id;
   options.seed = seed;
   options.triples = 2;
   options.speeds = {40000.0, 52000.0};
   options.scans_per_speed = 4;
   // The 0.05 cm of air before the meniscus produces the spike that the meniscus search looks for.
   // The 0.02 cm offset puts the true meniscus away from the run description's value, so a
   // meniscus taken from the description would miss the truth.
   options.air_before_meniscus = 0.05;
   options.meniscus_offset = 0.02;
   // A single 3000 rpm scan comes before the steps; the automatic step choice has to skip it and
   // take the 52000 rpm step.
   options.check_scan_rpm = 3000.0;
   options.density_bands = {{1.16, 1.2e6, 0.35}, {1.27, 2.5e6, 0.3}};
   return options;
}

// QVERIFY and QVERIFY2 return from the function they are in, so analyse() can only be void. It
// hands the session back through this struct, and `opened` records whether the run folder opened.
struct Analysed
{
   AnalysisSession session;
   bool opened = false;
};

void analyse(QTemporaryDir& dir, const VT_DemoRunOptions& run, const AnalysisOptions& options,
             Analysed& analysed)
{
   QString folder;
   QString error;
   // makeDemoRun writes the run under dir and returns its folder. The session then opens that
   // folder and analyses it with the given options.
   QVERIFY2(makeDemoRun(run, dir.path(), folder, error), qPrintable(error));
   analysed.opened = analysed.session.open_run(folder);
   QVERIFY2(analysed.opened, qPrintable(analysed.session.problems().join("\n")));
   analysed.session.analyse(options);
}
}  // namespace

class AnalysisSessionTest : public QObject
{
   Q_OBJECT

private slots:
   void initTestCase();
   void held_out_run_is_read_as_measured();
   void meniscus_given_or_from_the_description();
   void intensity_runs_are_refused_without_their_reference();
   void intensity_runs_are_converted_against_their_reference();
   void steps_of_two_scans_only_when_asked();

private:
   QTemporaryDir settings_dir;
};

void AnalysisSessionTest::initTestCase()
{
   // No settings of the user's reach the analysis.
   QVERIFY(settings_dir.isValid());
   // Points the settings at a file inside a temporary directory, so nothing the user has saved
   // changes the analysis.
   VT_Settings::setSettingsFile(settings_dir.filePath("settings.ini"));
}

void AnalysisSessionTest::held_out_run_is_read_as_measured()
{
   QTemporaryDir dir;
   const VT_DemoRunOptions run = held_out_run("held_out", 4242);
   Analysed analysed;
   analyse(dir, run, AnalysisOptions(), analysed);
   const QVector<DataPoint> points = analysed.session.data_points();
   // Two triples with two bands each give four points.
   QCOMPARE(points.size(), 4);
   for (const DataPoint& point : points)
   {
      // Triples whose name starts with "1 /" use demo meniscus index 0; every other triple uses
      // index 1.
      const int triple = point.triple.startsWith("1 /") ? 0 : 1;
      // The last step, past the check scan, and the meniscus of its scans.
      QCOMPARE(point.speed, 52000.0);
      // The step has 4 scans, which shows the 3000 rpm check scan was not counted with it.
      QCOMPARE(point.stepScans, 4);
      QCOMPARE(point.meniscusSource, QString("data"));
      // The point's meniscus is at speed: the triple's at-rest demo meniscus plus the stretch at
      // 52000 rpm.
      const double stretch = VT_SimulationParameters().stretch(52000.0);
      const double true_meniscus = demoMeniscus(run, triple) + stretch;
      QVERIFY2(std::fabs(point.meniscus - true_meniscus) <= 3.0 * point.meniscusError,
               qPrintable(QString("%1 ± %2, true %3").arg(point.meniscus).arg(point.meniscusError)
                                .arg(true_meniscus)));
      // Each band: its density and molecular weight within 3 standard errors.
      const VT_DemoDensityBand& band =
            point.name == "Peak #1" ? run.density_bands[0] : run.density_bands[1];
      QVERIFY2(std::fabs(point.peakDensity - band.density) <= 3.0 * point.peakDensityError,
               qPrintable(QString("%1 ± %2").arg(point.peakDensity).arg(point.peakDensityError)));
      QVERIFY2(std::fabs(point.molecularWeight - band.molecular_weight)
                     <= 3.0 * point.molecularWeightError,
               qPrintable(QString("%1 ± %2").arg(point.molecularWeight).arg(point.molecularWeightError)));
      // Both steps are at equilibrium: the densities of both speeds agree.
      QVERIFY(std::isfinite(point.meanDensity));
      // The mean density combines both speed steps. It can only match the truth when both steps
      // are at equilibrium.
      QVERIFY(std::fabs(point.meanDensity - band.density) <= 3.0 * point.meanDensityError);
      QVERIFY2(point.analysisNotes.join(" ").contains("The densities agree"),
               qPrintable(point.analysisNotes.join(" | ")));
   }
   const QString report = analysed.session.report_text(ReportHeader());
   // The report has to name the meniscus source, the step it analysed and the equilibrium finding.
   QVERIFY(report.contains("Meniscus source:\tdata"));
   QVERIFY(report.contains("Speed step analysed:\t52000 rpm, 4 scans"));
   QVERIFY(report.contains("Equilibrium: reached"));
   const QStringList header = data_points_csv_header();
   for (const char* column : {"meniscus (cm)", "meniscus source", "speed (rpm)",
                              "band molecular weight (g/mol)"})
      QVERIFY(header.contains(column));
}

void AnalysisSessionTest::meniscus_given_or_from_the_description()
{
   QTemporaryDir dir;
   VT_DemoRunOptions run = held_out_run("no_air", 77);
   // Without air the scans begin past the meniscus, so there is no spike and the search finds no
   // meniscus.
   run.air_before_meniscus = 0.0;  // the scans start beyond the meniscus: no spike
   run.meniscus_offset = 0.0;
   run.check_scan_rpm = 0.0;
   AnalysisOptions options;
   // A meniscus is given under key 2. The checks below expect it on the triple whose name does not
   // start with "1 /"; the other triple falls back to the run description.
   options.given_meniscus[2] = 6.012;
   Analysed analysed;
   analyse(dir, run, options, analysed);
   const QVector<DataPoint> points = analysed.session.data_points();
   QCOMPARE(points.size(), 4);
   const double stretch = VT_SimulationParameters().stretch(52000.0);
   for (const DataPoint& point : points)
   {
      if (point.triple.startsWith("1 /"))
      {
         QCOMPARE(point.meniscusSource, QString("run description"));
         // The description's meniscus is used exactly as it stands, plus the stretch at 52000 rpm,
         // which is why the comparison is to 1e-12.
         QVERIFY(std::fabs(point.meniscus - (6.04519984 + stretch)) < 1e-12);
         QVERIFY2(point.analysisNotes.join(" ").contains("no clear meniscus"),
                  qPrintable(point.analysisNotes.join(" | ")));
      }
      else
      {
         QCOMPARE(point.meniscusSource, QString("given"));
         QVERIFY(std::fabs(point.meniscus - (6.012 + stretch)) < 1e-12);
         // A given meniscus is not measured, so it has no standard error (NaN).
         QVERIFY(std::isnan(point.meniscusError));
      }
   }
}

void AnalysisSessionTest::intensity_runs_are_refused_without_their_reference()
{
   QTemporaryDir dir;
   VT_DemoRunOptions run = held_out_run("intensity", 5);
   // "RI" scans hold intensities. Without a reference channel they cannot be turned into
   // absorbance.
   run.data_type = "RI";
   Analysed analysed;
   analyse(dir, run, AnalysisOptions(), analysed);
   QCOMPARE(analysed.session.data_points().size(), 0);
   const QString problems = analysed.session.problems().join("\n");
   // There is one refusal per triple, and the run has two triples.
   QCOMPARE(problems.count("intensities, not absorbances"), 2);
   QVERIFY(analysed.session.report_text(ReportHeader()).contains("This sample was not analysed"));
}

void AnalysisSessionTest::intensity_runs_are_converted_against_their_reference()
{
   QTemporaryDir dir;
   VT_DemoRunOptions run = held_out_run("intensity_with_reference", 6);
   run.data_type = "RI";
   // With a reference, channel B holds the reference intensity that channel A's samples are
   // converted against.
   run.intensity_reference = true;
   Analysed analysed;
   analyse(dir, run, AnalysisOptions(), analysed);
   // The sample channels are analysed as absorbance, the reference channels are not.
   const QVector<DataPoint> points = analysed.session.data_points();
   // Only the A channels give points: two triples with two bands each.
   QCOMPARE(points.size(), 4);
   for (const DataPoint& point : points)
   {
      QVERIFY(point.triple.contains(" / A / "));
      const VT_DemoDensityBand& band =
            point.name == "Peak #1" ? run.density_bands[0] : run.density_bands[1];
      QVERIFY2(std::fabs(point.peakDensity - band.density) <= 3.0 * point.peakDensityError,
               qPrintable(QString("%1 ± %2").arg(point.peakDensity).arg(point.peakDensityError)));
      QVERIFY(point.analysisNotes.join(" ").contains("reference intensity of channel B"));
   }
   // The message that a channel holds the reference intensity appears twice, once for each triple.
   QCOMPARE(analysed.session.problems().join("\n").count("holds the reference intensity"), 2);
}

void AnalysisSessionTest::steps_of_two_scans_only_when_asked()
{
   QTemporaryDir dir;
   VT_DemoRunOptions run = held_out_run("short_steps", 9);
   // A single 45000 rpm step of 2 scans, with no check scan, falls below the automatic choice's
   // minimum of three scans.
   run.speeds = {45000.0};
   run.scans_per_speed = 2;
   run.check_scan_rpm = 0.0;
   Analysed analysed;
   analyse(dir, run, AnalysisOptions(), analysed);
   QCOMPARE(analysed.session.data_points().size(), 0);
   QVERIFY(analysed.session.problems().join("\n").contains("no speed step has 3 or more scans"));

   AnalysisOptions asked;
   asked.speed_rpm = 45000.0;
   // A second session opens the folder that makeDemoRun wrote under the run id. This time the
   // speed is requested explicitly.
   AnalysisSession again;
   QVERIFY(again.open_run(dir.filePath("short_steps")));
   again.analyse(asked);
   const QVector<DataPoint> points = again.data_points();
   QCOMPARE(points.size(), 4);
   QCOMPARE(points.first().speed, 45000.0);
   // A requested step of two scans is analysed anyway, but its notes say equilibrium could not be
   // tested.
   QVERIFY(points.first().analysisNotes.join(" ").contains("equilibrium could not be tested"));
}

// Runs the tests under a QCoreApplication, with no window.
QTEST_GUILESS_MAIN(AnalysisSessionTest)
#include "analysis_session_test.moc"
