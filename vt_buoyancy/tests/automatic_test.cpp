// Automatic mode: the fitter's start values, the fixed peak lists, the peak results and
// the peak selector, the fitted curve handed back by the fitter, and saving each triple
// once.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_item.h>
#include <qwt_text.h>

#include <cmath>

#include "automatic.h"
#include "vt_extinctfitter.h"
#include "window_probe.h"

namespace {
constexpr double kTolDensity = 1e-12;

// Equilibrium density at `radius`, written out from the gradient formula:
// ρ = ρb + (ρ0 − ρb) K (b² − m²) e^{K (r² − m²)} / (e^{K (b² − m²)} − 1),
// K = M (1 − v̄ ρb) ω² / (2 R T), ω = rpm π / 30.
double expected_density(double rpm, const DataPoint& p, double radius)
{
   const double omega = rpm * 3.141592653589793 / 30.0;
   const double k = omega * omega * p.gradientMW * (1.0 - p.bufferDensity * p.gradientVbar)
                    / (2.0 * 8.314472e7 * (p.temperature + 273.15));
   const double b2m2 = p.bottom * p.bottom - p.meniscus * p.meniscus;
   return p.bufferDensity
          + (p.dens_0 - p.bufferDensity) * k * b2m2
                  * std::exp(k * (radius * radius - p.meniscus * p.meniscus))
                  / (std::exp(k * b2m2) - 1.0);
}

// A scan of baseline 0.3 with three bands, radii 5.9 … 7.2 cm in steps of 0.01 cm.
VT_DataIO::Scan banded_scan(double rpm, double temperature, double seconds,
                            const QVector<double>& radii)
{
   VT_DataIO::Scan scan;
   scan.rpm = rpm;
   scan.temperature = temperature;
   scan.seconds = seconds;
   for (double r : radii)
   {
      double value = 0.3;
      for (double centre : {6.5, 6.63, 6.72})
         value += 0.4 * std::exp(-(r - centre) * (r - centre) / (2 * 0.01 * 0.01));
      scan.readings << value;
   }
   return scan;
}

// An automatic window holding two triples as a load leaves them, before the walk
// through the triples: each triple has two scans at 40000 rpm and a last one at
// 50000 rpm.
struct AutoWindow
{
   VT_Buoyancy window{"AUTO"};
   VT_BuoyancyProbe probe{window};

   AutoWindow()
   {
      QVector<double> radii;
      for (int j = 0; j <= 130; ++j)
         radii << 5.9 + 0.01 * j;
      for (int t = 0; t < 2; ++t)
      {
         VT_DataIO::RawData data;
         data.cell = t + 1;
         data.wavelength = 260;
         data.description = QString("sample %1").arg(t + 1);
         data.xvalues = radii;
         data.scanData = {banded_scan(40000, 20.0, 600, radii),
                          banded_scan(40000, 20.1, 1200, radii),
                          banded_scan(50000, 20.2, 1800, radii)};
         probe.all_data() << data;
         probe.triples() << data.tripleText();
         probe.triple_fitted()[data.tripleText()] = false;
         probe.triple_saved()[data.tripleText()] = false;
      }
      VT_SimulationParameters parameters;
      parameters.bottom_position = 7.2;
      probe.simparams() = {parameters, parameters};
      probe.meniscus_at_rest() = {6.04519984, 6.01};
      probe.triple_selector()->addItems(probe.triples());
      probe.speed_selector()->addItems({"40000", "50000"});
      probe.current_data() = probe.all_data()[0];
      probe.run_id() = "run_auto";
   }

   QString tripleText(int index) { return probe.triples()[index]; }

   // Shows triple `index` at the selected speed.
   void show(int index) { probe.new_triple(index); }

   QStringList selector_entries()
   {
      QStringList entries;
      for (int i = 0; i < probe.peak_selector()->count(); ++i)
         entries << probe.peak_selector()->itemText(i);
      return entries;
   }
};
}  // namespace

