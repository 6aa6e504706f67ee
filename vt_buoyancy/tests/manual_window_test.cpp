// The manual window as a lab uses it, through a real load: each complaint of the first
// trial replayed and the behaviour that answers it observed. Edits after a pick reach the
// saved point; a new load forgets the old picks; typed numbers are read as written or
// refused; picks out of order give no density; points are listed, deleted, undone, and
// not lost without a question; the CSV export reads back to the report's numbers; the
// plot export, legend and position marks.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <qwt_counter.h>
#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

#include <cmath>

#include "buoyant_density.h"
#include "data_points_csv.h"
#include "reports.h"
#include "run_fixture.h"
#include "vt_editor.h"
#include "vt_plot_picker.h"
#include "window_probe.h"

namespace {
// Absolute tolerance for comparing the window's density with the one recomputed here.
constexpr double kTol = 1e-9;

// A manual window with a small run loaded (two triples, speeds 40000 and 50000 rpm).
struct LoadedWindow
{
   // Members are built in declaration order: the run folder and options first, then the window,
   // then the probe that holds it, then the driver.
   RunFolder folder;
   VT_DemoRunOptions options = small_run("lab_run");
   VT_Buoyancy window;
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;

   // Generates the run and loads it through the driver; a failed generation only warns here, and
   // the test's own checks then fail on an empty window.
   LoadedWindow()
   {
      if (folder.make_run(options).isEmpty())
         qWarning("run not made");
      driver.run_folder = folder.path();
      driver.run_id = options.run_id;
      probe.load();
   }

   // Selecting the radio first makes the click below pick the meniscus; the tests check only the x
   // value, the radius.
   void pick_meniscus(double radius)
   {
      probe.meniscus_radio()->setChecked(true);
      emit probe.picker()->cMouseUp(QPointF(radius, 0.4));
   }

   // Works like pick_meniscus, with the peak mode selected instead.
   void pick_peak(double radius)
   {
      probe.peak_radio()->setChecked(true);
      emit probe.picker()->cMouseUp(QPointF(radius, 0.4));
   }

   // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to run the
   // window's handling as a typed edit would.
   void edit(QLineEdit* field, const QString& text)
   {
      field->setText(text);
      emit field->editingFinished();
   }

   // The density of the point being edited, worked out from what the point holds.
   double density_of_current_point()
   {
      // The rpm comes from the window and everything else from the point, so a field the window
      // failed to store shows up as a difference.
      const DataPoint& p = probe.current_point();
      GradientConditions c;
      c.rpm = probe.current_rpm();
      c.temperature = p.temperature;
      c.meniscus = p.meniscus;
      c.bottom = p.bottom;
      c.buffer_density = p.bufferDensity;
      c.loading_density = p.dens_0;
      c.gradient_mw = p.gradientMW;
      c.gradient_vbar = p.gradientVbar;
      // The density at the point's peak position under those conditions.
      return equilibrium_density(c, p.peakPosition);
   }

   // The text shown by the window's problem line, empty when hidden.
   QString problem_text()
   {
      // The problem line is found by its accessible name, and isVisibleTo works on a window that
      // is not shown; without such a label the text "no problem line" is returned, so comparisons
      // with an empty string fail.
      for (QLabel* label : window.findChildren<QLabel*>())
         if (label->accessibleName() == "Input problems")
            return label->isVisibleTo(&window) ? label->text() : QString();
      return "no problem line";
   }

   // The window's first QTreeWidget child, taken as the list of saved points.
   QTreeWidget* points_list() { return window.findChild<QTreeWidget*>(); }

   // Returns the first button with exactly this text, or nullptr.
   QPushButton* button(const QString& text)
   {
      for (QPushButton* b : window.findChildren<QPushButton*>())
         if (b->text() == text)
            return b;
      return nullptr;
   }
};

}  // namespace

class ManualWindowTest : public QObject
{
   Q_OBJECT

private slots:
   // Sets German as the default locale, where a comma is the decimal separator; tests that switch
   // locales set German back afterwards.
   void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
   void edit_after_a_pick_reaches_the_saved_point();
   void new_load_and_reset_forget_the_picks();
   void typed_numbers_are_read_as_written_or_refused();
   void comma_is_refused_where_it_is_not_the_decimal_separator();
   void meniscus_beyond_the_peak_gives_a_message_and_no_density();
   void saved_points_are_listed_deleted_and_undone();
   void close_asks_before_unsaved_points_are_lost();
   void csv_export_reads_back_to_the_report_numbers();
   void plot_export_has_run_triple_and_speed_on_a_light_background_data();
   void plot_export_has_run_triple_and_speed_on_a_light_background();
   void legend_and_marks_name_the_scans_and_positions();
   void fit_is_drawn_only_over_scans_of_its_speed();
   void pictures_of_both_windows_and_an_exported_plot();
};

