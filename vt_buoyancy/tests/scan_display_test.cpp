// Scan display and picking: which scans are drawn and how they are titled, the red
// focused scan, the axis margins, the counter range, the field refresh after a redraw,
// and meniscus and peak picks arriving as picker signals. Also renders the window of a
// loaded run to PNG files in the build folder, so that it can be looked at.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>

#include "buoyant_density.h"
#include "run_fixture.h"
#include "vt_plot.h"
#include "vt_plot_picker.h"
#include "window_probe.h"

namespace {
// Absolute tolerance for comparing computed doubles: values such as 20 + 0.01 × 11 need not come
// out exactly as the decimal 20.11.
constexpr double kTol = 1e-9;

// One triple with one scan per entry of `speeds`: radii 6.0 … 7.2 cm in steps of 0.1,
// readings between 0.2 and 1.7, scan i taken at 100 (i + 1) s and 20 + 0.01 i °C.
VT_DataIO::RawData synthetic_triple(const QVector<double>& speeds)
{
   VT_DataIO::RawData data;
   data.description = "synthetic bands";
   // Thirteen radii, 6.0 to 7.2 cm; each scan below gets one reading per radius.
   for (int j = 0; j <= 12; ++j)
      data.xvalues << 6.0 + 0.1 * j;
   for (int i = 0; i < speeds.size(); ++i)
   {
      VT_DataIO::Scan scan;
      scan.rpm = speeds[i];
      scan.seconds = 100.0 * (i + 1);
      scan.temperature = 20.0 + 0.01 * i;
      for (int j = 0; j <= 12; ++j)
         scan.readings << 0.2 + 1.5 * ((j + i) % 13) / 12.0 * (j <= 12 - i ? 1.0 : 0.0);
      data.scanData << scan;
   }
   // Pins scan 0 to the full span 0.2 … 1.7, so the axis test can rely on those bounds whatever
   // the other scans hold.
   data.scanData[0].readings[0] = 0.2;
   data.scanData[0].readings[12] = 1.7;
   return data;
}

// Puts a triple into the window as a load would leave it, without the loader.
void show_triple(VT_BuoyancyProbe& probe, const VT_DataIO::RawData& data,
                 const QStringList& speed_texts)
{
   // Sets up the state a load leaves, without the loader: one triple, its speed texts, one set of
   // simulation parameters, and a meniscus at rest of 0.0. With that meniscus, the redraw test
   // below finds no meniscus yet.
   probe.all_data() = {data};
   probe.current_data() = data;
   probe.triples() = QStringList({"1 / A / 260"});
   probe.triple_selector()->addItems(probe.triples());
   probe.speed_selector()->addItems(speed_texts);
   probe.simparams().resize(1);
   probe.meniscus_at_rest() = {0.0};
   probe.current_triple() = 0;
}

// Curves of the plot in scan order (the number after " #"); the focused scan is drawn
// on top of the others and so comes last in the plot's own list.
QList<QwtPlotCurve*> curves(QwtPlot* plot)
{
   QList<QwtPlotCurve*> list;
   for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
      list << static_cast<QwtPlotCurve*>(item);
   // A title without "#", such as "V-Line", gives 0 from toInt and ties with scan #0. The stable
   // sort keeps such ties in the plot's own order.
   std::stable_sort(list.begin(), list.end(), [](QwtPlotCurve* a, QwtPlotCurve* b) {
      return a->title().text().section('#', -1).toInt()
             < b->title().text().section('#', -1).toInt();
   });
   return list;
}

QList<QwtPlotCurve*> vertical_lines(QwtPlot* plot)
{
   QList<QwtPlotCurve*> lines;
   for (QwtPlotCurve* curve : curves(plot))
      if (curve->title().text() == "V-Line")
         lines << curve;
   return lines;
}

void load_run(VT_BuoyancyProbe& probe, RunFolder& folder, const VT_DemoRunOptions& options,
              ModalDriver& driver)
{
   // probe.load() opens the loader as a modal dialog. The driver's timer points it at this folder
   // and run and accepts it.
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
}
}  // namespace