class AutomaticTest : public QObject
{
   Q_OBJECT

private slots:
   void start_parameters_spread_24_bands_over_the_radii_data();
   void start_parameters_spread_24_bands_over_the_radii();
   void first_triple_has_three_peaks_and_every_other_four();
   void zero_radius_keeps_the_numbers_of_later_peaks();
   void only_zero_radii_leave_the_peak_selector_alone();
   void peak_selector_shows_the_chosen_peak();
   void fitted_curve_is_the_last_one_handed_back();
   void unusable_fit_result_leaves_a_short_or_empty_curve_data();
   void unusable_fit_result_leaves_a_short_or_empty_curve();
   void each_triple_is_fitted_and_saved_once();
   void saved_points_keep_their_values_when_shown_again();
   void save_takes_peaks_in_text_order_under_the_given_triple();
   void triple_without_drawn_scans_is_saved_but_not_fitted();
};

void AutomaticTest::start_parameters_spread_24_bands_over_the_radii_data()
{
   QTest::addColumn<int>("scans");
   QTest::addColumn<double>("radius_min");
   QTest::addColumn<double>("radius_max");
   QTest::newRow("one scan") << 1 << 5.9 << 7.2;
   QTest::newRow("three scans") << 3 << 6.03 << 7.17;
}

void AutomaticTest::start_parameters_spread_24_bands_over_the_radii()
{
   QFETCH(int, scans);
   QFETCH(double, radius_min);
   QFETCH(double, radius_max);

   const QVector<double> p = band_fit_start_parameters(scans, radius_min, radius_max);
   QCOMPARE(p.size(), scans + 72);
   for (int s = 0; s < scans; ++s)
      QCOMPARE(p[s], 0.3);
   const float step = static_cast<float>((radius_max - radius_min) / 25.0);
   for (int k = 0; k < 24; ++k)
   {
      QCOMPARE(p[scans + 3 * k], 1.0);
      const double centre = radius_min + static_cast<double>(step * static_cast<float>(k));
      QCOMPARE(p[scans + 3 * k + 1], centre);
      QCOMPARE(p[scans + 3 * k + 2], 0.015);
   }
   QVERIFY(p[scans + 3 * 23 + 1] < radius_max);
}

void AutomaticTest::first_triple_has_three_peaks_and_every_other_four()
{
   QCOMPARE(fixed_peak_radii(0), QVector<double>({6.5, 6.63, 6.72}));
   for (int index : {1, 2, 7})
      QCOMPARE(fixed_peak_radii(index), QVector<double>({6.51, 6.622, 6.722, 6.8}));
}

void AutomaticTest::zero_radius_keeps_the_numbers_of_later_peaks()
{
   AutoWindow w;
   w.show(0);
   const QString triple = w.tripleText(0);
   w.probe.peaks()[triple] = {6.5, 0.0, 6.72};
   w.probe.peak_results()[triple].clear();
   w.probe.calc_points_auto(triple);

   QCOMPARE(w.probe.peak_results()[triple].keys(), QStringList({"Peak #1", "Peak #3"}));
   QCOMPARE(w.selector_entries(), QStringList({"Peak #1", "Peak #3"}));
   const DataPoint& p = w.probe.current_point();
   for (const auto& [name, radius] : {std::pair<QString, double>{"Peak #1", 6.5},
                                     std::pair<QString, double>{"Peak #3", 6.72}})
   {
      const QStringList texts = w.probe.peak_results()[triple][name];
      QCOMPARE(texts.size(), 3);
      const double density = expected_density(w.probe.current_rpm(), p, radius);
      QVERIFY(qAbs(texts[0].toDouble() - density) < 1e-5 * density);
      QCOMPARE(texts[0], QString::number(density, 'g', 6));
      QCOMPARE(texts[1], QString::number(1.0 / density, 'g', 6));
      QCOMPARE(texts[2], QString::number(radius, 'g', 6));
   }
   // The first peak is shown.
   QCOMPARE(w.probe.peak_position_field()->text(), QString("6.5"));
   QCOMPARE(w.probe.peak_density_field()->text(), w.probe.peak_results()[triple]["Peak #1"][0]);
}