void ManualWindowTest::edit_after_a_pick_reaches_the_saved_point()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   const QString before = w.probe.peak_density_field()->text();
   // Changing the loading density after the picks must recompute the density shown.
   w.edit(w.probe.loading_density_field(), "1.30");
   QVERIFY(w.probe.peak_density_field()->text() != before);
   // The shown text equals the recomputed density after formatting by number_text.
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(w.density_of_current_point()));

   // Save copies the edited point into dpoints().
   w.probe.save_button()->click();
   QCOMPARE(w.probe.dpoints().size(), 1);
   const DataPoint& saved = w.probe.dpoints()[0];
   QCOMPARE(saved.dens_0, 1.3);
   // The saved values and the shown fields agree when both go through the same formatting.
   QCOMPARE(number_text(saved.peakDensity), w.probe.peak_density_field()->text());
   QVERIFY(std::fabs(saved.peakDensity - w.density_of_current_point()) < kTol);
   QCOMPARE(number_text(saved.meniscus), w.probe.meniscus_field()->text());
}

void ManualWindowTest::new_load_and_reset_forget_the_picks()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   QVERIFY(w.probe.save_button()->isEnabled());

   // Discard, so a question about unsaved points cannot stop the load.
   w.driver.message_answer = QMessageBox::Discard;
   w.probe.load();
   // The picks of the old load are zeroed, both in the current point and in its fields.
   QCOMPARE(w.probe.current_point().peakPosition, 0.0);
   QCOMPARE(w.probe.current_point().meniscus, 0.0);
   QCOMPARE(w.probe.peak_position_field()->text(), QString("0"));
   QCOMPARE(w.probe.peak_density_field()->text(), QString("0"));
   QCOMPARE(w.probe.meniscus_field()->text(), QString("0.0"));
   QVERIFY(!w.probe.save_button()->isEnabled());
   // With no picks, saving adds nothing.
   w.probe.save();
   QVERIFY(w.probe.dpoints().isEmpty());

   // A peak typed before any meniscus of the new run has no density.
   w.edit(w.probe.peak_position_field(), "6.5");
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   // The problem line names the missing meniscus.
   QVERIFY(w.problem_text().contains("No meniscus"));
   QVERIFY(!w.probe.save_button()->isEnabled());

   // A meniscus now makes the typed peak valid and enables save; Reset then clears it again.
   w.pick_meniscus(6.05);
   QVERIFY(w.probe.save_button()->isEnabled());
   w.button("Reset")->click();
   QCOMPARE(w.probe.current_point().peakPosition, 0.0);
   QVERIFY(!w.probe.save_button()->isEnabled());
   // Reset also hides the problem line.
   QCOMPARE(w.problem_text(), QString());
   // So does a change of triple: a peak picked on one cell is no peak of another.
   w.probe.load();
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   // Switches to the second triple after the picks.
   w.probe.triple_selector()->setCurrentIndex(1);
   QCOMPARE(w.probe.current_point().peakPosition, 0.0);
   QVERIFY(!w.probe.save_button()->isEnabled());
}

void ManualWindowTest::typed_numbers_are_read_as_written_or_refused()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);

   // Under the German default, "1,30" reads as 1.3.
   w.edit(w.probe.loading_density_field(), "1,30");
   QCOMPARE(w.probe.current_point().dens_0, 1.3);
   const double density = w.density_of_current_point();
   QVERIFY(density > 1.0);
   QCOMPARE(w.probe.peak_density_field()->text(), number_text(density));
   // The vbar shown is 1 / density; for example, a density of 1.25 gives 0.8.
   QCOMPARE(w.probe.peak_vbar_field()->text(), number_text(1.0 / density));

   // Text that is not a number leaves the stored loading density unchanged at 1.3.
   w.edit(w.probe.loading_density_field(), "abc");
   QCOMPARE(w.probe.current_point().dens_0, 1.3);
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QVERIFY(!w.probe.save_button()->isEnabled());
   QVERIFY(w.problem_text().startsWith("Loading Density (g/ml): \"abc\" is not a number"));
   // A style sheet on the field marks it as refused.
   QVERIFY(!w.probe.loading_density_field()->styleSheet().isEmpty());
   // Calling save directly, past the disabled button, still stores nothing.
   w.probe.save();
   QVERIFY(w.probe.dpoints().isEmpty());
}

