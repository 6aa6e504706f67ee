// Saving data points in the manual window and the text report of the saved points: a saved
// point matches the fields it records, a peak saved twice is asked about, and the report's
// exact text with its header, fonts and window.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "buoyant_density.h"
#include "program_version.h"
#include "reports.h"
#include "run_fixture.h"
#include "vt_editor.h"
#include "window_probe.h"

namespace {
// A manual window holding one triple and two speed steps, as a load leaves it, without
// scans: the fields and selectors are all that saving reads.
struct SavingWindow
{
   // The probe on the next line is built from this window, and members are built in declaration
   // order, so the window must stay declared first.
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};

   SavingWindow()
   {
      // Bottom at rest is 7.2, and the two rotor coefficients give the stretch c0·rpm + c1·rpm².
      // At 40000 rpm that is 0.004 + 0.0032 = 0.0072 cm, and at 50000 rpm it is 0.005 + 0.005 =
      // 0.01 cm.
      VT_SimulationParameters parameters;
      parameters.bottom_position = 7.2;
      parameters.rotorcoeffs[0] = 1e-7;
      parameters.rotorcoeffs[1] = 2e-12;
      probe.simparams() = {parameters};
      probe.triples() = QStringList{"2 / A / 260"};
      // The selector is filled from the same list, so its only entry is the triple that saved
      // points record ("2 / A / 260").
      probe.triple_selector()->addItems(probe.triples());
      // The stretch is added to this rest meniscus. At speed index 1 the saved meniscus is 6.0 +
      // 0.01 = 6.01 and the bottom is 7.2 + 0.01 = 7.21.
      probe.meniscus_at_rest() = {6.0};
      probe.speed_selector()->addItems({"40000", "50000"});
      // Saving copies the description, dataset and temperature from the point being edited, not
      // from any field.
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

   // Types into a field and leaves it, as a user does.
   void edit(QLineEdit* field, const QString& text)
   {
      field->setText(text);
      // setText does not emit editingFinished, so the signal is sent by hand to run the window's
      // handlers as leaving the field would.
      emit field->editingFinished();
   }
};

// A fixed header, so that a report's text can be written out by hand.
ReportHeader example_header()
{
   // Each value here reappears in a header line of kTwoPointReport. The time is given in UTC, and
   // the report prints it with a "UTC" suffix.
   ReportHeader header;
   header.created = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
   header.investigator = "12: A. Researcher";
   header.runs = QStringList{"run17"};
   header.version = "vt_buoyancy 1.1.0";
   return header;
}

// Every field is set, so each report line has a value. Only the name varies, and an empty name
// gives the heading "Peak 2 ( from experiment". Density 1.70123456 prints as 1.70123, with six
// significant digits.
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
      "Date and time:\t2026-03-14 09:26:53 UTC\n"
      "Investigator:\t12: A. Researcher\n"
      "Run:\t\trun17\n"
      "Program:\tvt_buoyancy 1.1.0\n"
      "\n"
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

// QTEST_MAIN runs each private slot as a test. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class ReportsTest : public QObject
{
   Q_OBJECT

private slots:
   void saving_the_same_peak_twice_asks_first_data();
   void saving_the_same_peak_twice_asks_first();
   void saved_point_matches_the_fields_it_records();
   void nothing_is_saved_while_a_field_holds_no_number();
   void speed_change_between_saves_is_carried_by_the_next_point();
   void report_of_two_points_has_the_exact_text();
   void report_without_points_holds_only_the_title_and_header();
   void report_header_names_every_run_once();
   void report_keeps_markup_characters_as_text();
   void every_report_opens_a_new_editor();
   void help_shows_the_manual_page();
};

// Each row gives the answer to the duplicate question and the count expected afterwards: Yes keeps
// both points (2), No drops the second (1).
void ReportsTest::saving_the_same_peak_twice_asks_first_data()
{
   QTest::addColumn<int>("answer");
   QTest::addColumn<int>("saved");
   QTest::newRow("saved again") << int(QMessageBox::Yes) << 2;
   QTest::newRow("not saved again") << int(QMessageBox::No) << 1;
}

void ReportsTest::saving_the_same_peak_twice_asks_first()
{
   QFETCH(int, answer);
   QFETCH(int, saved);
   SavingWindow w;
   ModalDriver driver;
   // The driver answers every message box with this button.
   driver.message_answer = QMessageBox::StandardButton(answer);
   w.show_speed(0);
   // setText alone is enough here, because the name is read when saving, as the "band A" heading
   // below shows.
   w.probe.peak_name_field()->setText("band A");
   w.edit(w.probe.peak_position_field(), "6.5");

   // The first save of position 6.5 asks nothing. The second save of the same position on the same
   // triple asks, naming the earlier point as data point 1.
   w.probe.save();
   QCOMPARE(driver.messages.size(), 0);
   w.probe.save();
   QCOMPARE(driver.titles(), QStringList{"Peak Already Saved"});
   QVERIFY(driver.messages[0].text.contains("data point 1"));

   const QVector<DataPoint>& points = w.probe.dpoints();
   QCOMPARE(points.size(), saved);
   // With Yes, the two points differ only in their heading number. Once the headings are taken
   // off, their paragraphs are equal.
   if (saved == 2)
   {
      QStringList first = report_paragraphs(points[0], 1);
      QStringList second = report_paragraphs(points[1], 2);
      QCOMPARE(first.takeFirst(), QString("Peak 1 (band A from experiment \"run17\"):"));
      QCOMPARE(second.takeFirst(), QString("Peak 2 (band A from experiment \"run17\"):"));
      QCOMPARE(second, first);
   }
   // Another peak of the same triple is saved without a question.
   w.edit(w.probe.peak_position_field(), "6.6");
   // Position 6.6 is a new peak, so in both rows no new message appears and the count grows by
   // one.
   w.probe.save();
   QCOMPARE(driver.messages.size(), 1);
   QCOMPARE(w.probe.dpoints().size(), saved + 1);
}

void ReportsTest::saved_point_matches_the_fields_it_records()
{
   SavingWindow w;
   w.show_speed(0);
   w.edit(w.probe.peak_position_field(), "6.61");
   w.edit(w.probe.buffer_density_field(), "1.01");
   w.edit(w.probe.meniscus_field(), "6.03");
   w.edit(w.probe.bottom_calc_field(), "7.23");
   w.edit(w.probe.gradient_mw_field(), "1000");
   w.edit(w.probe.gradient_vbar_field(), "0.5");
   w.edit(w.probe.loading_density_field(), "1.3");
   // The shown texts are read before saving. The saved numbers must print back, through
   // number_text, as exactly these texts.
   const QString density_text = w.probe.peak_density_field()->text();
   const QString vbar_text = w.probe.peak_vbar_field()->text();
   w.probe.save();

   QCOMPARE(w.probe.dpoints().size(), 1);
   const DataPoint& point = w.probe.dpoints()[0];
   QCOMPARE(number_text(point.peakDensity), density_text);
   QCOMPARE(number_text(point.peakVbar), vbar_text);
   QCOMPARE(point.peakVbar, 1.0 / point.peakDensity);
   // The density is the formula's at the recorded parameters, worked out apart.
   GradientConditions c;
   // 40000 is the speed at index 0, chosen by show_speed(0). Every other condition comes from the
   // saved point, so the density is recomputed from what was recorded.
   c.rpm = 40000.0;
   c.temperature = point.temperature;
   c.meniscus = point.meniscus;
   c.bottom = point.bottom;
   c.buffer_density = point.bufferDensity;
   c.loading_density = point.dens_0;
   c.gradient_mw = point.gradientMW;
   c.gradient_vbar = point.gradientVbar;
   QCOMPARE(point.peakDensity, equilibrium_density(c, point.peakPosition));
   QCOMPARE(point.bufferDensity, 1.01);
   // No name was typed in this window, so the name stays empty.
   QCOMPARE(point.name, QString());
   QCOMPARE(point.triple, QString("2 / A / 260"));
   QCOMPARE(point.peakPosition, 6.61);
   // These are compared within 1e-12, because the rest bottom comes from a subtraction: at 40000
   // rpm it is 7.23 − 0.0072 = 7.2228.
   QVERIFY(std::fabs(point.meniscus - 6.03) < 1e-12);
   QVERIFY(std::fabs(point.bottom - 7.23) < 1e-12);
   QVERIFY(std::fabs(point.bottomAtRest - (7.23 - point.stretch)) < 1e-12);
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
   // Density and vbar are results, never typed over.
   QVERIFY(w.probe.peak_density_field()->isReadOnly());
   QVERIFY(w.probe.peak_vbar_field()->isReadOnly());
}

void ReportsTest::nothing_is_saved_while_a_field_holds_no_number()
{
   SavingWindow w;
   w.show_speed(0);
   w.edit(w.probe.peak_position_field(), "6.61");
   // Text that is not a number disables the save button. Calling save directly still stores
   // nothing.
   w.edit(w.probe.buffer_density_field(), "heavy");
   QVERIFY(!w.probe.save_button()->isEnabled());
   w.probe.save();
   QVERIFY(w.probe.dpoints().isEmpty());
}

void ReportsTest::speed_change_between_saves_is_carried_by_the_next_point()
{
   SavingWindow w;
   w.show_speed(0);
   w.edit(w.probe.peak_position_field(), "6.5");
   w.probe.save();
   w.show_speed(1);
   w.probe.save();

   const QVector<DataPoint>& points = w.probe.dpoints();
   QCOMPARE(points.size(), 2);
   // stretch = c0 · rpm + c1 · rpm²
   QCOMPARE(points[0].speed, 40000.0);
   // These are the stretch values worked out from the window's coefficients: 0.0072 at 40000 rpm
   // and 0.01 at 50000 rpm.
   QCOMPARE(points[0].stretch, 1e-7 * 40000.0 + 2e-12 * 40000.0 * 40000.0);
   QCOMPARE(points[1].speed, 50000.0);
   QCOMPARE(points[1].stretch, 1e-7 * 50000.0 + 2e-12 * 50000.0 * 50000.0);
   // The meniscus and bottom follow the stretch of the new speed.
   QCOMPARE(points[1].meniscus, 6.0 + points[1].stretch);
   QCOMPARE(points[1].bottom, 7.2 + points[1].stretch);
}

void ReportsTest::report_of_two_points_has_the_exact_text()
{
   SavingWindow w;
   // The second point has an empty name, which gives the "Peak 2 ( from" heading in the expected
   // text.
   VT_Editor* editor = show_report({example_point("band A"), example_point("")}, example_header());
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
   // charFormat gives the format of the character before the cursor. Moving one step therefore
   // reads the first title character, and the offset +1 below reads the 'P' of "Peak 1".
   cursor.movePosition(QTextCursor::NextCharacter);
   QCOMPARE(cursor.charFormat().fontFamily(), QString("Arial"));
   QCOMPARE(cursor.charFormat().fontPointSize(), 13.0);
   cursor.setPosition(text.indexOf("Peak 1") + 1);
   QCOMPARE(cursor.charFormat().fontFamily(), QString("Arial"));
   QCOMPARE(cursor.charFormat().fontPointSize(), 11.0);
   editor->close();
}

void ReportsTest::report_without_points_holds_only_the_title_and_header()
{
   RunFolder folder;
   // These settings become the investigator line as "ID: name".
   VT_Settings::set_vt_inv_ID(12);
   VT_Settings::set_vt_inv_name("A. Researcher");
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   // The bounds are widened by a second each, because the printed time has whole seconds only.
   const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
   probe.write_auto();
   const QDateTime after = QDateTime::currentDateTime().addSecs(1);
   QVERIFY(probe.report_editor());
   const QStringList lines = probe.report_editor()->text_area()->toPlainText().split('\n');
   // With no points, the split gives the title, a blank line, four header lines and two empty
   // trailing lines, 8 in all.
   QCOMPARE(lines.size(), 8);
   QCOMPARE(lines[0], QString("Vantora Buoyant Density Equilibrium Analysis Report:"));
   QCOMPARE(lines[1], QString());
   QVERIFY(lines[2].startsWith("Date and time:\t"));
   const QDateTime created =
         QDateTime::fromString(lines[2].mid(15, 19), "yyyy-MM-dd HH:mm:ss");
   QVERIFY2(created >= before && created <= after, qPrintable(lines[2]));
   QCOMPARE(lines[3], QString("Investigator:\t12: A. Researcher"));
   // With no points there is no run, so the line ends after its two tabs.
   QCOMPARE(lines[4], QString("Run:\t\t"));
   QCOMPARE(lines[5], QString("Program:\t") + program_name_and_version());
   QVERIFY(program_version() != "unknown");
   probe.report_editor()->close();
}

void ReportsTest::report_header_names_every_run_once()
{
   DataPoint a = example_point("a");
   DataPoint b = example_point("b");
   b.dataset = "run18";
   // Point a appears twice. The header lists each dataset once, in order of first appearance,
   // joined by ", ".
   const ReportHeader header = current_report_header({a, b, a});
   QCOMPARE(header.runs, (QStringList{"run17", "run18"}));
   QCOMPARE(report_header_paragraphs(header)[2], QString("Run:\t\trun17, run18"));
}

void ReportsTest::report_keeps_markup_characters_as_text()
{
   SavingWindow w;
   DataPoint point = example_point("<b>band</b> & co");
   point.description = "<i>E. coli</i> DNA, a < b";
   w.probe.dpoints() = {point};
   w.probe.write();
   const QString text = w.probe.report_editor()->text_area()->toPlainText();
   // toPlainText shows the tags and the ampersand verbatim only if the report did not read them as
   // markup.
   QVERIFY(text.contains("Peak 1 (<b>band</b> & co from experiment"));
   QVERIFY(text.contains("Sample description:\t<i>E. coli</i> DNA, a < b\n"));
   w.probe.report_editor()->close();
}

void ReportsTest::every_report_opens_a_new_editor()
{
   SavingWindow w;
   w.probe.dpoints() = {example_point("band A")};
   w.probe.write();
   // A QPointer becomes null if its editor is deleted. The check below therefore also fails if the
   // second write destroys the first editor.
   QPointer<VT_Editor> first = w.probe.report_editor();
   w.probe.dpoints() << example_point("band B");
   w.probe.write();
   VT_Editor* second = w.probe.report_editor();

   QVERIFY(first && second && first != second);
   QVERIFY(first->isVisible());
   // The first editor keeps its own text and does not gain the point added afterwards.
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
   // The viewer must show the local manual page, with its title and the administrator's section.
   QVERIFY(browser->source().toLocalFile().endsWith("manual/vt_buoyancy.html"));
   QVERIFY(browser->toPlainText().contains("Buoyant Density Equilibrium Analysis"));
   // The administrator's part: the lab's database server and the system-wide settings.
   for (const QString text : {"Setting up a lab database server", "/etc/xdg/vt_buoyancy/vt_utils.conf",
                              "GRANT SELECT ON vt_runs.*", "tls_mode"})
      QVERIFY2(browser->toPlainText().contains(text), qPrintable(text));
   // A scroll value above 0 shows that the anchor lies down the page. The value is reset to 0 so
   // the screenshot starts at the top.
   browser->scrollToAnchor("database-server");
   QVERIFY(browser->verticalScrollBar()->value() > 0);
   browser->verticalScrollBar()->setValue(0);
   // The screenshot goes to VT_TEST_BUILD_DIR, or to the current directory when that variable is
   // unset.
   const QString folder = qEnvironmentVariable("VT_TEST_BUILD_DIR", QDir::currentPath());
   browser->resize(900, 1000);
   // The short wait lets the resize take effect before the grab.
   QTest::qWait(100);
   QVERIFY(browser->grab().save(folder + "/vt_buoyancy_help.png"));
   browser->close();
}

// The moc file is included because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ReportsTest)
#include "reports_test.moc"