class ScanDisplayTest : public QObject
{
   Q_OBJECT

private slots:
   void twelve_scans_with_the_last_in_focus();
   void scans_at_other_speeds_are_skipped_but_numbered();
   void focus_zero_highlights_nothing();
   void axes_leave_a_thirtieth_of_the_range_free();
   void redraw_refreshes_the_parameter_fields();
   void rotor_at_rest_has_no_stretch_and_no_gradient();
   void meniscus_pick_stores_the_position_at_rest();
   void peak_pick_computes_the_density();
   void peak_pick_without_a_gradient_shows_no_value();
   void render_loaded_windows_to_png();
};

void ScanDisplayTest::twelve_scans_with_the_last_in_focus()
{
   // The folder is built before the window, so the settings already point into the temporary
   // folder when the window is created.
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // Twelve scans at one speed. Setting the counter to 12 focuses the last one: index 11, taken at
   // 1200 s and 20 + 0.01 × 11 = 20.11 °C.
   show_triple(probe, synthetic_triple(QVector<double>(12, 40000.0)), {"40000"});
   probe.plot_scan(1);
   probe.scan_counter()->setValue(12);

   QCOMPARE(probe.current_scan(), 12);
   QCOMPARE(probe.scan_counter()->minimum(), 1.0);
   QCOMPARE(probe.scan_counter()->maximum(), 12.0);
   const QList<QwtPlotCurve*> drawn = curves(probe.data_plot());
   QCOMPARE(drawn.size(), 12);
   for (int i = 0; i < 12; ++i)
   {
      // The seconds are 100 (i + 1), but the number after " #" is the zero-based scan index, so
      // the first curve reads "100 seconds #0".
      QCOMPARE(drawn[i]->title().text(),
               QString("Raw Data at %1 seconds #%2").arg(100 * (i + 1)).arg(i));
      QCOMPARE(drawn[i]->pen().color() == QColor(Qt::red), i == 11);
      QCOMPARE(static_cast<int>(drawn[i]->dataSize()), 13);
   }
   // The focused scan must be drawn above its neighbour, not only coloured red.
   QVERIFY(drawn[11]->z() > drawn[10]->z());
   QVERIFY(std::fabs(probe.current_point().temperature - 20.11) < kTol);
   QCOMPARE(probe.temperature_field()->text(), QString("20.11"));
   QCOMPARE(probe.current_rpm(), 40000.0);
}

void ScanDisplayTest::scans_at_other_speeds_are_skipped_but_numbered()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // Scans alternate between speeds, so 45000 rpm, selected next, owns only scans 1 and 3. The
   // counter then ranges over 2 drawn scans, not 5.
   show_triple(probe, synthetic_triple({40000.0, 45000.0, 40000.0, 45000.0, 40000.0}),
               {"40000", "45000"});
   probe.speed_selector()->setCurrentIndex(1);
   probe.plot_scan(1);
   probe.scan_counter()->setValue(2);

   const QList<QwtPlotCurve*> drawn = curves(probe.data_plot());
   QCOMPARE(drawn.size(), 2);
   QVERIFY(drawn[0]->title().text().endsWith(" #1"));
   QVERIFY(drawn[1]->title().text().endsWith(" #3"));
   QCOMPARE(probe.scan_counter()->maximum(), 2.0);
   QCOMPARE(probe.current_rpm(), 45000.0);
   // The focus counts the drawn scans: 2 designates the second one drawn, scan #3.
   QVERIFY(drawn[0]->pen().color() != QColor(Qt::red));
   QVERIFY(drawn[1]->pen().color() == QColor(Qt::red));
   QVERIFY(std::fabs(probe.current_point().temperature - 20.03) < kTol);
}

void ScanDisplayTest::focus_zero_highlights_nothing()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   show_triple(probe, synthetic_triple(QVector<double>(3, 40000.0)), {"40000"});
   probe.plot_scan(1);
   // A sentinel temperature. Focus 0 selects no scan, so the redraw must leave the current point
   // as it was.
   probe.current_point().temperature = -5.0;
   probe.plot_scan(0);
   for (QwtPlotCurve* curve : curves(probe.data_plot()))
      QVERIFY(curve->pen().color() != QColor(Qt::red));
   QCOMPARE(probe.current_point().temperature, -5.0);
}

