// Construction of the manual and the automatic window: titles, hidden and disabled
// controls, initial field texts, the investigator text, the slot list, and that every
// string connection made while building the window really connected.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include "run_fixture.h"
#include "window_probe.h"

namespace {
// Gives the first push button whose text matches exactly, or null. The texts the callers pass are
// the untranslated English ones, and callers dereference the result without checking.
QPushButton* button_labelled(QWidget& window, const QString& text)
{
   for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text() == text)
         return button;
   return nullptr;
}
}  // namespace

class WindowTest : public QObject
{
   Q_OBJECT

private slots:
   void window_titles_and_modes_data();
   void window_titles_and_modes();
   void manual_only_controls_data();
   void manual_only_controls();
   void constructed_window_is_empty_and_waits_for_a_load_data();
   void constructed_window_is_empty_and_waits_for_a_load();
   void fields_start_with_the_default_parameters();
   void investigator_text_and_permission_data();
   void investigator_text_and_permission();
   void slots_are_listed_in_their_fixed_order();
   void every_string_connection_connects();
   void meniscus_edit_before_a_load_is_ignored();
};

void WindowTest::window_titles_and_modes_data()
{
   QTest::addColumn<bool>("manual");
   QTest::addColumn<QString>("mode");
   QTest::addColumn<QString>("title");
   QTest::addColumn<bool>("auto_mode");
   // The mode text decides the title and auto_mode: the lower-case "auto" row expects the same
   // "[AUTO]" title and auto_mode as "AUTO".
   QTest::newRow("manual") << true << "" << "Buoyancy Equilibrium Data Analysis" << false;
   QTest::newRow("AUTO") << false << "AUTO"
                         << "[AUTO] Buoyancy Equilibrium Data Analysis" << true;
   QTest::newRow("other mode text") << false << "auto"
                                    << "[AUTO] Buoyancy Equilibrium Data Analysis" << true;
}

void WindowTest::window_titles_and_modes()
{
   QFETCH(bool, manual);
   QFETCH(QString, mode);
   QFETCH(QString, title);
   QFETCH(bool, auto_mode);
   RunFolder folder;
   // Both branches are prvalues of the same type, so the window is initialised in place without
   // any copy or move, as C++17 requires.
   VT_Buoyancy window = manual ? VT_Buoyancy() : VT_Buoyancy(mode);
   VT_BuoyancyProbe probe{window};
   QCOMPARE(window.windowTitle(), title);
   QCOMPARE(probe.auto_mode(), auto_mode);
   // The peak selector and the report button exist only in automatic mode; the manual window
   // leaves both pointers null.
   QCOMPARE(probe.peak_selector() != nullptr, auto_mode);
   QCOMPARE(probe.view_reports_button() != nullptr, auto_mode);
}

void WindowTest::manual_only_controls_data()
{
   QTest::addColumn<bool>("manual");
   QTest::addColumn<QString>("mode");
   QTest::addColumn<bool>("hidden");
   QTest::newRow("manual window") << true << "" << false;
   QTest::newRow("AUTO") << false << "AUTO" << true;
   // "Auto" expects these controls to stay shown, whereas "AUTO" hides them.
   QTest::newRow("mode text other than AUTO") << false << "Auto" << false;
}

void WindowTest::manual_only_controls()
{
   QFETCH(bool, manual);
   QFETCH(QString, mode);
   QFETCH(bool, hidden);
   RunFolder folder;
   VT_Buoyancy window = manual ? VT_Buoyancy() : VT_Buoyancy(mode);
   VT_BuoyancyProbe probe{window};
   // The window is shown so that isVisible and the mapped positions checked below are meaningful.
   window.show();
   const QList<QWidget*> manual_only = {probe.meniscus_radio(), probe.peak_radio(),
                                        probe.peak_name_field(), probe.save_button(),
                                        probe.write_button()};
   for (QWidget* control : manual_only)
   {
      QCOMPARE(control->isHidden(), hidden);
      QCOMPARE(control->parentWidget(), static_cast<QWidget*>(&window));
      // A control that is shown lies in the window's control grid, below the dataset
      // info row, not loose on top of it.
      if (!hidden)
         QVERIFY(control->isVisible()
                 && control->mapTo(&window, QPoint(0, 0)).y()
                          > probe.info_field()->geometry().bottom());
   }
   QCOMPARE(probe.meniscus_radio()->text(), QString("Select meniscus"));
   QCOMPARE(probe.peak_radio()->text(), QString("Select peak position"));
}

