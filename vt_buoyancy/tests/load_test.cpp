// Loading generated runs through the loader dialog, driven as a user would: what a
// complete load shows, each warning and where it stops the load, speed and triple
// changes, reset and a cancelled load, and the automatic window's walk through triples.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include "buoyant_density.h"
#include "run_fixture.h"
#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_disk_db_controls.h"
#include "vt_plot_picker.h"
#include "window_probe.h"

namespace {
// Lists a combo box's entry texts in index order, so a whole selector can be compared with one
// expected list.
QStringList items(QComboBox* box)
{
   QStringList list;
   for (int i = 0; i < box->count(); ++i)
      list << box->itemText(i);
   return list;
}

// Curves of the plot in scan order (the number after " #"); the focused scan is drawn
// on top of the others and so comes last in the plot's own list.
QList<QwtPlotCurve*> scan_curves(QwtPlot* plot)
{
   QList<QwtPlotCurve*> list;
   for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
      list << static_cast<QwtPlotCurve*>(item);
   // section('#', -1) takes the text after the last '#', so "Raw Data at 100 seconds #2" gives 2;
   // a title with no '#' or no number after it gives 0, and stable_sort keeps such ties in plot
   // order.
   std::stable_sort(list.begin(), list.end(), [](QwtPlotCurve* a, QwtPlotCurve* b) {
      return a->title().text().section('#', -1).toInt()
             < b->title().text().section('#', -1).toInt();
   });
   return list;
}

// Titles follow the same scan order as scan_curves, so index 0 is the scan numbered 0, whichever
// curve the plot draws last.
QStringList curve_titles(QwtPlot* plot)
{
   QStringList titles;
   for (QwtPlotCurve* curve : scan_curves(plot))
      titles << curve->title().text();
   return titles;
}

// The expected start of the message box text for a temperature drift above tolerance; the test
// compares it as a prefix of the text shown.
const char* const kTemperatureText =
      "The temperature in this run varied over the course\n"
      "of the run to a larger extent than allowed by the\n"
      "current threshold (0.5 \u00b0C. The accuracy of experimental\n"
      "results may be affected significantly.";
}  // namespace

// Each private slot is a QtTest case; a slot with a _data partner runs once per row that partner
// adds and reads the row through QFETCH.
class LoadTest : public QObject
{
   Q_OBJECT

private slots:
   void complete_load_shows_the_run_data();
   void complete_load_shows_the_run();
   void warnings_and_where_they_stop_the_load_data();
   void warnings_and_where_they_stop_the_load();
   void speed_change_moves_the_meniscus_with_the_stretch();
   void triple_change_shows_the_other_triple();
   void reset_after_a_load_keeps_only_the_triple_entries();
   void cancelled_load_after_a_load_keeps_the_run_and_its_points();
   void automatic_window_walks_through_every_triple();
   void load_from_the_database();
   void second_load_rebuilds_the_speed_steps();
   void source_follows_the_loader_choice();
   void run_details_and_investigator_dialogs_open_and_close();
};

// One row per data type the generated run can carry; the RA and RI rows expect the same titles for
// the plot and its value axis.
void LoadTest::complete_load_shows_the_run_data()
{
   QTest::addColumn<QString>("type");
   QTest::addColumn<QString>("plot_title");
   QTest::addColumn<QString>("value_title");
   QTest::newRow("absorbance RA") << "RA" << "Absorbance Data" << "Absorbance";
   QTest::newRow("intensity RI") << "RI" << "Absorbance Data" << "Absorbance";
   QTest::newRow("fluorescence") << "FI" << "Fluorescence Data" << "Fluorescence Intensity";
   QTest::newRow("interference") << "IP" << "Interference Data" << "Fringes";
}