void ManualWindowTest::comma_is_refused_where_it_is_not_the_decimal_separator()
{
   // Sets English before the window is built, so the edit is read with a point as separator;
   // German is restored right after the edit.
   QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   w.edit(w.probe.loading_density_field(), "1,30");
   QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
   // "1,30" could be 130 or 1.3 here: neither is guessed, and it is never 0.
   QCOMPARE(w.probe.current_point().dens_0, 1.2294);
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QVERIFY(w.problem_text().contains("\"1,30\" is not a number"));
}

void ManualWindowTest::meniscus_beyond_the_peak_gives_a_message_and_no_density()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   QVERIFY(w.probe.save_button()->isEnabled());
   // A meniscus at 6.9 lies beyond the peak at 6.5.
   w.pick_meniscus(6.9);
   QCOMPARE(w.probe.meniscus_field()->text(), QString("6.9"));
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QVERIFY(!w.probe.save_button()->isEnabled());
   QVERIFY2(w.problem_text().contains("must lie between the meniscus"), qPrintable(w.problem_text()));
   // Put right, the density is back.
   w.pick_meniscus(6.05);
   QCOMPARE(w.problem_text(), QString());
   QVERIFY(w.probe.save_button()->isEnabled());
   // A peak beyond the cell bottom is refused the same way.
   w.pick_peak(7.5);
   QCOMPARE(w.probe.peak_density_field()->text(), QString("n/a"));
   QVERIFY(w.problem_text().contains("cell bottom"));
}

void ManualWindowTest::saved_points_are_listed_deleted_and_undone()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   // Three peaks are saved under one meniscus, each with a name built from its radius, such as
   // "band 6.63".
   const QVector<double> radii = {6.5, 6.63, 6.72};
   for (double radius : radii)
   {
      w.pick_peak(radius);
      w.edit(w.probe.peak_name_field(), QString("band %1").arg(radius));
      w.probe.save_button()->click();
   }
   QTreeWidget* list = w.points_list();
   QVERIFY(list);
   // One row per saved point; columns 1 to 4 hold the triple, name, position and density.
   QCOMPARE(list->topLevelItemCount(), 3);
   for (int i = 0; i < 3; ++i)
   {
      const QTreeWidgetItem* row = list->topLevelItem(i);
      QCOMPARE(row->text(1), w.probe.dpoints()[i].triple);
      QCOMPARE(row->text(2), QString("band %1").arg(radii[i]));
      QCOMPARE(row->text(3), number_text(radii[i]));
      QCOMPARE(row->text(4), number_text(w.probe.dpoints()[i].peakDensity));
   }

   QPushButton* undo = w.button("Undo Last Save");
   QPushButton* remove = w.button("Delete");
   QVERIFY(undo && remove);
   QVERIFY(undo->isEnabled());
   // Delete needs a selected row, and none is selected yet.
   QVERIFY(!remove->isEnabled());
   undo->click();
   QCOMPARE(w.probe.dpoints().size(), 2);
   // Undo removed the last save, 6.72, leaving 6.63 last.
   QCOMPARE(w.probe.dpoints().last().peakPosition, 6.63);
   QCOMPARE(list->topLevelItemCount(), 2);

   // Selecting the first row (6.5) enables Delete.
   list->topLevelItem(0)->setSelected(true);
   QVERIFY(remove->isEnabled());
   remove->click();
   QCOMPARE(w.probe.dpoints().size(), 1);
   QCOMPARE(w.probe.dpoints()[0].name, QString("band 6.63"));
   // The remaining row is numbered 1 again in column 0.
   QCOMPARE(list->topLevelItem(0)->text(0), QString("1"));
   // Undo takes back saves, not deletions.
   QVERIFY(!undo->isEnabled());
}

