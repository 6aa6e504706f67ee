// End to end through the automatic window: generated runs with 1, 2, 3 and 5 bands per
// cell are loaded through the loader, every triple is fitted off the GUI thread, and
// "View Reports" shows the report. Every band is reported once, close to its true
// centre, with no peak where there is no band, and the densities agree with the
// gradient formula at the reported positions. A run with too few radii reports its
// failed fits; a refused run after a good one leaves nothing to report. The time from
// accepting the loader to the finished report, the plot's repaints and the longest
// pause of the event loop meanwhile (the plot is asked to repaint every 5 ms) are printed (never asserted); the window and the
// report are rendered to PNG files in the build folder.
//
// With VT_BENCH_LARGE_RUN=1 in the environment a large run (8 triples, 60 scans, 800
// radii) is timed as well.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

#include <cmath>

#include "program_version.h"
#include "run_fixture.h"
#include "vt_editor.h"
#include "window_probe.h"

namespace {
// A band's reported centre lies this close to the true one (cm).
constexpr double kTolCentre = 0.005;
// Saved values are kept in full; the formula below is the same arithmetic written out.
constexpr double kTolDensity = 1e-12;
// The meniscus found in the data lies this close to the true one (cm).
constexpr double kTolMeniscus = 0.005;

// Equilibrium density at the saved position from the saved parameters of a point:
// ρ = ρb + (ρ0 − ρb) K (b² − m²) e^{K (r² − m²)} / (e^{K (b² − m²)} − 1),
// K = M (1 − v̄ ρb) ω² / (2 R T), ω = rpm π / 30, R = 8.314472e7 erg/(mol·K).
double density_from_saved(const DataPoint& p)
{
   const double omega = p.speed * 3.141592653589793 / 30.0;
   const double k = omega * omega * p.gradientMW * (1.0 - p.bufferDensity * p.gradientVbar)
                    / (2.0 * 8.314472e7 * (p.temperature + 273.15));
   const double m2 = p.meniscus * p.meniscus;
   const double b2m2 = p.bottom * p.bottom - m2;
   return p.bufferDensity
          + (p.dens_0 - p.bufferDensity) * k * b2m2
                  * std::exp(k * (p.peakPosition * p.peakPosition - m2))
                  / (std::exp(k * b2m2) - 1.0);
}

// The report of `points`, formatted with printf's %g.
QString expected_report(const QVector<DataPoint>& points)
{
   auto g = [](double value) { return QString::asprintf("%g", value); };
   const QString plus_minus = QString::fromUtf8(" \u00b1 ");
   QString text = "Vantora Buoyant Density Equilibrium Analysis Report:\n";
   for (int i = 0; i < points.size(); ++i)
   {
      const DataPoint& p = points[i];
      text += "\nPeak " + QString::number(i + 1) + " (" + p.name + " from experiment \""
              + p.dataset + "\"):";
      text += "\nSample location:\t" + p.triple;
      text += "\nSample description:\t" + p.description;
      text += "\nRotor speed:\t" + g(p.speed) + " rpm, (Rotor stretch: " + g(p.stretch) + " cm)";
      text += "\nPeak position:\t" + g(p.peakPosition) + " cm" + plus_minus
              + g(p.peakPositionError) + " cm (standard error)";
      text += "\nPeak density:\t" + g(p.peakDensity) + " g/ml" + plus_minus
              + g(p.peakDensityError) + " g/ml (standard error)";
      text += "\nPeak vbar:\t\t" + g(p.peakVbar) + " ml/g";
      text += "\nBuffer density:\t" + g(p.bufferDensity) + " g/ml";
      text += "\nMeniscus position:\t" + g(p.meniscus) + " cm";
      text += "\nBottom of cell:\t" + g(p.bottom) + " cm (Centerpiece bottom at rest: "
              + g(p.bottomAtRest) + " cm)";
      text += "\nTemperature:\t" + g(p.temperature) + QString::fromUtf8(" \u00b0C");
      text += "\nGradient-forming\nmaterial details:";
      text += "\nMolecular weight:\t" + g(p.gradientMW) + " g/mol";
      text += "\nLoading density:\t" + g(p.dens_0) + " g/ml";
      text += "\nvbar:\t\t" + g(p.gradientVbar) + " ml/g";
      // What the analysis session analysed the band from, and the band's own results.
      auto error = [&](double value, const QString& unit) {
         return std::isfinite(value) ? plus_minus + g(value) + unit + " (standard error)" : QString();
      };
      if (!p.meniscusSource.isEmpty())
      {
         text += "\nMeniscus source:\t" + p.meniscusSource + error(p.meniscusError, " cm");
         text += "\nSpeed step analysed:\t" + g(p.speed) + " rpm, "
                 + QString::number(p.stepScans) + " scans";
         text += "\nBand width (sigma):\t" + g(p.bandWidth) + " cm" + error(p.bandWidthError, " cm");
         text += "\nBand molecular weight:\t" + g(p.molecularWeight) + " g/mol"
                 + error(p.molecularWeightError, " g/mol");
         if (std::isfinite(p.meanDensity))
            text += "\nWeighted mean density:\t" + g(p.meanDensity) + " g/ml"
                    + error(p.meanDensityError, " g/ml");
         for (const QString& note : p.analysisNotes)
            text += "\n" + note;
      }
      text += "\n\n";
   }
   return text;
}

// `text` without the header that follows the title (date and time, investigator, runs
// `runs`, program, blank line); `problem` says what is wrong with the header, empty when
// it is as expected.
QString without_header(const QString& text, const QString& runs, QString& problem)
{
   const QString title = "Vantora Buoyant Density Equilibrium Analysis Report:\n";
   problem.clear();
   if (!text.startsWith(title + "\nDate and time:\t"))
   {
      problem = "no date and time after the title";
      return text;
   }
   const int header_end = text.indexOf("\n\n", title.size() + 1);
   const QStringList header =
         text.mid(title.size() + 1, header_end - title.size() - 1).split('\n');
   const QStringList expected{"Investigator:\t", "Run:\t\t" + runs,
                              "Program:\t" + program_name_and_version()};
   if (header.size() != 4 || header.mid(1) != expected)
      problem = "header: " + header.join(" | ");
   return title + text.mid(header_end + 2);
}

QString build_folder()
{
   const QString folder = qEnvironmentVariable("VT_TEST_BUILD_DIR");
   return folder.isEmpty() ? QDir::currentPath() : folder;
}

// Asks the plot for a repaint every 5 ms, as an uncovered window would, and counts the
// repaints done and the longest pause of the event loop while it runs.
class RepaintWatch : public QObject
{
public:
   explicit RepaintWatch(QWidget* canvas)
   {
      canvas->installEventFilter(this);
      ticker_.setInterval(5);
      connect(&ticker_, &QTimer::timeout, this, [this, canvas] {
         longest_pause_ms = std::max(longest_pause_ms, since_tick_.restart());
         canvas->update();
      });
   }
   void start()
   {
      paints = 0;
      longest_pause_ms = 0;
      since_tick_.start();
      ticker_.start();
   }
   void stop() { ticker_.stop(); }