void LoadTest::complete_load_shows_the_run()
{
   QFETCH(QString, type);
   QFETCH(QString, plot_title);
   QFETCH(QString, value_title);
   // RunFolder holds the generated run on disk for the test's lifetime; make_run returns the run's
   // directory, which is empty when generation failed.
   RunFolder folder;
   VT_DemoRunOptions options = small_run("run_" + type);
   options.data_type = type;
   QVERIFY(!folder.make_run(options).isEmpty());

   // Created before the window, so the connections made while the window is built and loaded are
   // watched; failures() is checked after the load.
   ConnectionWatch watch;
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // The driver answers the dialogs the load opens, so the folder and run id must be set before
   // load() is called.
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();

   // problems lists what the driver could not do as told, and titles() the message boxes shown;
   // both empty means the load went through without a question or warning.
   QCOMPARE(driver.problems, QStringList());
   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(ConnectionWatch::failures(), QStringList());

   QCOMPARE(probe.run_id(), options.run_id);
   QCOMPARE(probe.data_type(), type);
   QVERIFY(probe.buoyancy_data());
   QCOMPARE(probe.triples().size(), 2);
   // The selector lists the run's two triples in the order triples() reports them, and the first
   // one is selected.
   QCOMPARE(items(probe.triple_selector()), probe.triples());
   QCOMPARE(probe.triple_selector()->currentIndex(), 0);
   QCOMPARE(items(probe.speed_selector()), QStringList({"40000", "50000"}));
   // Each speed step array has two entries, and the counts sum to the four steps that
   // speed_steps() holds.
   QCOMPARE(probe.speed_step_first(), QVector<int>({0, 2}));
   QCOMPARE(probe.speed_step_count(), QVector<int>({2, 2}));
   QCOMPARE(probe.speed_steps().size(), 4);
   QCOMPARE(probe.speed_steps()[1].first_scan, 4);
   QCOMPARE(probe.speed_steps()[1].speed, 50000.0);
   // No meniscus at rest is known yet for either triple, so both start at 0.
   QCOMPARE(probe.meniscus_at_rest(), QVector<double>({0.0, 0.0}));
   QCOMPARE(probe.simparams().size(), 2);

   // The info line joins the run id and the first triple's description with ": ".
   const QString description = probe.all_data()[0].description;
   QCOMPARE(probe.info_field()->text(), options.run_id + ": " + description);
   QCOMPARE(probe.current_point().description, description);
   QCOMPARE(probe.current_point().dataset, options.run_id);

   QwtPlot* plot = probe.data_plot();
   QCOMPARE(plot->title().text(), plot_title);
   QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), value_title);
   QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString("Radius (in cm)"));
   const QStringList titles = curve_titles(plot);
   // Three scans per speed step: curves #0 to #2, with the scan counter running from 1 to 3 over
   // them.
   QCOMPARE(titles.size(), 3);
   QVERIFY(titles[0].startsWith("Raw Data at ") && titles[0].endsWith(" seconds #0"));
   QVERIFY(titles[2].endsWith(" #2"));
   QCOMPARE(probe.scan_counter()->minimum(), 1.0);
   QCOMPARE(probe.scan_counter()->maximum(), 3.0);
   // The first listed speed, 40000 rpm, is the one shown after the load.
   QCOMPARE(probe.current_rpm(), 40000.0);

   QVERIFY(probe.details_button()->isEnabled());
   // 7.2 is the cell bottom at rest that the generated run carries, the same value the rewritten
   // descriptions below keep.
   QCOMPARE(probe.bottom_field()->text(), QString("7.2"));
   QCOMPARE(probe.meniscus_field()->text(), QString("0.0"));
   // Meniscus picking is the selected mode, but its radio cannot be switched by the user at this
   // point.
   QVERIFY(probe.meniscus_radio()->isChecked() && !probe.meniscus_radio()->isEnabled());
}

