// Automatic mode: the fitter's start values, the peaks taken from the band fit (named by
// radius, marked on the plot, evaluated with their standard errors), the fitted curve,
// saving each triple once, a failed fit, a density without a value, and re-evaluating
// saved points after a parameter change.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_item.h>
#include <qwt_plot_marker.h>
#include <qwt_text.h>

#include <cmath>

#include "automatic.h"
#include "buoyant_density.h"
#include "density_uncertainty.h"
#include "vt_extinctfitter.h"
#include "window_probe.h"

namespace {
// A band's reported centre lies this close to the true one (cm).
constexpr double kTolCentre = 0.005;

// Bands of the fixture's scans: centres (cm), σ 0.015 cm, height 0.4, over a baseline
// of 0.3 with noise of 0.002.
const QVector<double> kBandCentres = {6.35, 6.63, 6.9};
constexpr double kBandWidth = 0.015;
constexpr double kBandHeight = 0.4;
constexpr double kNoise = 0.002;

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

// A scan over `radii` with the fixture's bands and a reproducible noise.
VT_DataIO::Scan banded_scan(double rpm, double temperature, double seconds,
                            const QVector<double>& radii, unsigned seed)
{
   VT_DataIO::Scan scan;
   scan.rpm = rpm;
   scan.temperature = temperature;
   scan.seconds = seconds;
   unsigned state = seed;
   for (double r : radii)
   {
      double value = 0.3;
      for (double centre : kBandCentres)
         value += kBandHeight
                  * std::exp(-(r - centre) * (r - centre) / (2 * kBandWidth * kBandWidth));
      // Sum of four uniform deviates: close to normal, standard deviation kNoise.
      double noise = 0.0;
      for (int i = 0; i < 4; ++i)
      {
         state = state * 1664525u + 1013904223u;
         noise += (state >> 8) / double(1u << 24) - 0.5;
      }
      scan.readings << value + kNoise * noise * std::sqrt(3.0);
   }
   return scan;
}

// An automatic window holding two triples as a load leaves them, before the walk
// through the triples: each triple has two scans at 40000 rpm and a last one at
// 50000 rpm, read every `step` cm from 5.9 to 7.2 cm.
struct AutoWindow
{
   VT_Buoyancy window{"AUTO"};
   VT_BuoyancyProbe probe{window};

   explicit AutoWindow(double step = 0.004)
   {
      QVector<double> radii;
      for (int j = 0; 5.9 + step * j <= 7.2 + 1e-9; ++j)
         radii << 5.9 + step * j;
      for (int t = 0; t < 2; ++t)
      {
         VT_DataIO::RawData data;
         data.cell = t + 1;
         data.wavelength = 260;
         data.description = QString("sample %1").arg(t + 1);
         data.xvalues = radii;
         data.scanData = {banded_scan(40000, 20.0, 600, radii, 11u + t),
                          banded_scan(40000, 20.1, 1200, radii, 23u + t),
                          banded_scan(50000, 20.2, 1800, radii, 37u + t)};
         probe.all_data() << data;
         probe.triples() << data.tripleText();
      }
      VT_SimulationParameters parameters;
      parameters.bottom_position = 7.2;
      probe.simparams() = {parameters, parameters};
      probe.meniscus_at_rest() = {6.04519984, 6.01};
      probe.triple_selector()->addItems(probe.triples());
      probe.speed_selector()->addItems({"40000", "50000"});
      probe.current_data() = probe.all_data()[0];
      probe.run_id() = "run_auto";
      probe.share_run_with_session();
   }

   // A band fit of triple `index` at 40000 rpm that found `bands`, taken as the
   // window takes an analysis from the thread pool.
   void take_fit(int index, const QVector<PeakEstimate>& bands, const QVector<double>& curve = {})
   {
      TripleAnalysis analysis;
      analysis.index = index;
      analysis.triple = tripleText(index);
      analysis.chosen.rpm = 40000;
      analysis.chosen.meniscus = probe.meniscus_at_rest()[index];
      analysis.chosen.fit.fitted = true;
      analysis.chosen.fit.peaks = bands;
      analysis.chosen.fit.curve_x = curve;
      analysis.chosen.fit.curve_y = curve;
      for (int k = 0; k < bands.size(); ++k)
      {
         analysis.chosen.densities << 1.2 + 0.01 * k;
         analysis.chosen.density_errors << 1e-4;
         analysis.chosen.weights << MolecularWeightResult{};
      }
      probe.session().take_analysis(analysis);
   }