   int paints = 0;
   qint64 longest_pause_ms = 0;

protected:
   bool eventFilter(QObject*, QEvent* event) override
   {
      if (event->type() == QEvent::Paint)
         ++paints;
      return false;
   }

private:
   QTimer ticker_;
   QElapsedTimer since_tick_;
};

struct Timing
{
   qint64 load_ms = -1;    // accepting the loader → load slot returned
   qint64 report_ms = -1;  // accepting the loader → report shown
   int paints = 0;
   qint64 longest_pause_ms = 0;
};

// Loads `options` into `window` through the loader, waits for every fit and shows the
// report; times the way from accepting the loader.
Timing load_and_report(VT_Buoyancy& window, VT_BuoyancyProbe& probe, RunFolder& folder,
                       const VT_DemoRunOptions& options, ModalDriver& driver)
{
   Timing timing;
   if (folder.make_run(options).isEmpty())
      return timing;
   RepaintWatch watch(probe.data_plot()->canvas());
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   QElapsedTimer clock;
   driver.before_accept = [&clock, &watch](VT_LoadAUC&) {
      clock.start();
      watch.start();
   };
   probe.load();
   timing.load_ms = clock.isValid() ? clock.elapsed() : -1;
   window.wait_for_fits();
   probe.view_reports_button()->click();
   timing.report_ms = clock.isValid() ? clock.elapsed() : -1;
   watch.stop();
   timing.paints = watch.paints;
   timing.longest_pause_ms = watch.longest_pause_ms;
   return timing;
}

VT_DemoRunOptions banded_run(const QString& run_id, const QVector<double>& centres)
{
   VT_DemoRunOptions options;
   options.run_id = run_id;
   options.triples = 2;
   options.speeds = {40000.0, 55000.0};
   options.scans_per_speed = 3;
   options.air_before_meniscus = 0.05;
   for (int k = 0; k < centres.size(); ++k)
      options.bands << VT_DemoBand{centres[k], 0.014 + 0.002 * (k % 3), 0.25 + 0.1 * (k % 4)};
   return options;
}
}  // namespace