void LoadTest::warnings_and_where_they_stop_the_load_data()
{
   // case_name picks how the run is spoiled below; titles are the expected message boxes in order,
   // text is the start of the first one's text, and completes says whether the run ends up shown.
   QTest::addColumn<QString>("case_name");
   QTest::addColumn<QStringList>("titles");
   QTest::addColumn<QString>("text");
   QTest::addColumn<bool>("completes");
   QTest::newRow("no files")
         << "no files" << QStringList({"No Files Found"})
         << "There were no files of the form *.auc\nfound in the specified directory."
         << false;
   QTest::newRow("wrong type")
         << "wrong type" << QStringList({"Wrong Type of Data"})
         << "This analysis program requires data of type \"Buoyancy\".\n"
            "Please load a different dataset with the correct type."
         << false;
   // A description that names no experiment type is refused with the same words as a wrong type.
   QTest::newRow("no experiment element on disk")
         << "no description" << QStringList({"Wrong Type of Data"})
         << "This analysis program requires data of type \"Buoyancy\".\n"
            "Please load a different dataset with the correct type."
         << false;
   // From disk the description is the only source of the type: what is wrong with it
   // is said, with the reader's message (checked below).
   QTest::newRow("description missing")
         << "missing description" << QStringList({"Run Description Missing"})
         << "The run description of this run is missing or cannot be opened:\n" << false;
   QTest::newRow("description malformed")
         << "malformed description" << QStringList({"Run Description Malformed"})
         << "The run description of this run is not well-formed XML:\n" << false;
   // The type is matched without regard to case, so no message is shown.
   QTest::newRow("lower-case type") << "lower case" << QStringList() << "" << true;
   QTest::newRow("temperature above tolerance")
         << "warm" << QStringList({"Temperature Problem"}) << kTemperatureText << true;
   // A spread equal to the tolerance counts as within it; the test body sets the tolerance to the
   // run's own spread.
   QTest::newRow("temperature spread at tolerance")
         << "at tolerance" << QStringList() << "" << true;
   // More text must follow this fixed start; the test checks that by length.
   QTest::newRow("database cannot be opened")
         << "no database" << QStringList({"Connection Problem"})
         << "Could not connect to database \n" << false;
}