void AutomaticTest::only_zero_radii_leave_the_peak_selector_alone()
{
   AutoWindow w;
   w.show(0);
   const QStringList before = w.selector_entries();
   QCOMPARE(before.size(), 3);
   const QString triple = w.tripleText(0);
   w.probe.peaks()[triple] = {0.0, 0.0};
   w.probe.peak_results()[triple].clear();
   w.probe.calc_points_auto(triple);
   QVERIFY(w.probe.peak_results()[triple].isEmpty());
   QCOMPARE(w.selector_entries(), before);
}

void AutomaticTest::peak_selector_shows_the_chosen_peak()
{
   AutoWindow w;
   w.show(1);
   const QMap<QString, QStringList> results = w.probe.peak_results()[w.tripleText(1)];
   QCOMPARE(w.selector_entries(), QStringList({"Peak #1", "Peak #2", "Peak #3", "Peak #4"}));
   // Choosing an entry runs new_peak through the selector's connection.
   w.probe.peak_selector()->setCurrentIndex(2);
   QCOMPARE(w.probe.peak_density_field()->text(), results["Peak #3"][0]);
   QCOMPARE(w.probe.peak_vbar_field()->text(), results["Peak #3"][1]);
   QCOMPARE(w.probe.peak_position_field()->text(), QString("6.722"));
}

void AutomaticTest::fitted_curve_is_the_last_one_handed_back()
{
   AutoWindow w;
   QVector<QVector<double>> x = {{1, 2, 3}, {6.0, 6.1, 6.2}};
   QVector<QVector<double>> y = {{9, 9, 9}, {0.3, 0.5, 0.4}};
   w.probe.process_yfit(x, y);
   QCOMPARE(w.probe.xfit_data()[w.tripleText(0)], QVector<double>({6.0, 6.1, 6.2}));
   QCOMPARE(w.probe.yfit_data()[w.tripleText(0)], QVector<double>({0.3, 0.5, 0.4}));
}

void AutomaticTest::unusable_fit_result_leaves_a_short_or_empty_curve_data()
{
   QTest::addColumn<QVector<QVector<double>>>("x");
   QTest::addColumn<QVector<QVector<double>>>("y");
   QTest::addColumn<int>("points");
   QTest::newRow("no curves") << QVector<QVector<double>>() << QVector<QVector<double>>() << 0;
   QTest::newRow("no y curves") << QVector<QVector<double>>{{6.0, 6.1}}
                                << QVector<QVector<double>>() << 0;
   // Unequal lengths are cut to the common length.
   QTest::newRow("shorter y") << QVector<QVector<double>>{{6.0, 6.1, 6.2}}
                              << QVector<QVector<double>>{{0.3, 0.4}} << 2;
}

void AutomaticTest::unusable_fit_result_leaves_a_short_or_empty_curve()
{
   QFETCH(QVector<QVector<double>>, x);
   QFETCH(QVector<QVector<double>>, y);
   QFETCH(int, points);
   AutoWindow w;
   w.probe.xfit_data()[w.tripleText(0)] = {5.0, 5.1, 5.2, 5.3};
   w.probe.process_yfit(x, y);
   QCOMPARE(w.probe.xfit_data()[w.tripleText(0)].size(), points);
   QCOMPARE(w.probe.yfit_data()[w.tripleText(0)].size(), points);
   // A redraw with the short curve draws without reading past it.
   w.probe.triple_fitted()[w.tripleText(0)] = true;
   w.show(0);
}