class EndToEndTest : public QObject
{
   Q_OBJECT

private slots:
   void every_band_is_reported_once_data();
   void every_band_is_reported_once();
   void demo_run_report_shows_every_saved_point();
   void run_with_too_few_radii_reports_failed_fits();
   void refused_run_after_a_good_one_leaves_nothing_to_report();
   void large_run_timing();
};

void EndToEndTest::every_band_is_reported_once_data()
{
   QTest::addColumn<QVector<double>>("centres");
   QTest::newRow("1 band") << QVector<double>{6.45};
   QTest::newRow("2 bands") << QVector<double>{6.2, 6.85};
   QTest::newRow("3 bands") << QVector<double>{6.15, 6.6, 7.05};
   QTest::newRow("5 bands") << QVector<double>{6.12, 6.36, 6.61, 6.84, 7.08};
}

void EndToEndTest::every_band_is_reported_once()
{
   QFETCH(QVector<double>, centres);
   RunFolder folder;
   const VT_DemoRunOptions options = banded_run("bands_run", centres);
   ConnectionWatch connections;
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.show();
   ModalDriver driver;
   const Timing timing = load_and_report(window, probe, folder, options, driver);
   qInfo("%d bands: accept to report %lld ms, %d plot repaints, longest pause %lld ms",
         int(centres.size()), timing.report_ms, timing.paints, timing.longest_pause_ms);
   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(ConnectionWatch::failures(), QStringList());

   const QVector<DataPoint>& points = probe.dpoints();
   QCOMPARE(points.size(), options.triples * centres.size());
   for (int t = 0; t < options.triples; ++t)
   {
      const QString triple = probe.triples()[t];
      QVERIFY2(probe.fit_failure(triple).isEmpty(), qPrintable(probe.fit_failure(triple)));
      for (int k = 0; k < centres.size(); ++k)
      {
         const DataPoint& point = points[t * centres.size() + k];
         QCOMPARE(point.triple, triple);
         QCOMPARE(point.name, QString("Peak #%1").arg(k + 1));
         // Sorted by radius, each true band is met by exactly one peak.
         QVERIFY2(qAbs(point.peakPosition - centres[k]) < kTolCentre,
                  qPrintable(QString("%1 %2 at %3, band at %4")
                                   .arg(triple, point.name)
                                   .arg(point.peakPosition)
                                   .arg(centres[k])));
         QVERIFY(point.peakPositionError > 0.0 && point.peakPositionError < kTolCentre);
         const double density = density_from_saved(point);
         QVERIFY2(qAbs(point.peakDensity - density) < kTolDensity * density,
                  qPrintable(QString("%1: %2 saved, %3 computed")
                                   .arg(point.name).arg(point.peakDensity).arg(density)));
         QCOMPARE(point.peakVbar, 1.0 / point.peakDensity);
         const double stretch = probe.simparams()[t].stretch(point.speed);
         // The meniscus found in the data, where the run put it.
         QCOMPARE(point.meniscusSource, QString("data"));
         const double meniscus_at_rest = t == 0 ? options.meniscus_first : options.meniscus_other;
         QVERIFY2(qAbs(point.meniscus - (meniscus_at_rest + stretch)) < kTolMeniscus,
                  qPrintable(QString("%1: meniscus %2").arg(triple).arg(point.meniscus)));
      }
   }
   QVERIFY(probe.report_editor());
   // The header says when, by whom, of which run and by which program; the points follow.
   QString problem;
   QCOMPARE(without_header(probe.report_editor()->text_area()->toPlainText(), options.run_id,
                           problem),
            expected_report(points));
   QCOMPARE(problem, QString());
   probe.report_editor()->close();
}