void LoadTest::warnings_and_where_they_stop_the_load()
{
   QFETCH(QString, case_name);
   QFETCH(QStringList, titles);
   QFETCH(QString, text);
   QFETCH(bool, completes);
   RunFolder folder;
   VT_DemoRunOptions options = small_run("warning_run");
   // Only these cases change the generated run itself; the others spoil its files, or set the
   // driver, after generation.
   if (case_name == "wrong type")
      options.experiment_type = "Velocity";
   if (case_name == "lower case")
      options.experiment_type = "buoyancy";
   if (case_name == "warm")
      options.temperature_drift = 2.0;
   const QString run_directory = folder.make_run(options);
   QVERIFY(!run_directory.isEmpty());

   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   // The driver accepts the loader without choosing a run, so no *.auc files reach the window.
   if (case_name == "no files")
      driver.loader_action = ModalDriver::AcceptNothing;
   // Both cases rewrite the description in the same way; the no-database case also adds the
   // database switch below.
   if (case_name == "no description" || case_name == "no database")
   {
      // The description keeps its cell facts but names no experiment.
      QFile description(run_directory + "/warning_run.RA.xml");
      // Truncate, so nothing of the generated description is left after the short text.
      QVERIFY(description.open(QIODevice::WriteOnly | QIODevice::Truncate));
      description.write("<run id=\"warning_run\" version=\"1\">\n"
                        "  <cell number=\"1\" bottom_at_rest=\"7.2\"/>\n</run>\n");
      description.close();
   }
   if (case_name == "missing description")
      QVERIFY(QFile::remove(run_directory + "/warning_run.RA.xml"));
   if (case_name == "malformed description")
   {
      QFile description(run_directory + "/warning_run.RA.xml");
      QVERIFY(description.open(QIODevice::WriteOnly | QIODevice::Truncate));
      description.write("<run id=\"warning_run\" version=\"1\">\n  <cell number=\"1\"\n");
      description.close();
   }
   if (case_name == "no database")
   {
      // Puts plain text where the database file is expected, so opening it as a database fails.
      QFile not_a_database(folder.dir.filePath("runs.db"));
      QVERIFY(not_a_database.open(QIODevice::WriteOnly));
      not_a_database.write("these bytes are no database of runs\n");
      not_a_database.close();
      // The window's source switches to the database while the loader reads from disk.
      driver.before_accept = [&probe](VT_LoadAUC&) { probe.disk_db_selector()->set_db(); };
   }
   if (case_name == "at tolerance")
   {
      QVector<VT_DataIO::RawData> data;
      QStringList triples;
      QStringList errors;
      // Reads the run as the loader would, to find the largest temperature spread over its
      // triples.
      QVERIFY(VT_DataIO::readRunDirectory(run_directory, data, triples, errors));
      double spread = 0.0;
      for (const VT_DataIO::RawData& triple : data)
         spread = qMax(spread, triple.temperature_spread());
      // A positive spread keeps the tolerance from being set to zero, so the boundary case tests a
      // real spread.
      QVERIFY(spread > 0.0);
      // The tolerance is set equal to the spread, for example 0.3 when the spread is 0.3, and the
      // load must still pass without a warning.
      VT_Settings::set_tempTolerance(spread);
   }

   // Watches the load only, not the window's construction.
   ConnectionWatch watch;
   probe.load();

   QCOMPARE(driver.problems, QStringList());
   QCOMPARE(driver.titles(), titles);
   if (!titles.isEmpty())
      QVERIFY2(driver.messages[0].text.startsWith(text), qPrintable(driver.messages[0].text));
   if (case_name == "no database")
      QVERIFY(driver.messages[0].text.size() > text.size());
   // The reader's message names the file, and for a malformed file where it went wrong.
   if (case_name == "missing description" || case_name == "malformed description")
      QVERIFY2(driver.messages[0].text.contains(run_directory + "/warning_run.RA.xml: "),
               qPrintable(driver.messages[0].text));
   if (case_name == "malformed description")
      QVERIFY2(driver.messages[0].text.contains("line 3"), qPrintable(driver.messages[0].text));
   QCOMPARE(ConnectionWatch::failures(), QStringList());

   // The details button, the speed entries and the curves appear only for a completed load; these
   // three checks flip together with completes.
   QCOMPARE(probe.details_button()->isEnabled(), completes);
   QCOMPARE(probe.speed_selector()->count() > 0, completes);
   QCOMPARE(probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty(), !completes);
   if (completes)
   {
      QCOMPARE(probe.triple_selector()->count(), 2);
      QCOMPARE(probe.meniscus_at_rest().size(), 2);
      QVERIFY(probe.info_field()->text().startsWith("warning_run: "));
      // Selecting the second triple must reach the window, which shows its handlers are connected
      // after a load that warned.
      probe.triple_selector()->setCurrentIndex(1);
      QCOMPARE(probe.current_triple(), 1);
   }
   else
   {
      // A refused run leaves the window empty as after reset: no triple to select.
      QCOMPARE(probe.triple_selector()->count(), 0);
      QVERIFY(probe.info_field()->text().isEmpty());
      QVERIFY(probe.meniscus_at_rest().isEmpty());
      QVERIFY(probe.all_data().isEmpty());
      // Plot clicks reach nothing after a stopped load.
      probe.meniscus_field()->setText("0.0");
      emit probe.picker()->cMouseUp(QPointF(6.2, 0.5));
      QCOMPARE(probe.meniscus_field()->text(), QString("0.0"));
   }
}