void ScanDisplayTest::axes_leave_a_thirtieth_of_the_range_free()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   show_triple(probe, synthetic_triple(QVector<double>(4, 40000.0)), {"40000"});
   probe.plot_scan(1);
   const QwtScaleDiv& values = probe.data_plot()->axisScaleDiv(QwtPlot::yLeft);
   const QwtScaleDiv& radii = probe.data_plot()->axisScaleDiv(QwtPlot::xBottom);
   // The readings span 0.2 … 1.7 and the radii 6.0 … 7.2. A thirtieth of each range (0.05 and
   // 0.04) is left free at both ends, giving 0.15 … 1.75 and 5.96 … 7.24.
   QVERIFY(std::fabs(values.lowerBound() - 0.15) < kTol);
   QVERIFY(std::fabs(values.upperBound() - 1.75) < kTol);
   QVERIFY(std::fabs(radii.lowerBound() - 5.96) < kTol);
   QVERIFY(std::fabs(radii.upperBound() - 7.24) < kTol);

   // A speed without scans draws nothing, and the axes keep their scales.
   probe.speed_selector()->addItem("60000");
   probe.speed_selector()->setCurrentIndex(1);
   probe.plot_scan(1);
   QVERIFY(curves(probe.data_plot()).isEmpty());
   QVERIFY(std::fabs(probe.data_plot()->axisScaleDiv(QwtPlot::yLeft).upperBound() - 1.75)
           < kTol);
}

void ScanDisplayTest::redraw_refreshes_the_parameter_fields()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   show_triple(probe, synthetic_triple(QVector<double>(2, 40000.0)), {"40000"});
   probe.simparams()[0].bottom_position = 7.2;
   probe.simparams()[0].rotorcoeffs[0] = 1.5e-7;
   probe.simparams()[0].rotorcoeffs[1] = 2.4e-12;
   probe.plot_scan(1);

   // The stretch is c0 · rpm + c1 · rpm². Here 1.5e-7 × 40000 = 0.006 and 2.4e-12 × 1.6e9 =
   // 0.00384, giving 0.00984 and a bottom at speed of 7.2 + 0.00984 = 7.20984.
   const double stretch = 1.5e-7 * 40000.0 + 2.4e-12 * 40000.0 * 40000.0;
   QVERIFY(std::fabs(probe.current_stretch() - stretch) < kTol);
   QCOMPARE(probe.stretch_field()->text(), QString("0.00984"));
   QCOMPARE(probe.bottom_field()->text(), QString("7.2"));
   QCOMPARE(probe.bottom_calc_field()->text(), QString("7.20984"));
   QVERIFY(std::fabs(probe.current_point().bottom - (7.2 + stretch)) < kTol);
   // No meniscus yet: the next pick must be the meniscus.
   QCOMPARE(probe.meniscus_field()->text(), QString("0.0"));
   QVERIFY(probe.meniscus_radio()->isChecked());
   QVERIFY(!probe.meniscus_radio()->isEnabled() && !probe.peak_radio()->isEnabled());
   // No peak yet.
   QCOMPARE(probe.peak_density_field()->text(), QString("0"));
   QVERIFY(!probe.save_button()->isEnabled());

   // With a meniscus at rest the field shows it moved by the stretch.
   probe.meniscus_at_rest()[0] = 6.0;
   probe.plot_scan(1);
   QCOMPARE(probe.meniscus_field()->text(), number_text(6.0 + stretch));
   QVERIFY(std::fabs(probe.current_point().meniscus - (6.0 + stretch)) < kTol);
}

void ScanDisplayTest::rotor_at_rest_has_no_stretch_and_no_gradient()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // Speed 0 makes the stretch 0, so the bottom at speed equals the bottom at rest.
   show_triple(probe, synthetic_triple(QVector<double>(2, 0.0)), {"0"});
   probe.simparams()[0].bottom_position = 7.2;
   probe.meniscus_at_rest()[0] = 6.0;
   // A peak position is set before the redraw. At rest no density is computed even with a peak, so
   // both fields show n/a and saving stays disabled.
   probe.current_point().peakPosition = 6.5;
   probe.plot_scan(1);

   QCOMPARE(curves(probe.data_plot()).size(), 2);
   QCOMPARE(probe.stretch_field()->text(), QString("0"));
   QCOMPARE(probe.bottom_calc_field()->text(), probe.bottom_field()->text());
   QCOMPARE(probe.meniscus_field()->text(), QString("6"));
   QCOMPARE(probe.peak_density_field()->text(), QString("n/a"));
   QCOMPARE(probe.peak_vbar_field()->text(), QString("n/a"));
   QVERIFY(!probe.save_button()->isEnabled());
}