void ManualWindowTest::close_asks_before_unsaved_points_are_lost()
{
   LoadedWindow w;
   // The window is shown, so close() acts as a user's close and the window's visibility can be
   // checked.
   w.window.show();
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   w.probe.save_button()->click();

   w.driver.message_answer = QMessageBox::Cancel;
   // close() returns false when the question is answered with Cancel.
   QVERIFY(!w.window.close());
   QVERIFY(w.window.isVisible());
   QCOMPARE(w.driver.titles(), QStringList{"Unsaved Data Points"});
   // The question's text includes the count of unsaved points, here 1.
   QVERIFY(w.driver.messages[0].text.contains(": 1."));

   // A saved report makes the points safe.
   w.probe.write();
   QTemporaryDir reports;
   // save_to writes the report into a temporary folder and must report success.
   QVERIFY(w.probe.report_editor()->save_to(reports.filePath("lab.rpt")));
   w.probe.report_editor()->close();
   QVERIFY(w.window.close());
   // The single message is the earlier one; the second close asked nothing.
   QCOMPARE(w.driver.messages.size(), 1);
}

void ManualWindowTest::csv_export_reads_back_to_the_report_numbers()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   for (double radius : {6.5, 6.63})
   {
      w.pick_peak(radius);
      w.probe.save_button()->click();
   }
   // The third point is on the second triple at the second speed.
   w.probe.triple_selector()->setCurrentIndex(1);
   w.probe.speed_selector()->setCurrentIndex(1);
   w.pick_meniscus(6.02);
   w.pick_peak(6.8);
   // A name with a comma and quotes, to test CSV quoting.
   w.edit(w.probe.peak_name_field(), "band, \"heavy\"");
   w.probe.save_button()->click();
   QCOMPARE(w.probe.dpoints().size(), 3);

   QTemporaryDir dir;
   const QString file = dir.filePath("points.csv");
   // The export writes the three points to a file in a temporary folder.
   QVERIFY(w.probe.export_csv_to(file));
   QFile csv(file);
   QVERIFY(csv.open(QIODevice::ReadOnly));
   const QString text = QString::fromUtf8(csv.readAll());
   // Rows end in CRLF, so splitting leaves one empty string after the last row; what remains is
   // the header plus three points.
   QStringList lines = text.split("\r\n");
   QCOMPARE(lines.takeLast(), QString());
   QCOMPARE(lines.size(), 4);
   // csv_cells splits a row into cells, and the header must match the one the export uses.
   QCOMPARE(csv_cells(lines[0]), data_points_csv_header());
   QVERIFY(lines[0].contains("peakDensity (g/ml)"));
   // The name with a comma and quotes is quoted, its quotes doubled.
   QVERIFY(lines[3].startsWith("\"band, \"\"heavy\"\"\","));

   // write() builds the report in the editor; its text is read before the editor is closed.
   w.probe.write();
   const QStringList report = w.probe.report_editor()->text_area()->toPlainText().split('\n');
   w.probe.report_editor()->close();
   // Each report line that holds a number shows the CSV cell to six digits.
   const QVector<QPair<QString, int>> lines_and_columns = {
         {"Peak position:\t", 4},    {"Peak density:\t", 5},   {"Peak vbar:\t\t", 6},
         {"Temperature:\t", 7},      {"Buffer density:\t", 8}, {"Meniscus position:\t", 10},
         {"Bottom of cell:\t", 11},  {"Rotor speed:\t", 12},   {"Molecular weight:\t", 13},
         {"Loading density:\t", 14}, {"vbar:\t\t", 15}};
   for (int point = 0; point < 3; ++point)
   {
      // Row point + 1, because row 0 is the header.
      const QStringList cells = csv_cells(lines[point + 1]);
      QCOMPARE(cells.size(), data_points_csv_header().size());
      QCOMPARE(cells[0], w.probe.dpoints()[point].name);
      QCOMPARE(cells[1], w.probe.dpoints()[point].description);
      // The loop below sets report_line to the last line that starts with "Peak N ("; the first
      // value stays only when no line does.
      int report_line = report.indexOf(QString("Peak %1 (").arg(point + 1), 0);
      for (int i = 0; i < report.size(); ++i)
         if (report[i].startsWith(QString("Peak %1 (").arg(point + 1)))
            report_line = i;
      QVERIFY(report_line >= 0);
      for (const auto& line_and_column : lines_and_columns)
      {
         int found = -1;
         // From that heading on, the first line with the label belongs to this point.
         for (int i = report_line; i < report.size() && found < 0; ++i)
            if (report[i].startsWith(line_and_column.first))
               found = i;
         QVERIFY(found >= 0);
         bool ok = false;
         const double value = cells[line_and_column.second].toDouble(&ok);
         QVERIFY(ok);
         // Drops the label and keeps the text up to the first space, which cuts off a unit.
         const QString shown = report[found].mid(line_and_column.first.size()).section(' ', 0, 0);
         // The report's number must equal the CSV value formatted by number_text.
         QCOMPARE(shown, number_text(value));
      }
      QCOMPARE(cells[3], w.probe.dpoints()[point].triple);
      QCOMPARE(cells[2], w.options.run_id);
   }
   // Exported points are safe: closing asks nothing.
   QVERIFY(w.window.close());
   QCOMPARE(w.driver.messages.size(), 0);
}