   QString tripleText(int index) { return probe.triples()[index]; }

   // Shows triple `index` at the selected speed and waits for its band fit.
   void show(int index)
   {
      probe.new_triple(index);
      window.wait_for_fits();
   }

   QStringList selector_entries()
   {
      QStringList entries;
      for (int i = 0; i < probe.peak_selector()->count(); ++i)
         entries << probe.peak_selector()->itemText(i);
      return entries;
   }

   // Triple, peak name, radius and density of every row of the saved-points list, and
   // the same of every saved point, as the list writes them.
   QStringList listed_points()
   {
      QStringList rows;
      const QTreeWidget* list = window.findChild<QTreeWidget*>();
      for (int i = 0; list && i < list->topLevelItemCount(); ++i)
      {
         const QTreeWidgetItem* item = list->topLevelItem(i);
         rows << QStringList{item->text(1), item->text(2), item->text(3), item->text(4)}.join(" | ");
      }
      return rows;
   }
   QStringList saved_points()
   {
      QStringList rows;
      for (const DataPoint& point : probe.dpoints())
         rows << QStringList{point.triple, point.name, number_text(point.peakPosition),
                             number_text(point.peakDensity)}
                       .join(" | ");
      return rows;
   }

   // Types `text` into `field` and finishes the edit, as the user does.
   void edit(QLineEdit* field, const QString& text)
   {
      field->setText(text);
      emit field->editingFinished();
   }
};
}  // namespace

class AutomaticTest : public QObject
{
   Q_OBJECT

private slots:
   void start_parameters_spread_24_bands_over_the_radii_data();
   void start_parameters_spread_24_bands_over_the_radii();
   void peaks_are_the_fitted_bands_by_radius();
   void peak_selector_shows_the_chosen_peak();
   void triple_without_peaks_shows_none();
   void fitted_curve_is_the_last_one_handed_back();
   void unusable_fit_result_leaves_a_short_or_empty_curve_data();
   void unusable_fit_result_leaves_a_short_or_empty_curve();
   void each_triple_is_fitted_and_saved_once();
   void saved_points_keep_their_values_when_shown_again();
   void reevaluate_recomputes_saved_points_with_the_fields();
   void undefined_density_is_missing_not_zero();
   void failed_fit_is_not_drawn_and_gives_no_peaks();
   void save_numbers_peaks_by_radius_under_the_given_triple();
   void triple_without_drawn_scans_is_not_fitted_or_saved();
   void close_during_a_fit_ends_cleanly();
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

void AutomaticTest::peaks_are_the_fitted_bands_by_radius()
{
   AutoWindow w;
   w.show(0);
   const QString triple = w.tripleText(0);

   QCOMPARE(w.selector_entries(), QStringList({"Peak #1", "Peak #2", "Peak #3"}));
   const QVector<double> radii = w.probe.peaks(triple);
   QCOMPARE(radii.size(), kBandCentres.size());
   const DataPoint& p = w.probe.current_point();
   GradientConditions conditions;
   conditions.rpm = w.probe.current_rpm();
   conditions.temperature = p.temperature;
   conditions.meniscus = p.meniscus;
   conditions.bottom = p.bottom;
   conditions.buffer_density = p.bufferDensity;
   conditions.loading_density = p.dens_0;
   conditions.gradient_mw = p.gradientMW;
   conditions.gradient_vbar = p.gradientVbar;
   QVector<double> marked;
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotMarker))
      marked << static_cast<QwtPlotMarker*>(item)->xValue();
   for (int i = 0; i < radii.size(); ++i)
   {
      QVERIFY2(qAbs(radii[i] - kBandCentres[i]) < kTolCentre,
               qPrintable(QString("peak %1 at %2").arg(i + 1).arg(radii[i])));
      const PeakEstimate estimate = w.probe.peak_estimates(triple)[i];
      QVERIFY(estimate.centre_error > 0.0 && estimate.centre_error < kTolCentre);
      const QStringList texts = w.probe.peak_results()[triple][QString("Peak #%1").arg(i + 1)];
      QCOMPARE(texts.size(), 5);
      const double density = expected_density(w.probe.current_rpm(), p, radii[i]);
      QCOMPARE(texts[0], QString::number(density, 'g', 6));
      QCOMPARE(texts[1], QString::number(1.0 / density, 'g', 6));
      QCOMPARE(texts[2], QString::number(radii[i], 'g', 6));
      QCOMPARE(texts[3], QString::number(estimate.centre_error, 'g', 6));
      QCOMPARE(texts[4], QString::number(
                               density_standard_error(conditions, radii[i], estimate.centre_error),
                               'g', 6));
      // Each peak is marked on the plot: a vertical line with the peak's name.
      QVERIFY(marked.contains(radii[i]));
   }
   QCOMPARE(w.probe.peak_markers().size(), radii.size());
   QCOMPARE(w.probe.peak_markers()[1]->label().text(), QString("Peak #2"));
   QCOMPARE(w.probe.peak_markers()[1]->lineStyle(), QwtPlotMarker::VLine);
   // The first peak is shown.
   QCOMPARE(w.probe.peak_position_field()->text(), QString::number(radii[0], 'g', 6));
   QCOMPARE(w.probe.peak_density_field()->text(), w.probe.peak_results()[triple]["Peak #1"][0]);
   QCOMPARE(w.probe.peak_position_error_field()->text(),
            w.probe.peak_results()[triple]["Peak #1"][3]);
}