void ScanDisplayTest::meniscus_pick_stores_the_position_at_rest()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("pick_run");
   // make_run returns an empty directory when the generator fails, which would make the load below
   // meaningless.
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   load_run(probe, folder, options, driver);
   // Loading a well-formed run must show no message box at all.
   QCOMPARE(driver.titles(), QStringList());

   // A stretch of 0.03 cm at 40 000 rpm.
   probe.simparams()[0].rotorcoeffs[0] = 0.0;
   // c1 = 0.03 / 40000² makes the stretch at 40000 rpm exactly 0.03 cm. A pick at 6.05 is then
   // stored as 6.05 − 0.03 = 6.02 at rest for triple 0, while triple 1 keeps 0.0.
   probe.simparams()[0].rotorcoeffs[1] = 0.03 / (40000.0 * 40000.0);
   // Zoom is switched on first, to show that a pick switches it off.
   probe.plot_frame()->zoom_button()->setChecked(true);
   // Emits the picker's signal directly, as a mouse release would. With the meniscus radio
   // checked, its x value becomes the meniscus.
   emit probe.picker()->cMouseUp(QPointF(6.05, 0.4));

   QCOMPARE(probe.meniscus_field()->text(), QString("6.05"));
   QVERIFY(std::fabs(probe.meniscus_at_rest()[0] - 6.02) < kTol);
   QCOMPARE(probe.meniscus_at_rest()[1], 0.0);
   QCOMPARE(probe.current_point().meniscus, 6.05);
   QVERIFY(probe.meniscus_radio()->isEnabled() && probe.peak_radio()->isEnabled());
   QVERIFY(!probe.plot_frame()->zoom_button()->isChecked());
   QVERIFY(!probe.write_button()->isEnabled());

   // The pick stays marked by one white line at the picked radius.
   const QList<QwtPlotCurve*> lines = vertical_lines(probe.data_plot());
   QCOMPARE(lines.size(), 1);
   QCOMPARE(lines[0]->sample(0).x(), 6.05);
   QCOMPARE(lines[0]->sample(1).x(), 6.05);
   QCOMPARE(lines[0]->pen().color(), QColor(Qt::white));
   QCOMPARE(lines[0]->pen().widthF(), 2.0);
   const QwtScaleDiv& values = probe.data_plot()->axisScaleDiv(QwtPlot::yLeft);
   // The mark spans the plot height less the same thirtieth left free on the axes, at top and
   // bottom.
   const double inset = (values.upperBound() - values.lowerBound()) / 30.0;
   QVERIFY(std::fabs(lines[0]->sample(0).y() - (values.upperBound() - inset)) < kTol);
   QVERIFY(std::fabs(lines[0]->sample(1).y() - (values.lowerBound() + inset)) < kTol);

   // The next redraw clears the mark.
   probe.plot_scan(1);
   QVERIFY(vertical_lines(probe.data_plot()).isEmpty());
   QCOMPARE(probe.meniscus_field()->text(), QString("6.05"));
}

void ScanDisplayTest::peak_pick_computes_the_density()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("peak_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   load_run(probe, folder, options, driver);

   // The first pick sets the meniscus, which enables the peak radio. After switching to it, the
   // second pick sets the peak.
   emit probe.picker()->cMouseUp(QPointF(6.05, 0.4));
   probe.peak_radio()->setChecked(true);
   emit probe.picker()->cMouseUp(QPointF(6.5, 0.4));

   // Rebuilds the conditions for triple 0 at the first scan's temperature and 6.5 cm. The window's
   // text can equal number_text(density) only if every input here matches the one the window uses.
   GradientConditions c;
   c.rpm = 40000.0;
   c.temperature = probe.all_data()[0].scanData[0].temperature;
   c.meniscus = 6.05;
   // The bottom at speed is the rest position plus the stretch at 40000 rpm.
   c.bottom = probe.simparams()[0].bottom_position + probe.simparams()[0].stretch(40000.0);
   c.buffer_density = 0.998234;
   c.loading_density = 1.2294;
   c.gradient_mw = 821.0;
   c.gradient_vbar = 0.4831;
   const double density = equilibrium_density(c, 6.5);
   // A plausibility check: the peak's density must lie between the buffer and loading densities.
   QVERIFY(density > c.buffer_density && density < c.loading_density);

   QCOMPARE(probe.current_point().peakPosition, 6.5);
   QCOMPARE(probe.peak_position_field()->text(), QString("6.5"));
   QCOMPARE(probe.peak_density_field()->text(), number_text(density));
   QCOMPARE(probe.peak_vbar_field()->text(), number_text(1.0 / density));
   QVERIFY(probe.save_button()->isEnabled());
   QVERIFY(probe.write_button()->isEnabled());
   // The meniscus stays; only the latest pick is marked.
   QCOMPARE(probe.meniscus_field()->text(), QString("6.05"));
   const QList<QwtPlotCurve*> lines = vertical_lines(probe.data_plot());
   QCOMPARE(lines.size(), 1);
   QCOMPARE(lines[0]->sample(0).x(), 6.5);
}