void WindowTest::constructed_window_is_empty_and_waits_for_a_load_data()
{
   QTest::addColumn<bool>("manual");
   QTest::newRow("manual") << true;
   QTest::newRow("automatic") << false;
}

void WindowTest::constructed_window_is_empty_and_waits_for_a_load()
{
   QFETCH(bool, manual);
   RunFolder folder;
   VT_Buoyancy window = manual ? VT_Buoyancy() : VT_Buoyancy("AUTO");
   VT_BuoyancyProbe probe{window};

   QVERIFY(!probe.details_button()->isEnabled());
   QVERIFY(!probe.save_button()->isEnabled());
   QVERIFY(!probe.write_button()->isEnabled());
   if (!manual)
      QVERIFY(!probe.view_reports_button()->isEnabled());
   QVERIFY(button_labelled(window, "Load Data")->isEnabled());
   QVERIFY(button_labelled(window, "Reset")->isEnabled());
   QVERIFY(button_labelled(window, "Help")->isEnabled());
   QVERIFY(button_labelled(window, "Close")->isEnabled());

   QVERIFY(probe.meniscus_radio()->isChecked());
   // The meniscus radio starts checked but disabled; both radios stay disabled until a load.
   QVERIFY(!probe.meniscus_radio()->isEnabled());
   QVERIFY(!probe.peak_radio()->isChecked());
   QVERIFY(!probe.peak_radio()->isEnabled());

   // The counter's range is 0 to 0 while current_scan already holds 1.
   QCOMPARE(probe.scan_counter()->value(), 0.0);
   QCOMPARE(probe.scan_counter()->minimum(), 0.0);
   QCOMPARE(probe.scan_counter()->maximum(), 0.0);
   QCOMPARE(probe.current_scan(), 1);
   QCOMPARE(probe.current_rpm(), 0.0);

   QwtPlot* plot = probe.data_plot();
   // The empty plot starts with fixed axes: 5.7 to 7.3 cm of radius and 0 to 1.5 absorbance.
   QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 5.7);
   QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 7.3);
   QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 0.0);
   QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.5);
   QCOMPARE(plot->title().text(), QString("Absorbance Data"));
   QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString("Radius (in cm)"));
   QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), QString("Absorbance"));
   QVERIFY(plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
   // Exactly one grid item: building the window must not add more than one.
   QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
   QVERIFY(plot->minimumSize().width() >= 600 && plot->minimumSize().height() >= 400);

   // Resetting again keeps one grid and the empty state.
   probe.reset();
   // Calling reset again must not add a second grid.
   QCOMPARE(plot->itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
   QCOMPARE(probe.scan_counter()->maximum(), 0.0);
}

void WindowTest::fields_start_with_the_default_parameters()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // Each field paired with its expected starting text. The formats differ by field: "0.0" for
   // meniscus and stretch, "0" for the others.
   const QList<QPair<QLineEdit*, QString>> fields = {
      {probe.info_field(), ""},
      {probe.meniscus_field(), "0.0"},
      {probe.stretch_field(), "0.0"},
      {probe.bottom_field(), "0"},
      {probe.bottom_calc_field(), "0"},
      {probe.loading_density_field(), "1.2294"},
      {probe.buffer_density_field(), "0.998234"},
      {probe.gradient_vbar_field(), "0.4831"},
      {probe.gradient_mw_field(), "821"},
      {probe.temperature_field(), "0"},
      {probe.peak_name_field(), ""},
      {probe.peak_position_field(), "0"},
      {probe.peak_density_field(), "0"},
      {probe.peak_vbar_field(), "0"},
   };
   for (const auto& field : fields)
      QCOMPARE(field.first->text(), field.second);
   QVERIFY(probe.info_field()->isReadOnly());
   QVERIFY(probe.investigator_field()->isReadOnly());
   QVERIFY(!probe.meniscus_field()->isReadOnly());

   // The current data point holds the same defaults as numbers.
   const DataPoint& point = probe.current_point();
   QCOMPARE(point.bufferDensity, 0.998234);
   QCOMPARE(point.gradientMW, 821.0);
   QCOMPARE(point.dens_0, 1.2294);
   QCOMPARE(point.gradientVbar, 0.4831);
   QCOMPARE(point.peakPosition, 0.0);
   QVERIFY(point.name.isEmpty() && point.description.isEmpty() && point.dataset.isEmpty());
}