void EndToEndTest::demo_run_report_shows_every_saved_point()
{
   // The main job's demo run: bands away from any fixed radius, scans from the air.
   RunFolder folder;
   VT_DemoRunOptions options = banded_run("demo_run", {6.3, 6.58, 6.95});
   options.triples = 3;
   options.speeds = {40000.0, 50000.0, 60000.0};
   options.scans_per_speed = 4;
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.resize(1400, 900);
   window.show();
   ModalDriver driver;
   const Timing timing = load_and_report(window, probe, folder, options, driver);
   qInfo("demo run (%d triples, %d scans, %d radii): accept to load end %lld ms, "
         "to report %lld ms, %d plot repaints, longest pause %lld ms",
         probe.triples().size(), probe.all_data().value(1).scanCount(),
         probe.all_data().value(1).pointCount(), timing.load_ms, timing.report_ms,
         timing.paints, timing.longest_pause_ms);
   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(probe.dpoints().size(), 9);
   const QString text = probe.report_editor()->text_area()->toPlainText();
   QString problem;
   QCOMPARE(without_header(text, options.run_id, problem), expected_report(probe.dpoints()));
   QCOMPARE(problem, QString());
   QCOMPARE(report_without_creation_time(text) + "\n",
            report_without_creation_time(window.report_text()) + "\n");

   // Pictures to look at: the window with the first triple, its fit and its peaks, and
   // the report.
   QTest::qWait(50);
   QVERIFY(window.grab().save(build_folder() + "/vt_buoyancy_auto_window.png"));
   VT_Editor* report = probe.report_editor();
   report->resize(760, 700);
   report->text_area()->moveCursor(QTextCursor::Start);
   QVERIFY(report->grab().save(build_folder() + "/vt_buoyancy_report.png"));
   report->close();
}

void EndToEndTest::run_with_too_few_radii_reports_failed_fits()
{
   RunFolder folder;
   VT_DemoRunOptions options = banded_run("sparse_run", {6.5});
   options.radial_points = 60;
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   load_and_report(window, probe, folder, options, driver);
   QCOMPARE(driver.titles(), QStringList());
   QVERIFY(probe.dpoints().isEmpty());
   const QString report = probe.report_editor()->text_area()->toPlainText();
   for (const QString& triple : probe.triples())
      QVERIFY2(report.contains("Sample location:\t" + triple
                               + "\nThe band fit of this sample failed: only "),
               qPrintable(report));
   QVERIFY(report.contains("fewer than the 73 fit parameters. No peak was saved."));
   probe.report_editor()->close();
}

void EndToEndTest::refused_run_after_a_good_one_leaves_nothing_to_report()
{
   RunFolder folder;
   VT_DemoRunOptions wrong = banded_run("velocity_run", {6.5});
   wrong.experiment_type = "Velocity";
   QVERIFY(!folder.make_run(wrong).isEmpty());
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   load_and_report(window, probe, folder, banded_run("good_run", {6.5}), driver);
   probe.report_editor()->close();
   QCOMPARE(probe.dpoints().size(), 2);

   // The good run's points are in no saved report: the user agrees to discard them.
   driver.run_id = wrong.run_id;
   driver.before_accept = nullptr;
   driver.message_answer = QMessageBox::Discard;
   probe.load();
   window.wait_for_fits();
   QCOMPARE(driver.titles(), QStringList({"Unsaved Data Points", "Wrong Type of Data"}));
   // Nothing of the good run stays: no triple to choose, no point, no report.
   QCOMPARE(probe.triple_selector()->count(), 0);
   QVERIFY(probe.dpoints().isEmpty());
   QVERIFY(!probe.view_reports_button()->isEnabled());
   QString problem;
   QCOMPARE(without_header(window.report_text(), QString(), problem),
            QString("Vantora Buoyant Density Equilibrium Analysis Report:\n"));
   QCOMPARE(problem, QString());
   QVERIFY(probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
}

void EndToEndTest::large_run_timing()
{
   if (qEnvironmentVariable("VT_BENCH_LARGE_RUN") != "1")
      QSKIP("set VT_BENCH_LARGE_RUN=1 to time the large run");
   RunFolder folder;
   VT_DemoRunOptions options = banded_run("large_run", {6.3, 6.58, 6.95});
   options.triples = 8;
   options.speeds = {40000.0, 50000.0, 60000.0};
   options.scans_per_speed = 20;
   options.radial_points = 800;
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.resize(1400, 900);
   window.show();
   ModalDriver driver;
   const Timing timing = load_and_report(window, probe, folder, options, driver);
   qInfo("large run (%d triples, %d scans, %d radii): accept to load end %lld ms, "
         "to report %lld ms, %d plot repaints, longest pause %lld ms",
         probe.triples().size(), probe.all_data().value(1).scanCount(),
         probe.all_data().value(1).pointCount(), timing.load_ms, timing.report_ms,
         timing.paints, timing.longest_pause_ms);
   QCOMPARE(probe.dpoints().size(), 8 * 3);
}

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
