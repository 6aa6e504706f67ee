// Saving data points in the manual window and the text report of the saved points: what
// a saved point carries, and the report's exact text, fonts and window.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include "reports.h"
#include "vt_editor.h"
#include "window_probe.h"

namespace {
// A manual window holding one triple and two speed steps, as a load leaves it, without
// scans: the fields and selectors are all that saving reads.
struct SavingWindow
{
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};

   SavingWindow()
   {
      VT_SimulationParameters parameters;
      parameters.bottom_position = 7.2;
      parameters.rotorcoeffs[0] = 1e-7;
      parameters.rotorcoeffs[1] = 2e-12;
      probe.simparams() = {parameters};
      probe.triples() = QStringList{"2 / A / 260"};
      probe.triple_selector()->addItems(probe.triples());
      probe.meniscus_at_rest() = {6.0};
      probe.speed_selector()->addItems({"40000", "50000"});
      probe.current_point().description = "DNA in CsCl";
      probe.current_point().dataset = "run17";
      probe.current_point().temperature = 20.5;
   }

   // Shows the selected speed step as a redraw does: speed, stretch and fields.
   void show_speed(int index)
   {
      probe.speed_selector()->setCurrentIndex(index);
      probe.plot_scan(1);
   }
};

DataPoint example_point(const QString& name)
{
   DataPoint point;
   point.name = name;
   point.description = "plasmid, 50 mM Tris";
   point.dataset = "run17";
   point.triple = "1 / A / 260";
   point.peakPosition = 6.5;
   point.peakDensity = 1.70123456;
   point.peakVbar = 0.587808;
   point.temperature = 20;
   point.bufferDensity = 0.998234;
   point.bottomAtRest = 7.2;
   point.meniscus = 6.04;
   point.bottom = 7.21;
   point.speed = 44000;
   point.gradientMW = 821;
   point.dens_0 = 1.2294;
   point.gradientVbar = 0.4831;
   point.stretch = 0.0082;
   return point;
}

// Paragraphs of two example points as the report shows them, written out by hand.
const char* const kTwoPointReport =
      "Vantora Buoyant Density Equilibrium Analysis Report:\n"
      "\n"
      "Peak 1 (band A from experiment \"run17\"):\n"
      "Sample location:\t1 / A / 260\n"
      "Sample description:\tplasmid, 50 mM Tris\n"
      "Rotor speed:\t44000 rpm, (Rotor stretch: 0.0082 cm)\n"
      "Peak position:\t6.5 cm\n"
      "Peak density:\t1.70123 g/ml\n"
      "Peak vbar:\t\t0.587808 ml/g\n"
      "Buffer density:\t0.998234 g/ml\n"
      "Meniscus position:\t6.04 cm\n"
      "Bottom of cell:\t7.21 cm (Centerpiece bottom at rest: 7.2 cm)\n"
      "Temperature:\t20 \u00b0C\n"
      "Gradient-forming\n"
      "material details:\n"
      "Molecular weight:\t821 g/mol\n"
      "Loading density:\t1.2294 g/ml\n"
      "vbar:\t\t0.4831 ml/g\n"
      "\n"
      "\n"
      "Peak 2 ( from experiment \"run17\"):\n"
      "Sample location:\t1 / A / 260\n"
      "Sample description:\tplasmid, 50 mM Tris\n"
      "Rotor speed:\t44000 rpm, (Rotor stretch: 0.0082 cm)\n"
      "Peak position:\t6.5 cm\n"
      "Peak density:\t1.70123 g/ml\n"
      "Peak vbar:\t\t0.587808 ml/g\n"
      "Buffer density:\t0.998234 g/ml\n"
      "Meniscus position:\t6.04 cm\n"
      "Bottom of cell:\t7.21 cm (Centerpiece bottom at rest: 7.2 cm)\n"
      "Temperature:\t20 \u00b0C\n"
      "Gradient-forming\n"
      "material details:\n"
      "Molecular weight:\t821 g/mol\n"
      "Loading density:\t1.2294 g/ml\n"
      "vbar:\t\t0.4831 ml/g\n"
      "\n";
}  // namespace