void WindowTest::investigator_text_and_permission_data()
{
   QTest::addColumn<int>("id");
   QTest::addColumn<int>("level");
   QTest::addColumn<QString>("text");
   QTest::addColumn<bool>("may_select");
   // Id 0 shows the bare name, while a positive id is shown as "id: name". Level 0 disables the
   // investigator button whatever the id.
   QTest::newRow("no investigator") << 0 << 1 << "Ada Example" << true;
   QTest::newRow("investigator 12") << 12 << 3 << "12: Ada Example" << true;
   QTest::newRow("level 0") << 12 << 0 << "12: Ada Example" << false;
}

void WindowTest::investigator_text_and_permission()
{
   QFETCH(int, id);
   QFETCH(int, level);
   QFETCH(QString, text);
   QFETCH(bool, may_select);
   RunFolder folder;
   // The settings are set before the window is built, because the expected field text and button
   // state are read right after construction.
   VT_Settings::set_vt_inv_ID(id);
   VT_Settings::set_vt_inv_name("Ada Example");
   VT_Settings::set_vt_inv_level(level);
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   QCOMPARE(probe.investigator_field()->text(), text);
   QCOMPARE(button_labelled(window, "Select Investigator")->isEnabled(), may_select);
}

void WindowTest::slots_are_listed_in_their_fixed_order()
{
   const QStringList expected = {
      "calc_stretch()", "draw_vline(double)", "mouse(QwtDoublePoint)", "sel_investigator()",
      "update_disk_db(bool)", "load()", "details()", "new_triple(int)", "new_peak(int)",
      "plot_scan(double)", "write()", "write_auto()", "save()", "save_auto(QString)",
      "reset()", "calc_points()", "calc_points_auto(QString)",
      "process_yfit(QVector<QVector<double> >&,QVector<QVector<double> >&)",
      "new_rpmval(int)", "update_fields()", "update_speedData()", "update_dens_0()",
      "update_bufferDensity()", "update_bottom()", "update_bottom_calc()", "update_vbar()",
      "update_MW()", "update_peakName()", "update_meniscus()", "help()"};
   const QMetaObject& meta = VT_Buoyancy::staticMetaObject;
   QStringList actual;
   // methodOffset skips the inherited methods, so only the window's own are listed. Each one must
   // be a private slot, so any signal or public slot fails the test.
   for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
   {
      const QMetaMethod method = meta.method(i);
      QCOMPARE(method.methodType(), QMetaMethod::Slot);
      QCOMPARE(method.access(), QMetaMethod::Private);
      // Signatures come out normalised, hence the space in "QVector<QVector<double> >&" in the
      // expected list.
      actual << QString::fromLatin1(method.methodSignature());
   }
   QCOMPARE(actual, expected);
   QCOMPARE(QString(meta.method(meta.indexOfSlot("calc_stretch()")).typeName()),
            QString("double"));
}

void WindowTest::every_string_connection_connects()
{
   RunFolder folder;
   // The watch starts before any window is built. The inner scope destroys both windows, after the
   // reset, before the recorded failures are read.
   ConnectionWatch watch;
   {
      VT_Buoyancy manual;
      VT_Buoyancy automatic("AUTO");
      VT_BuoyancyProbe probe{automatic};
      probe.reset();
   }
   QCOMPARE(ConnectionWatch::failures(), QStringList());
}

void WindowTest::meniscus_edit_before_a_load_is_ignored()
{
   RunFolder folder;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   probe.meniscus_field()->setText("6.1");
   emit probe.meniscus_field()->editingFinished();
   // Before a load there is no meniscus at rest to change, so the edit leaves the list empty.
   QVERIFY(probe.meniscus_at_rest().isEmpty());
   // Another field edit still reaches the data point.
   probe.gradient_mw_field()->setText("168.36");
   emit probe.gradient_mw_field()->editingFinished();
   QCOMPARE(probe.current_point().gradientMW, 168.36);
   probe.buffer_density_field()->setText("not a number");
   emit probe.buffer_density_field()->editingFinished();
   // A text that is not a number keeps the previous value (0.998234) and sets the field's
   // input_problem property to a non-empty text.
   QCOMPARE(probe.current_point().bufferDensity, 0.998234);
   QVERIFY(!probe.buffer_density_field()->property("input_problem").toString().isEmpty());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