void ScanDisplayTest::peak_pick_without_a_gradient_shows_no_value()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("flat_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   load_run(probe, folder, options, driver);

   emit probe.picker()->cMouseUp(QPointF(6.05, 0.4));
   // setText does not emit editingFinished, so it is emitted by hand. A molecular weight of 0
   // leaves no usable gradient.
   probe.gradient_mw_field()->setText("0");
   emit probe.gradient_mw_field()->editingFinished();
   probe.peak_radio()->setChecked(true);
   emit probe.picker()->cMouseUp(QPointF(6.5, 0.4));

   QCOMPARE(probe.peak_density_field()->text(), QString("n/a"));
   QCOMPARE(probe.peak_vbar_field()->text(), QString("n/a"));
   QCOMPARE(probe.peak_position_field()->text(), QString("6.5"));
   QVERIFY(!probe.save_button()->isEnabled());
   // Writing only needs a peak position, but saving needs a density, so the two buttons differ
   // here.
   QVERIFY(probe.write_button()->isEnabled());

   // A usable molecular weight brings the value back at the next redraw.
   probe.gradient_mw_field()->setText("821");
   emit probe.gradient_mw_field()->editingFinished();
   probe.plot_scan(1);
   QVERIFY(probe.peak_density_field()->text().toDouble() > 1.0);
   QVERIFY(probe.save_button()->isEnabled());
}

void ScanDisplayTest::render_loaded_windows_to_png()
{
   // Pictures go to VT_TEST_BUILD_DIR when it is set, otherwise to the current directory.
   const QString build_dir = qEnvironmentVariable("VT_TEST_BUILD_DIR", QDir::currentPath());
   RunFolder folder;
   // Default options, a larger run than small_run, so the picture looks like a real one.
   VT_DemoRunOptions options;
   options.run_id = "render_run";
   QVERIFY(!folder.make_run(options).isEmpty());

   {
      VT_Buoyancy window;
      VT_BuoyancyProbe probe{window};
      ModalDriver driver;
      load_run(probe, folder, options, driver);
      window.resize(1400, 860);
      window.show();
      // Focuses the second scan, then picks a meniscus and a peak, so the picture shows a
      // filled-in window.
      probe.scan_counter()->setValue(2);
      emit probe.picker()->cMouseUp(QPointF(6.045, 0.4));
      probe.peak_radio()->setChecked(true);
      emit probe.picker()->cMouseUp(QPointF(6.63, 0.4));
      // Waits until the window is exposed, so the grab captures laid-out, painted widgets.
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      const QString file = build_dir + "/vt_buoyancy_manual_window.png";
      QVERIFY(window.grab().save(file));
      qInfo().noquote() << "window rendered to" << file;
   }
   {
      // The "AUTO" window fits by itself. wait_for_fits runs before showing, so the picture
      // includes the fitted curves and the peaks found.
      VT_Buoyancy window("AUTO");
      VT_BuoyancyProbe probe{window};
      ModalDriver driver;
      load_run(probe, folder, options, driver);
      // The picture shows the fitted curves and the peaks found.
      window.wait_for_fits();
      window.resize(1400, 860);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      const QString file = build_dir + "/vt_buoyancy_auto_window.png";
      QVERIFY(window.grab().save(file));
      qInfo().noquote() << "window rendered to" << file;
   }
}

// QTEST_MAIN creates the application and runs the private slots in declaration order. The included
// moc file provides the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(ScanDisplayTest)
#include "scan_display_test.moc"