void AutomaticTest::each_triple_is_fitted_and_saved_once()
{
   AutoWindow w;
   w.show(0);
   w.show(0);
   QCOMPARE(w.probe.dpoints().size(), 3);
   w.show(1);
   w.show(1);
   w.show(0);
   QCOMPARE(w.probe.dpoints().size(), 7);
   QVERIFY(w.probe.view_reports_button()->isEnabled());

   const QStringList names = {"Peak #1", "Peak #2", "Peak #3", "Peak #1",
                              "Peak #2", "Peak #3", "Peak #4"};
   for (int i = 0; i < 7; ++i)
   {
      const DataPoint& point = w.probe.dpoints()[i];
      QCOMPARE(point.name, names[i]);
      QCOMPARE(point.triple, w.tripleText(i < 3 ? 0 : 1));
      QCOMPARE(point.speed, 40000.0);
      QCOMPARE(point.bottomAtRest, 7.2);
      QCOMPARE(point.description, QString(i < 3 ? "sample 1" : "sample 2"));
      QCOMPARE(point.dataset, QString("run_auto"));
      // The density of the saved parameters at the saved radius, to the 6 digits shown.
      const double density = expected_density(point.speed, point, point.peakPosition);
      QVERIFY2(qAbs(point.peakDensity - density) < 1e-5 * density,
               qPrintable(QString("%1 vs %2").arg(point.peakDensity).arg(density)));
   }

   // Both triples were fitted on their last scan at the shown speed, and the second
   // display drew the fitted curve.
   for (int t = 0; t < 2; ++t)
   {
      QVERIFY(w.probe.triple_fitted()[w.tripleText(t)]);
      QVERIFY(w.probe.xfit_data()[w.tripleText(t)].size() > 100);
   }
   QVERIFY(w.probe.fitter());
   QCOMPARE(w.probe.fitter()->scan_count(), 1);
   QCOMPARE(w.probe.fitter()->group_count(), 24);
   bool fit_drawn = false;
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve))
      fit_drawn = fit_drawn || item->title().text().endsWith("#1-fit");
   QVERIFY(fit_drawn);
}

void AutomaticTest::saved_points_keep_their_values_when_shown_again()
{
   AutoWindow w;
   w.show(0);
   const DataPoint saved = w.probe.dpoints()[0];
   const QString before = w.probe.peak_results()[w.tripleText(0)]["Peak #1"][0];

   w.probe.buffer_density_field()->setText("1.1");
   w.probe.current_point().bufferDensity = 1.1;
   w.show(0);

   QCOMPARE(w.probe.dpoints().size(), 3);
   QCOMPARE(w.probe.dpoints()[0].peakDensity, saved.peakDensity);
   QCOMPARE(w.probe.dpoints()[0].bufferDensity, saved.bufferDensity);
   // The shown results follow the new parameters.
   QVERIFY(w.probe.peak_results()[w.tripleText(0)]["Peak #1"][0] != before);
}

void AutomaticTest::save_takes_peaks_in_text_order_under_the_given_triple()
{
   AutoWindow w;
   w.probe.peak_results()["9 / B / 280"] = {{"Peak #2", {"1.7", "0.588235", "6.6"}},
                                            {"Peak #10", {"1.8", "0.555556", "6.9"}},
                                            {"Peak #1", {"1.6", "0.625", "6.5"}}};
   w.probe.save_auto("9 / B / 280");

   QCOMPARE(w.probe.dpoints().size(), 3);
   QStringList names;
   for (const DataPoint& point : w.probe.dpoints())
   {
      names << point.name;
      QCOMPARE(point.triple, QString("9 / B / 280"));
   }
   QCOMPARE(names, QStringList({"Peak #1", "Peak #10", "Peak #2"}));
   QCOMPARE(w.probe.dpoints()[1].peakDensity, 1.8);
   QCOMPARE(w.probe.dpoints()[1].peakVbar, 0.555556);
   QCOMPARE(w.probe.dpoints()[1].peakPosition, 6.9);
   QVERIFY(w.probe.triple_saved()["9 / B / 280"]);
}

void AutomaticTest::triple_without_drawn_scans_is_saved_but_not_fitted()
{
   AutoWindow w;
   w.probe.speed_selector()->addItem("60000");
   w.probe.speed_selector()->setCurrentIndex(2);
   w.show(0);

   const QString triple = w.tripleText(0);
   QVERIFY(!w.probe.triple_fitted()[triple]);
   QVERIFY(!w.probe.fitter());
   QCOMPARE(w.probe.peaks()[triple], fixed_peak_radii(0));
   QCOMPARE(w.probe.dpoints().size(), 3);

   // With scans drawn at the next display, the triple is fitted.
   w.probe.speed_selector()->setCurrentIndex(1);
   w.show(0);
   QVERIFY(w.probe.triple_fitted()[triple]);
   QVERIFY(w.probe.fitter());
   QCOMPARE(w.probe.dpoints().size(), 3);
}

QTEST_MAIN(AutomaticTest)
#include "automatic_test.moc"
