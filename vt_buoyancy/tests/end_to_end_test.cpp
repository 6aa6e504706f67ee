// End to end: the automatic window loads a generated run through the loader, fits and
// saves every triple, and "View Reports" shows the report of all saved points. The
// window and the report are rendered to PNG files in the build folder, and the time from
// accepting the loader to the end of the load is printed (never asserted).
//
// With VT_BENCH_LARGE_RUN=1 in the environment a large run (8 triples, 60 scans, about
// 800 radii) is timed as well.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <cmath>

#include "automatic.h"
#include "program_version.h"
#include "run_fixture.h"
#include "vt_editor.h"
#include "window_probe.h"

namespace {
// Saved values carry 6 significant digits.
constexpr double kTolSixDigits = 1e-5;

// Equilibrium density at `radius` from the saved parameters of a point:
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
   QString text = "Vantora Buoyant Density Equilibrium Analysis Report:\n";
   for (int i = 0; i < points.size(); ++i)
   {
      const DataPoint& p = points[i];
      text += "\nPeak " + QString::number(i + 1) + " (" + p.name + " from experiment \""
              + p.dataset + "\"):";
      text += "\nSample location:\t" + p.triple;
      text += "\nSample description:\t" + p.description;
      text += "\nRotor speed:\t" + g(p.speed) + " rpm, (Rotor stretch: " + g(p.stretch) + " cm)";
      text += "\nPeak position:\t" + g(p.peakPosition) + " cm";
      text += "\nPeak density:\t" + g(p.peakDensity) + " g/ml";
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
      text += "\n\n";
   }
   return text;
}

QString build_folder()
{
   const QString folder = qEnvironmentVariable("VT_TEST_BUILD_DIR");
   return folder.isEmpty() ? QDir::currentPath() : folder;
}

// Loads `options` into `window` through the loader; returns the milliseconds from
// accepting the loader until the load (every triple fitted and saved, then the first
// triple shown again) has finished.
qint64 load_run(VT_BuoyancyProbe& probe, RunFolder& folder, const VT_DemoRunOptions& options,
                ModalDriver& driver)
{
   if (folder.make_run(options).isEmpty())
      return -1;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   QElapsedTimer clock;
   driver.before_accept = [&clock](VT_LoadAUC&) { clock.start(); };
   probe.load();
   return clock.isValid() ? clock.elapsed() : -1;
}
}  // namespace

class EndToEndTest : public QObject
{
   Q_OBJECT

private slots:
   void automatic_window_saves_and_reports_every_triple();
   void large_run_timing();
};

void EndToEndTest::automatic_window_saves_and_reports_every_triple()
{
   RunFolder folder;
   VT_DemoRunOptions options;  // the demo run: 3 triples, 3 speeds of 4 scans
   options.run_id = "e2e_run";
   ConnectionWatch watch;
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   window.resize(1400, 820);
   window.show();
   ModalDriver driver;
   const qint64 elapsed = load_run(probe, folder, options, driver);
   qInfo("demo run (%d triples, %d scans, %d radii): accept to last triple saved: %lld ms",
         probe.triples().size(), probe.all_data().value(1).scanCount(),
         probe.all_data().value(1).pointCount(), elapsed);

   QCOMPARE(driver.problems, QStringList());
   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(ConnectionWatch::failures(), QStringList());
   QCOMPARE(probe.triples().size(), options.triples);

   // Three points for the first triple, four for each other, in triple order.
   const QVector<DataPoint>& points = probe.dpoints();
   QCOMPARE(points.size(), 3 + 4 * (options.triples - 1));
   int index = 0;
   for (int t = 0; t < options.triples; ++t)
   {
      const QString triple = probe.triples()[t];
      QVERIFY2(probe.triple_fitted().value(triple), qPrintable(triple));
      QVERIFY2(!probe.xfit_data().value(triple).isEmpty(), qPrintable(triple));
      const QVector<double> radii = fixed_peak_radii(t);
      for (int peak = 0; peak < radii.size(); ++peak, ++index)
      {
         const DataPoint& point = points[index];
         QCOMPARE(point.name, QString("Peak #%1").arg(peak + 1));
         QCOMPARE(point.triple, triple);
         QCOMPARE(point.dataset, options.run_id);
         QCOMPARE(point.description, probe.all_data()[t].description);
         QCOMPARE(point.peakPosition, radii[peak]);
         QCOMPARE(point.speed, options.speeds.first());
         QCOMPARE(point.bottomAtRest, probe.simparams()[t].bottom_position);
         const double stretch = probe.simparams()[t].stretch(point.speed);
         QVERIFY(qAbs(point.stretch - stretch) < 1e-12);
         const double meniscus_at_rest = t == 0 ? 6.04519984 : 6.01;
         QVERIFY(qAbs(point.meniscus - (meniscus_at_rest + stretch)) < kTolSixDigits);
         const double density = density_from_saved(point);
         QVERIFY2(qAbs(point.peakDensity - density) < kTolSixDigits * density,
                  qPrintable(QString("%1: %2 saved, %3 computed")
                                   .arg(point.name).arg(point.peakDensity).arg(density)));
         QVERIFY(qAbs(point.peakVbar * point.peakDensity - 1.0) < kTolSixDigits);
      }
   }

   probe.view_reports_button()->click();
   VT_Editor* report = probe.report_editor();
   QVERIFY(report);
   // The header says when, by whom, of which run and by which program; the points follow.
   const QString text = report->text_area()->toPlainText();
   const QString title = "Vantora Buoyant Density Equilibrium Analysis Report:\n";
   QVERIFY(text.startsWith(title + "\nDate and time:\t"));
   const int header_end = text.indexOf("\n\n\n", title.size());
   const QStringList header = text.mid(title.size() + 1, header_end - title.size() - 1).split('\n');
   QCOMPARE(header.size(), 4);
   QCOMPARE(header[1], QString("Investigator:\t"));
   QCOMPARE(header[2], "Run:\t\t" + options.run_id);
   QCOMPARE(header[3], "Program:\t" + program_name_and_version());
   QCOMPARE(title + text.mid(header_end + 2), expected_report(points));

   // Pictures to look at: the window with the first triple and its fitted curve, and
   // the report.
   QTest::qWait(50);
   QVERIFY(window.grab().save(build_folder() + "/vt_buoyancy_auto_window.png"));
   report->resize(760, 700);
   report->text_area()->moveCursor(QTextCursor::Start);
   QVERIFY(report->grab().save(build_folder() + "/vt_buoyancy_report.png"));
   report->close();
}

void EndToEndTest::large_run_timing()
{
   if (qEnvironmentVariable("VT_BENCH_LARGE_RUN") != "1")
      QSKIP("set VT_BENCH_LARGE_RUN=1 to time the large run");
   RunFolder folder;
   VT_DemoRunOptions options;
   options.run_id = "large_run";
   options.triples = 8;
   options.speeds = {40000.0, 50000.0, 60000.0};
   options.scans_per_speed = 20;
   options.radial_step = 0.001425;  // about 800 radii between meniscus and bottom
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   const qint64 elapsed = load_run(probe, folder, options, driver);
   qInfo("large run (%d triples, %d scans, %d radii): accept to last triple saved: %lld ms",
         probe.triples().size(), probe.all_data().value(1).scanCount(),
         probe.all_data().value(1).pointCount(), elapsed);
   QCOMPARE(probe.dpoints().size(), 3 + 4 * 7);
}

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