void LoadTest::speed_change_moves_the_meniscus_with_the_stretch()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("speed_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   QCOMPARE(driver.titles(), QStringList());

   // A stretch of 0.02 cm at 50 000 rpm, nothing at rest.
   probe.simparams()[0].rotorcoeffs[0] = 0.0;
   // With the first coefficient zero, the second is chosen so that it times 50000 squared gives
   // 0.02 cm: 0.02 / 2.5e9 = 8e-12.
   probe.simparams()[0].rotorcoeffs[1] = 0.02 / (50000.0 * 50000.0);
   // Sets the first triple's meniscus at rest to 6.0; at the second speed it shows as 6.0 + 0.02 =
   // 6.02, and the bottom as 7.2 + 0.02 = 7.22.
   probe.meniscus_at_rest()[0] = 6.0;
   // Index 1 is 50000 rpm; changing the selection recomputes the stretch and the shifted
   // positions.
   probe.speed_selector()->setCurrentIndex(1);

   QCOMPARE(probe.current_rpm(), 50000.0);
   QCOMPARE(probe.stretch_field()->text(), QString("0.02"));
   QCOMPARE(probe.meniscus_field()->text(), QString("6.02"));
   QCOMPARE(probe.current_point().meniscus, 6.0 + 0.02);
   QCOMPARE(probe.bottom_calc_field()->text(), QString("7.22"));
   const QStringList titles = curve_titles(probe.data_plot());
   QCOMPARE(titles.size(), 3);
   // The scans shown are those of the second speed step, numbered from 3.
   QVERIFY(titles[0].endsWith(" #3"));
}

void LoadTest::triple_change_shows_the_other_triple()
{
   RunFolder folder;
   VT_DemoRunOptions options = small_run("triple_run");
   // One speed only, so the triple change is the only thing that changes the view.
   options.speeds = {40000.0};
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   QCOMPARE(driver.titles(), QStringList());

   // Set on the second triple before switching, so the bottom field shows 7.3 only if it reads the
   // newly selected triple's parameters.
   probe.simparams()[1].bottom_position = 7.3;
   probe.triple_selector()->setCurrentIndex(1);
   QCOMPARE(probe.current_triple(), 1);
   // current_data is the selected triple's data, with the same scan count as all_data()[1].
   QCOMPARE(probe.current_data().scanData.size(), probe.all_data()[1].scanData.size());
   QCOMPARE(probe.info_field()->text(),
            options.run_id + ": " + probe.all_data()[1].description);
   QCOMPARE(probe.bottom_field()->text(), QString("7.3"));
   // The scans drawn are those of the second triple.
   QwtPlotCurve* first_curve = scan_curves(probe.data_plot()).first();
   // The first point of the lowest-numbered curve must equal the first reading of the second
   // triple's first scan.
   QCOMPARE(first_curve->sample(0).y(), probe.all_data()[1].scanData[0].readings[0]);
}