class ReportsTest : public QObject
{
   Q_OBJECT

private slots:
   void saving_twice_gives_two_identical_numbered_entries();
   void saved_point_carries_the_field_texts_data();
   void saved_point_carries_the_field_texts();
   void speed_change_between_saves_is_carried_by_the_next_point();
   void report_of_two_points_has_the_exact_text();
   void report_without_points_holds_only_the_title();
   void report_keeps_markup_characters_as_text();
   void every_report_opens_a_new_editor();
   void help_shows_the_manual_page();
};

void ReportsTest::saving_twice_gives_two_identical_numbered_entries()
{
   SavingWindow w;
   w.show_speed(0);
   w.probe.peak_name_field()->setText("band A");
   w.probe.peak_position_field()->setText("6.5");
   w.probe.peak_density_field()->setText("1.7");
   w.probe.peak_vbar_field()->setText("0.588235");

   w.probe.save();
   w.probe.save();

   const QVector<DataPoint>& points = w.probe.dpoints();
   QCOMPARE(points.size(), 2);
   QStringList first = report_paragraphs(points[0], 1);
   QStringList second = report_paragraphs(points[1], 2);
   QCOMPARE(first.takeFirst(), QString("Peak 1 (band A from experiment \"run17\"):"));
   QCOMPARE(second.takeFirst(), QString("Peak 2 (band A from experiment \"run17\"):"));
   QCOMPARE(second, first);
}

void ReportsTest::saved_point_carries_the_field_texts_data()
{
   QTest::addColumn<QString>("density_text");
   QTest::addColumn<QString>("vbar_text");
   QTest::addColumn<QString>("buffer_text");
   QTest::addColumn<double>("density");
   QTest::addColumn<double>("vbar");
   QTest::addColumn<double>("buffer");

   // A density typed over the computed one is saved as typed, even against the vbar.
   QTest::newRow("typed-over density") << "1.85" << "0.588235" << "0.998234" << 1.85 << 0.588235
                                       << 0.998234;
   QTest::newRow("text that is not a number") << "n/a" << "heavy" << "" << 0.0 << 0.0 << 0.0;
}

void ReportsTest::saved_point_carries_the_field_texts()
{
   QFETCH(QString, density_text);
   QFETCH(QString, vbar_text);
   QFETCH(QString, buffer_text);
   QFETCH(double, density);
   QFETCH(double, vbar);
   QFETCH(double, buffer);

   SavingWindow w;
   w.show_speed(0);
   w.probe.peak_position_field()->setText("6.61");
   w.probe.peak_density_field()->setText(density_text);
   w.probe.peak_vbar_field()->setText(vbar_text);
   w.probe.buffer_density_field()->setText(buffer_text);
   w.probe.meniscus_field()->setText("6.03");
   w.probe.bottom_calc_field()->setText("7.23");
   w.probe.gradient_mw_field()->setText("1000");
   w.probe.gradient_vbar_field()->setText("0.5");
   w.probe.loading_density_field()->setText("1.3");
   w.probe.save();

   QCOMPARE(w.probe.dpoints().size(), 1);
   const DataPoint& point = w.probe.dpoints()[0];
   QCOMPARE(point.peakDensity, density);
   QCOMPARE(point.peakVbar, vbar);
   QCOMPARE(point.bufferDensity, buffer);
   QCOMPARE(point.name, QString());
   QCOMPARE(point.triple, QString("2 / A / 260"));
   QCOMPARE(point.peakPosition, 6.61);
   QCOMPARE(point.meniscus, 6.03);
   QCOMPARE(point.bottom, 7.23);
   QCOMPARE(point.bottomAtRest, 7.2);
   QCOMPARE(point.gradientMW, 1000.0);
   QCOMPARE(point.gradientVbar, 0.5);
   QCOMPARE(point.dens_0, 1.3);
   // taken as the point being edited holds them
   QCOMPARE(point.description, QString("DNA in CsCl"));
   QCOMPARE(point.dataset, QString("run17"));
   QCOMPARE(point.temperature, 20.5);
   // An empty name leaves nothing between " (" and " from experiment".
   QCOMPARE(report_paragraphs(point, 1).first(),
            QString("Peak 1 ( from experiment \"run17\"):"));
}