void AutomaticTest::peak_selector_shows_the_chosen_peak()
{
   AutoWindow w;
   w.show(1);
   const QMap<QString, QStringList> results = w.probe.peak_results()[w.tripleText(1)];
   QCOMPARE(w.selector_entries(), QStringList({"Peak #1", "Peak #2", "Peak #3"}));
   // Choosing an entry runs new_peak through the selector's connection.
   w.probe.peak_selector()->setCurrentIndex(2);
   QCOMPARE(w.probe.peak_density_field()->text(), results["Peak #3"][0]);
   QCOMPARE(w.probe.peak_vbar_field()->text(), results["Peak #3"][1]);
   QCOMPARE(w.probe.peak_position_field()->text(), results["Peak #3"][2]);
   QCOMPARE(w.probe.peak_density_error_field()->text(), results["Peak #3"][4]);
}

void AutomaticTest::triple_without_peaks_shows_none()
{
   AutoWindow w;
   w.show(0);
   QCOMPARE(w.selector_entries().size(), 3);
   // A triple whose fit found no band: nothing from the other triple stays on show.
   const QString triple = w.tripleText(1);
   w.take_fit(1, {});
   w.show(1);
   QVERIFY(w.probe.peak_results()[triple].isEmpty());
   QVERIFY(w.selector_entries().isEmpty());
   QVERIFY(w.probe.peak_position_field()->text().isEmpty());
   QVERIFY(w.probe.peak_markers().isEmpty());
   QVERIFY(w.window.report_text().contains("The band fit found no band in this sample"));
}

void AutomaticTest::fitted_curve_is_the_last_one_handed_back()
{
   AutoWindow w;
   QVector<QVector<double>> x = {{1, 2, 3}, {6.0, 6.1, 6.2}};
   QVector<QVector<double>> y = {{9, 9, 9}, {0.3, 0.5, 0.4}};
   w.probe.process_yfit(x, y);
   QCOMPARE(w.probe.xfit_data(w.tripleText(0)), QVector<double>({6.0, 6.1, 6.2}));
   QCOMPARE(w.probe.yfit_data(w.tripleText(0)), QVector<double>({0.3, 0.5, 0.4}));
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
   w.take_fit(0, {}, {5.0, 5.1, 5.2, 5.3});
   w.probe.process_yfit(x, y);
   QCOMPARE(w.probe.xfit_data(w.tripleText(0)).size(), points);
   QCOMPARE(w.probe.yfit_data(w.tripleText(0)).size(), points);
   // A redraw with the short curve draws without reading past it.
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
   QCOMPARE(w.probe.dpoints().size(), 6);
   QVERIFY(w.probe.view_reports_button()->isEnabled());
   // The list of saved points shows each point as its fit saved it.
   QCOMPARE(w.listed_points(), w.saved_points());

   for (int i = 0; i < 6; ++i)
   {
      const DataPoint& point = w.probe.dpoints()[i];
      QCOMPARE(point.name, QString("Peak #%1").arg(i % 3 + 1));
      QCOMPARE(point.triple, w.tripleText(i < 3 ? 0 : 1));
      QCOMPARE(point.speed, 40000.0);
      QCOMPARE(point.bottomAtRest, 7.2);
      QCOMPARE(point.description, QString(i < 3 ? "sample 1" : "sample 2"));
      QCOMPARE(point.dataset, QString("run_auto"));
      QVERIFY(point.automatic);
      QVERIFY(qAbs(point.peakPosition - kBandCentres[i % 3]) < kTolCentre);
      // The density of the saved parameters at the saved radius.
      const double density = expected_density(point.speed, point, point.peakPosition);
      QVERIFY2(qAbs(point.peakDensity - density) < 1e-12 * density,
               qPrintable(QString("%1 vs %2").arg(point.peakDensity).arg(density)));
      QVERIFY(std::isfinite(point.peakDensityError) && point.peakDensityError > 0.0);
   }

   // Both triples were fitted on their last scan at the shown speed, and the display
   // draws the fitted curve.
   for (int t = 0; t < 2; ++t)
   {
      QVERIFY(w.probe.triple_fitted(w.tripleText(t)));
      QVERIFY(w.probe.xfit_data(w.tripleText(t)).size() > 100);
   }
   bool fit_drawn = false;
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve))
      fit_drawn = fit_drawn || item->title().text().endsWith("#1-fit");
   QVERIFY(fit_drawn);
   QVERIFY(w.probe.fit_progress_line()->text().startsWith("Band fits done: 2 triple(s)"));
   QVERIFY(!QApplication::overrideCursor());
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