// One row per export format, chosen by the file suffix.
void ManualWindowTest::plot_export_has_run_triple_and_speed_on_a_light_background_data()
{
   QTest::addColumn<QString>("suffix");
   QTest::newRow("PNG") << "png";
   QTest::newRow("SVG") << "svg";
   QTest::newRow("PDF") << "pdf";
}

void ManualWindowTest::plot_export_has_run_triple_and_speed_on_a_light_background()
{
   QFETCH(QString, suffix);
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   const QString title = w.probe.data_plot()->title().text();
   QTemporaryDir dir;
   const QString file = dir.filePath("plot." + suffix);
   QVERIFY(w.probe.export_plot_to(file));
   // A size floor that shows the file is not empty.
   QVERIFY(QFileInfo(file).size() > 1000);
   // The window keeps its own title and dark canvas.
   QCOMPARE(w.probe.data_plot()->title().text(), title);
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve))
      QVERIFY(static_cast<QwtPlotCurve*>(item)->pen().color() != QColor(0x1f, 0x4e, 0x99));

   QFile exported(file);
   QVERIFY(exported.open(QIODevice::ReadOnly));
   const QByteArray bytes = exported.readAll();
   // The run id, triple and first speed form the title of the exported plot.
   const QString export_title = "Run lab_run, 1 / A / 260, 40000 rpm";
   if (suffix == "png")
   {
      QImage image;
      QVERIFY(image.loadFromData(bytes, "PNG"));
      int light = 0;
      int samples = 0;
      // Samples every seventh pixel in both directions and counts those with a gray value above
      // 200; a 700 by 700 image gives 10 000 samples, of which more than 8 000 must be light.
      for (int y = 0; y < image.height(); y += 7)
         for (int x = 0; x < image.width(); x += 7, ++samples)
            light += qGray(image.pixel(x, y)) > 200;
      QVERIFY2(light > samples * 8 / 10, qPrintable(QString("%1 of %2").arg(light).arg(samples)));
   }
   else if (suffix == "svg")
   {
      // SVG is text, so the title appears in the bytes.
      QVERIFY(bytes.contains(export_title.toUtf8()));
   }
   else
   {
      // A PDF file starts with its "%PDF" header.
      QVERIFY(bytes.startsWith("%PDF"));
   }
   QCOMPARE(w.probe.plot_export_title(), export_title);
}

void ManualWindowTest::legend_and_marks_name_the_scans_and_positions()
{
   LoadedWindow w;
   w.pick_meniscus(6.05);
   w.pick_peak(6.5);
   QwtLegend* legend = qobject_cast<QwtLegend*>(w.probe.data_plot()->legend());
   QVERIFY(legend);
   QStringList entries;
   // An entry that leaves the legend is hidden at once and deleted later.
   for (QwtLegendLabel* label : legend->findChildren<QwtLegendLabel*>())
      if (label->isVisibleTo(legend))
         entries << label->text().text();
   // Both marks have legend entries.
   QVERIFY2(entries.contains("Meniscus") && entries.contains("Peak"), qPrintable(entries.join("|")));
   // A raw data scan must be listed, whatever time its name shows.
   QVERIFY(entries.contains("Raw Data at 100 seconds #0") || !entries.filter("Raw Data at").isEmpty());
   // No legend entry is titled "V-Line".
   QVERIFY(!entries.contains("V-Line"));

   // Marks are keyed by title, so two marks with the same title would count once.
   QMap<QString, double> marks;
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotMarker))
      marks[item->title().text()] = static_cast<QwtPlotMarker*>(item)->xValue();
   // The marks stand at the picked radii.
   QCOMPARE(marks.value("Meniscus"), 6.05);
   QCOMPARE(marks.value("Peak"), 6.5);
   // The marks stay through a redraw of another scan and move with a typed peak.
   w.probe.scan_counter()->setValue(2);
   w.edit(w.probe.peak_position_field(), "6.6");
   marks.clear();
   for (QwtPlotItem* item : w.probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotMarker))
      marks[item->title().text()] = static_cast<QwtPlotMarker*>(item)->xValue();
   // Exactly two marks remain after the redraw; none were added.
   QCOMPARE(marks.size(), 2);
   QCOMPARE(marks.value("Peak"), 6.6);
}