void ReportsTest::speed_change_between_saves_is_carried_by_the_next_point()
{
   SavingWindow w;
   w.show_speed(0);
   w.probe.save();
   w.show_speed(1);
   w.probe.save();

   const QVector<DataPoint>& points = w.probe.dpoints();
   QCOMPARE(points.size(), 2);
   // stretch = c0 · rpm + c1 · rpm²
   QCOMPARE(points[0].speed, 40000.0);
   QCOMPARE(points[0].stretch, 1e-7 * 40000.0 + 2e-12 * 40000.0 * 40000.0);
   QCOMPARE(points[1].speed, 50000.0);
   QCOMPARE(points[1].stretch, 1e-7 * 50000.0 + 2e-12 * 50000.0 * 50000.0);
   // The meniscus and bottom fields follow the stretch of the new speed.
   QCOMPARE(points[1].meniscus, 6.0 + points[1].stretch);
   QCOMPARE(points[1].bottom, 7.2 + points[1].stretch);
}

void ReportsTest::report_of_two_points_has_the_exact_text()
{
   SavingWindow w;
   w.probe.dpoints() = {example_point("band A"), example_point("")};
   w.probe.write();

   VT_Editor* editor = w.probe.report_editor();
   QVERIFY(editor);
   QVERIFY(editor->isVisible());
   QCOMPARE(editor->minimumHeight(), 400);
   QCOMPARE(editor->minimumWidth(), 600);
   // The editor names its window itself, also after the report is saved.
   QCOMPARE(editor->windowTitle(),
            VT_Editor(VT_Editor::Full, false, "results/*.rpt*").windowTitle());
   const QString text = editor->text_area()->toPlainText();
   QCOMPARE(text, QString::fromUtf8(kTwoPointReport));

   // Title in Arial 13 pt, the points in 11 pt.
   QTextCursor cursor(editor->text_area()->document());
   cursor.movePosition(QTextCursor::NextCharacter);
   QCOMPARE(cursor.charFormat().fontFamily(), QString("Arial"));
   QCOMPARE(cursor.charFormat().fontPointSize(), 13.0);
   cursor.setPosition(text.indexOf("Peak 1") + 1);
   QCOMPARE(cursor.charFormat().fontFamily(), QString("Arial"));
   QCOMPARE(cursor.charFormat().fontPointSize(), 11.0);
   editor->close();
}

void ReportsTest::report_without_points_holds_only_the_title()
{
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   probe.write_auto();
   QVERIFY(probe.report_editor());
   QCOMPARE(probe.report_editor()->text_area()->toPlainText(),
            QString("Vantora Buoyant Density Equilibrium Analysis Report:\n"));
   probe.report_editor()->close();
}

void ReportsTest::report_keeps_markup_characters_as_text()
{
   SavingWindow w;
   DataPoint point = example_point("<b>band</b> & co");
   point.description = "<i>E. coli</i> DNA, a < b";
   w.probe.dpoints() = {point};
   w.probe.write();
   const QString text = w.probe.report_editor()->text_area()->toPlainText();
   QVERIFY(text.contains("Peak 1 (<b>band</b> & co from experiment"));
   QVERIFY(text.contains("Sample description:\t<i>E. coli</i> DNA, a < b\n"));
   w.probe.report_editor()->close();
}

void ReportsTest::every_report_opens_a_new_editor()
{
   SavingWindow w;
   w.probe.dpoints() = {example_point("band A")};
   w.probe.write();
   QPointer<VT_Editor> first = w.probe.report_editor();
   w.probe.dpoints() << example_point("band B");
   w.probe.write();
   VT_Editor* second = w.probe.report_editor();

   QVERIFY(first && second && first != second);
   QVERIFY(first->isVisible());
   QVERIFY(!first->text_area()->toPlainText().contains("band B"));
   QVERIFY(second->text_area()->toPlainText().contains("Peak 2 (band B"));
   second->close();
   first->close();
}

void ReportsTest::help_shows_the_manual_page()
{
   SavingWindow w;
   w.probe.help();
   QTextBrowser* browser = w.probe.help_viewer().browser();
   QVERIFY(browser);
   QVERIFY(browser->isVisible());
   QVERIFY(browser->source().toLocalFile().endsWith("manual/vt_buoyancy.html"));
   QVERIFY(browser->toPlainText().contains("Buoyant Density Equilibrium Analysis"));
   const QString folder = qEnvironmentVariable("VT_TEST_BUILD_DIR", QDir::currentPath());
   browser->resize(900, 1000);
   QTest::qWait(100);
   QVERIFY(browser->grab().save(folder + "/vt_buoyancy_help.png"));
   browser->close();
}

QTEST_MAIN(ReportsTest)
#include "reports_test.moc"