void LoadTest::reset_after_a_load_keeps_only_the_triple_entries()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("reset_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   // One unsaved point makes reset ask before clearing.
   probe.dpoints() << DataPoint();

   // The Reset button is found by its text among all the window's buttons; if several match, the
   // last one is used.
   QPushButton* reset_button = nullptr;
   for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text() == "Reset")
         reset_button = button;
   QVERIFY(reset_button);
   // A point in no saved report or export is only discarded when the user agrees.
   driver.message_answer = QMessageBox::Cancel;
   // With Cancel, the question is shown and nothing is cleared: the point and the info line
   // remain.
   reset_button->click();
   QCOMPARE(driver.titles(), QStringList{"Unsaved Data Points"});
   QCOMPARE(probe.dpoints().size(), 1);
   QVERIFY(!probe.info_field()->text().isEmpty());
   driver.message_answer = QMessageBox::Discard;
   reset_button->click();
   // The second click asked again, making two messages in all, and Discard let reset clear the
   // window.
   QCOMPARE(driver.messages.size(), 2);

   QVERIFY(probe.info_field()->text().isEmpty());
   QCOMPARE(probe.speed_selector()->count(), 0);
   QVERIFY(probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
   QVERIFY(probe.dpoints().isEmpty());
   QVERIFY(probe.all_data().isEmpty());
   QVERIFY(!probe.details_button()->isEnabled());
   // With no scans left, the scan counter's range shrinks to 0.
   QCOMPARE(probe.scan_counter()->maximum(), 0.0);
   // The entries stay, disconnected until the next load.
   QCOMPARE(probe.triple_selector()->count(), 2);
   probe.triple_selector()->setCurrentIndex(1);
   // current_triple stays at 0 although index 1 is selected.
   QCOMPARE(probe.current_triple(), 0);
   // So are plot clicks.
   emit probe.picker()->cMouseUp(QPointF(6.3, 0.5));
   QVERIFY(probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
}

void LoadTest::cancelled_load_after_a_load_keeps_the_run_and_its_points()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("cancel_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   QVERIFY(!probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
   // Two unsaved points, which must survive the checks below.
   probe.dpoints() << DataPoint() << DataPoint();

   // Cancelling the loader stops before any question about the unsaved points, so no message
   // appears and the loaded run stays.
   driver.loader_action = ModalDriver::Cancel;
   probe.load();
   QCOMPARE(driver.titles(), QStringList());
   QVERIFY(!probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
   QCOMPARE(probe.dpoints().size(), 2);
   QCOMPARE(probe.run_id(), options.run_id);
   QVERIFY(probe.details_button()->isEnabled());

   // Loading a run over unsaved points asks; refused, the window keeps its run.
   driver.loader_action = ModalDriver::LoadRun;
   driver.message_answer = QMessageBox::Cancel;
   probe.load();
   QCOMPARE(driver.titles(), QStringList{"Unsaved Data Points"});
   QCOMPARE(probe.dpoints().size(), 2);
   QVERIFY(!probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
   driver.message_answer = QMessageBox::Discard;
   // Discard lets the load go on: the points are cleared and the run is shown again.
   probe.load();
   // One question per attempt with a chosen run; the cancelled loader added none.
   QCOMPARE(driver.messages.size(), 2);
   QVERIFY(probe.dpoints().isEmpty());
   QVERIFY(probe.details_button()->isEnabled());
}

void LoadTest::automatic_window_walks_through_every_triple()
{
   RunFolder folder;
   VT_DemoRunOptions options = small_run("auto_run");
   // Three triples at one speed, so the window has three fits to run.
   options.triples = 3;
   options.speeds = {45000.0};
   QVERIFY(!folder.make_run(options).isEmpty());
   ConnectionWatch watch;
   // The "AUTO" argument builds the automatic window.
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   // The band fits run off the GUI thread; the load has queued one per triple.
   window.wait_for_fits();

   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(ConnectionWatch::failures(), QStringList());
   // One meniscus at rest per triple, set by the fits; these are the values this generated run is
   // expected to give.
   QCOMPARE(probe.meniscus_at_rest(), QVector<double>({6.04519984, 6.01, 6.01}));
   // After walking through the triples, the window is back on the first one.
   QCOMPARE(probe.triple_selector()->currentIndex(), 0);
   QCOMPARE(probe.current_triple(), 0);
   for (const QString& triple : probe.triples())
      QVERIFY2(probe.triple_fitted(triple), qPrintable(triple));
   // Reports can be viewed once the fits are done.
   QVERIFY(probe.view_reports_button()->isEnabled());
   // The meniscus is set, so the field shows it moved by the stretch at the speed.
   QCOMPARE(probe.meniscus_field()->text(),
            number_text(6.04519984 + probe.calc_stretch()));
}

void LoadTest::load_from_the_database()
{
   RunFolder folder;
   VT_DemoRunOptions options = small_run("database_run");
   // 7.25 differs from the generated 7.2, so the bottom field below shows that the value came from
   // the database.
   options.bottom_at_rest = 7.25;
   const QString run_directory = folder.make_run(options);
   QVERIFY(!run_directory.isEmpty());
   // The investigator id in the settings matches the one the import uses.
   VT_Settings::set_vt_inv_ID(3);
   {
      // Scoped so that this database object is gone before the window's load uses the database.
      VT_DB2 db;
      QCOMPARE(db.lastErrno(), 0);
      QString error;
      qint64 experiment_id = 0;
      // Makes sure investigator 3 exists before the run is imported under that id.
      QVERIFY2(ensureInvestigator(db, 3, "Ada Example", error), qPrintable(error));
      QVERIFY2(importRunDirectory(db, run_directory, 3, false, experiment_id, error),
               qPrintable(error));
   }
   // Only the database knows the run now: its type and cell facts come from there.
   QVERIFY(QDir(run_directory).removeRecursively());

   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   // The window is switched to the database before the load.
   probe.disk_db_selector()->set_db();
   ModalDriver driver;
   // The driver is told to load by run id from the database; no folder is set.
   driver.from_database = true;
   driver.run_id = options.run_id;
   probe.load();

   QCOMPARE(driver.problems, QStringList());
   QCOMPARE(driver.titles(), QStringList());
   QCOMPARE(probe.run_id(), options.run_id);
   // The experiment type is read from the database record.
   QCOMPARE(probe.experiment_type(), QString("Buoyancy"));
   QVERIFY(probe.details_button()->isEnabled());
   QCOMPARE(probe.triple_selector()->count(), 2);
   QCOMPARE(probe.bottom_field()->text(), QString("7.25"));
}

void LoadTest::second_load_rebuilds_the_speed_steps()
{
   RunFolder folder;
   VT_DemoRunOptions first = small_run("first_run");
   VT_DemoRunOptions second = small_run("second_run");
   // The second run has one speed, while the first has two.
   second.speeds = {42000.0};
   QVERIFY(!folder.make_run(first).isEmpty());
   QVERIFY(!folder.make_run(second).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = first.run_id;
   probe.load();
   driver.run_id = second.run_id;
   // Loads over the first run; no points were saved, so no question is expected.
   probe.load();

   QCOMPARE(driver.titles(), QStringList());
   // The arrays hold the second run's steps, {0,1} and {1,1}, not the first run's {0,2} and {2,2}.
   QCOMPARE(probe.speed_step_first(), QVector<int>({0, 1}));
   QCOMPARE(probe.speed_step_count(), QVector<int>({1, 1}));
   // Only the second run's speed is listed.
   QCOMPARE(items(probe.speed_selector()), QStringList({"42000"}));
   QCOMPARE(curve_titles(probe.data_plot()).size(), 3);
}

void LoadTest::source_follows_the_loader_choice()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("source_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   bool database_shown = false;
   // Runs just before the driver accepts: it switches the loader to the database, records whether
   // the window's selector followed, and switches back to disk for the actual load.
   driver.before_accept = [&probe, &database_shown](VT_LoadAUC& loader) {
      loader.set_source(true);
      database_shown = probe.disk_db_selector()->db();
      loader.set_source(false);
   };
   probe.load();
   // The window followed the loader's switch to the database while the loader was open.
   QVERIFY(database_shown);
   // The window also followed the switch back to disk, which the load then used.
   QVERIFY(!probe.disk_db_selector()->db());
   QVERIFY(probe.details_button()->isEnabled());
}

void LoadTest::run_details_and_investigator_dialogs_open_and_close()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("details_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   // Investigator settings the details dialog starts from.
   VT_Settings::set_vt_inv_ID(7);
   VT_Settings::set_vt_inv_name("Ada Example");
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();

   // Opens the run details dialog; the driver records each dialog it closes, in order.
   probe.details_button()->click();
   QPushButton* investigator_button = nullptr;
   for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text() == "Select Investigator")
         investigator_button = button;
   QVERIFY(investigator_button);
   // The choice lands in the settings; the field reads it back afterwards.
   VT_Settings::set_vt_inv_ID(0);
   investigator_button->click();
   // The run details dialog closed first, then the investigator dialog.
   QCOMPARE(driver.closed_dialogs, QStringList({"VT_RunDetails2", "VT_Investigator"}));
   QCOMPARE(probe.investigator_field()->text(), QString("0: Ada Example"));
}

QTEST_MAIN(LoadTest)
#include "load_test.moc"