void ManualWindowTest::fit_is_drawn_only_over_scans_of_its_speed()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("fit_speed_run");
   QVERIFY(!folder.make_run(options).isEmpty());
   VT_Buoyancy window("AUTO");
   VT_BuoyancyProbe probe{window};
   ModalDriver driver;
   driver.run_folder = folder.path();
   driver.run_id = options.run_id;
   probe.load();
   window.wait_for_fits();

   // Counts the curves whose title ends in "-fit".
   auto fit_curves = [&probe] {
      int count = 0;
      for (QwtPlotItem* item : probe.data_plot()->itemList(QwtPlotItem::Rtti_PlotCurve))
         count += item->title().text().endsWith("-fit");
      return count;
   };
   // The analysis chose the last step of three scans, and the window shows it.
   QCOMPARE(probe.speed_selector()->currentText(), QString("50000"));
   QCOMPARE(fit_curves(), 1);
   probe.speed_selector()->setCurrentIndex(0);
   QCOMPARE(probe.speed_selector()->currentText(), QString("40000"));
   // At 40000 rpm no fit is drawn; back at 50000 it is drawn again.
   QCOMPARE(fit_curves(), 0);
   probe.speed_selector()->setCurrentIndex(1);
   QCOMPARE(fit_curves(), 1);
}

// Pictures to look at, written to VT_SCREENSHOT_DIR when it is set (else the build
// folder): the manual window after two saved peaks, the automatic window, and the plot
// as exported.
void ManualWindowTest::pictures_of_both_windows_and_an_exported_plot()
{
   // Uses VT_SCREENSHOT_DIR first, then VT_TEST_BUILD_DIR, then the current directory.
   const QString folder = qEnvironmentVariable(
         "VT_SCREENSHOT_DIR", qEnvironmentVariable("VT_TEST_BUILD_DIR", QDir::currentPath()));
   // Pictures as an English user sees them.
   QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
   {
      LoadedWindow w;
      QCOMPARE(w.window.windowTitle(), QString("Buoyancy Equilibrium Data Analysis"));
      w.pick_meniscus(6.05);
      for (double radius : {6.5, 6.72})
      {
         w.pick_peak(radius);
         w.edit(w.probe.peak_name_field(), QString("band at %1 cm").arg(radius));
         w.probe.save_button()->click();
      }
      // A buffer density with a letter in it, so the picture shows a refused field and the problem
      // line.
      w.edit(w.probe.buffer_density_field(), "1.0O");
      w.window.resize(1500, 900);
      w.window.show();
      // Waits until the window is on screen before grabbing it.
      QVERIFY(QTest::qWaitForWindowExposed(&w.window));
      QVERIFY(w.window.grab().save(folder + "/manual_window_en.png"));
      QVERIFY(w.probe.export_plot_to(folder + "/exported_plot_en.png"));
      // The exported picture must be wider than 1000 pixels.
      QVERIFY(QImage(folder + "/exported_plot_en.png").width() > 1000);
      // Discard, so the close goes through despite the two unsaved points.
      w.driver.message_answer = QMessageBox::Discard;
      QVERIFY(w.window.close());
   }
   {
      RunFolder run_folder;
      const VT_DemoRunOptions options = small_run("lab_run");
      QVERIFY(!run_folder.make_run(options).isEmpty());
      VT_Buoyancy window("AUTO");
      VT_BuoyancyProbe probe{window};
      ModalDriver driver;
      driver.run_folder = run_folder.path();
      driver.run_id = options.run_id;
      probe.load();
      // Waits for the band fits before taking the picture.
      window.wait_for_fits();
      window.resize(1500, 900);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(window.grab().save(folder + "/auto_window_en.png"));
   }
   // Back to German for the tests that run after this one.
   QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

QTEST_MAIN(ManualWindowTest)
#include "manual_window_test.moc"