void AutomaticTest::reevaluate_recomputes_saved_points_with_the_fields()
{
   AutoWindow w;
   w.show(0);
   QVERIFY(!w.probe.reevaluate_button()->isEnabled());
   QVERIFY(w.probe.saved_parameters_line()->text().isEmpty());

   // An edit that keeps the value changes nothing.
   w.edit(w.probe.buffer_density_field(), w.probe.buffer_density_field()->text());
   QVERIFY(!w.probe.reevaluate_button()->isEnabled());

   w.edit(w.probe.loading_density_field(), "1.3");
   QVERIFY(w.probe.reevaluate_button()->isEnabled());
   QVERIFY2(w.probe.saved_parameters_line()->text().startsWith(
                  "3 of 3 saved points use earlier parameter values"),
            qPrintable(w.probe.saved_parameters_line()->text()));
   QCOMPARE(w.probe.dpoints()[0].dens_0, 1.2294);

   w.probe.reevaluate_button()->click();
   QCOMPARE(w.probe.saved_parameters_line()->text(),
            QString("Re-evaluated the saved points: 3 changed."));
   QVERIFY(!w.probe.reevaluate_button()->isEnabled());
   // The list of saved points shows the new densities.
   QCOMPARE(w.listed_points(), w.saved_points());
   for (const DataPoint& point : w.probe.dpoints())
   {
      QCOMPARE(point.dens_0, 1.3);
      const double density = expected_density(point.speed, point, point.peakPosition);
      QVERIFY(qAbs(point.peakDensity - density) < 1e-12 * density);
   }
   // The report lists the values each point used.
   QVERIFY(w.window.report_text().contains("Loading density:\t1.3 g/ml"));

   // A meniscus typed for the shown triple concerns its points only; nothing else
   // changes, so a second re-evaluation changes nothing.
   w.show(1);
   QCOMPARE(w.probe.dpoints().size(), 6);
   w.edit(w.probe.meniscus_field(), "6.07");
   QVERIFY(w.probe.saved_parameters_line()->text().startsWith("3 of 6 saved points"));
   w.probe.reevaluate_button()->click();
   QCOMPARE(w.probe.saved_parameters_line()->text(),
            QString("Re-evaluated the saved points: 3 changed."));
   QCOMPARE(w.probe.dpoints()[3].meniscus, 6.07);
   w.probe.reevaluate_button()->setEnabled(true);
   w.probe.reevaluate_button()->click();
   QCOMPARE(w.probe.saved_parameters_line()->text(),
            QString("Re-evaluated the saved points: 0 changed."));
}

void AutomaticTest::undefined_density_is_missing_not_zero()
{
   AutoWindow w;
   w.show(0);
   // With a molecular weight of 0 the gradient has no slope: the density is 0/0.
   w.edit(w.probe.gradient_mw_field(), "0");
   w.probe.reevaluate_button()->click();
   for (const DataPoint& point : w.probe.dpoints())
   {
      QVERIFY(std::isnan(point.peakDensity));
      QVERIFY(std::isnan(point.peakVbar));
      QVERIFY(std::isnan(point.peakDensityError));
      QVERIFY(std::isfinite(point.peakPositionError));
   }
   const QString report = w.window.report_text();
   QVERIFY(report.contains("Peak density:\tn/a g/ml\n"));
   QVERIFY(report.contains("Peak vbar:\t\tn/a ml/g\n"));
   QVERIFY(!report.contains("Peak density:\t0 g/ml"));
   // The fields of the shown peak say the same.
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QCOMPARE(w.probe.peak_vbar_field()->text(), QString("n/a"));
}

void AutomaticTest::failed_fit_is_not_drawn_and_gives_no_peaks()
{
   // Readings every 0.05 cm: fewer readings in the column than the fit has parameters.
   AutoWindow w(0.05);
   w.show(0);
   const QString triple = w.tripleText(0);
   QVERIFY(w.probe.triple_fitted(triple));
   QVERIFY2(w.probe.fit_failure(triple).contains("fewer than the 73 fit parameters"),
            qPrintable(w.probe.fit_failure(triple)));
   QVERIFY(w.probe.dpoints().isEmpty());
   QVERIFY(w.probe.peaks(triple).isEmpty());
   QVERIFY(w.probe.peak_markers().isEmpty());
   QVERIFY(w.selector_entries().isEmpty());
   // The scans are drawn, the fit is not.
   const QwtPlotItemList curves = w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve);
   QCOMPARE(curves.size(), 2);
   for (QwtPlotItem* item : curves)
      QVERIFY(!item->title().text().endsWith("-fit"));
   QVERIFY(w.probe.view_reports_button()->isEnabled());
   const QString report = w.window.report_text();
   QVERIFY2(report.contains("Sample location:\t" + triple
                            + "\nThe band fit of this sample failed: only "),
            qPrintable(report));
   QVERIFY(report.contains("No peak was saved."));
}

void AutomaticTest::save_numbers_peaks_by_radius_under_the_given_triple()
{
   AutoWindow w;
   const QString triple = w.tripleText(1);
   QVector<PeakEstimate> estimates;
   for (int i = 0; i < 11; ++i)
      estimates << PeakEstimate{6.1 + 0.08 * i, 1e-4, 0.5, 0.02};
   w.take_fit(1, estimates);
   w.probe.save_auto(triple);

   QCOMPARE(w.probe.dpoints().size(), 11);
   for (int i = 0; i < 11; ++i)
   {
      const DataPoint& point = w.probe.dpoints()[i];
      // "Peak #10" follows "Peak #9", not "Peak #1".
      QCOMPARE(point.name, QString("Peak #%1").arg(i + 1));
      QCOMPARE(point.triple, triple);
      QCOMPARE(point.peakPosition, estimates[i].centre);
      QCOMPARE(point.peakPositionError, 1e-4);
   }
}

void AutomaticTest::triple_without_drawn_scans_is_not_fitted_or_saved()
{
   AutoWindow w;
   w.probe.speed_selector()->addItem("60000");
   w.probe.speed_selector()->setCurrentIndex(2);
   w.show(0);

   const QString triple = w.tripleText(0);
   QVERIFY(!w.probe.triple_fitted(triple));
   QVERIFY(w.probe.peaks(triple).isEmpty());
   QVERIFY(w.probe.dpoints().isEmpty());

   // With scans drawn at the next display, the triple is fitted and saved.
   w.probe.speed_selector()->setCurrentIndex(1);
   w.show(0);
   QVERIFY(w.probe.triple_fitted(triple));
   QCOMPARE(w.probe.dpoints().size(), 3);
   QCOMPARE(w.probe.dpoints()[0].speed, 50000.0);
}

void AutomaticTest::close_during_a_fit_ends_cleanly()
{
   auto* w = new AutoWindow;
   w->window.show();
   w->probe.new_triple(0);
   w->probe.new_triple(1);
   // Both fits are requested; the first runs, the second waits.
   QVERIFY(QApplication::overrideCursor());
   QVERIFY(w->probe.fit_progress_line()->text().startsWith("Band fit 1 of 2 running"));
   w->window.close();
   // Neither result is taken after the close, and the busy cursor goes when the running
   // fit has ended (a minute allows for slow sanitizer builds).
   QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 60000);
   QTest::qWait(50);
   QVERIFY(w->probe.dpoints().isEmpty());
   QVERIFY(!w->probe.triple_fitted(w->tripleText(1)));
   // A window destroyed while a fit runs waits for it.
   w->probe.reset();
   w->probe.all_data() = {};
   delete w;
   auto* running = new AutoWindow;
   running->probe.new_triple(1);
   delete running;
}

QTEST_MAIN(AutomaticTest)
#include "automatic_test.moc"
