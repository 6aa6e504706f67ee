// The German catalogues of the window and both host libraries, as the program loads them
// from the system locale (this test runs under LANG=de_DE.UTF-8): complete, with every
// placeholder kept, in step with the code, and shown by the real windows. Also the
// accessibility of the windows: every label has a buddy and a name, and so has every
// field a label names.
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include <qwt_counter.h>
#include <qwt_plot.h>

#include "catalogues.h"
#include "run_fixture.h"
#include "vt_dataIO.h"
#include "vt_plot_picker.h"
#include "window_probe.h"

namespace {
// The three catalogues, as paths relative to VT_SOURCE_DIR. The order matters:
// catalogues_hold_every_text_of_the_code pairs kCatalogues[0], [1] and [2] with the code folders
// each one covers.
const QStringList kCatalogues = {"translations/vt_buoyancy_de.ts",
                                 "host/vt_gui/translations/vt_gui_de.ts",
                                 "host/vt_utils/translations/vt_utils_de.ts"};

// Problems of a catalogue: unfinished or empty entries, and translations that lose or
// invent a placeholder (%1 … %9, %n) of their source.
QStringList catalogue_problems(const QString& path)
{
   // A catalogue that cannot be opened or parsed comes back as a single problem, and none of its
   // messages is checked, so the caller's emptiness check still fails.
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly))
      return {path + ": cannot be read"};
   QDomDocument document;
   if (!document.setContent(&file))
      return {path + ": not XML"};
   QStringList problems;
   // One digit only, so "%10" is seen as "%1", and "%n" is kept apart from the numbered ones.
   const QRegularExpression placeholder("%(\\d|n)");
   // Gives the sorted, distinct placeholders of a text, so order and repetition do not count. "%2
   // von %1" and "%1 %2 %1" both give {%1, %2}, while a text that drops %2 or adds %3 gives a
   // different list.
   auto placeholders = [&placeholder](const QString& text) {
      QStringList found;
      auto it = placeholder.globalMatch(text);
      while (it.hasNext())
         found << it.next().captured(0);
      found.sort();
      found.removeDuplicates();
      return found;
   };
   // Searches the whole document, so the messages of every context are checked.
   const QDomNodeList messages = document.elementsByTagName("message");
   for (int i = 0; i < messages.size(); ++i)
   {
      const QDomElement message = messages.at(i).toElement();
      const QString source = message.firstChildElement("source").text();
      const QDomElement translation = message.firstChildElement("translation");
      // Such a mark is a problem even when the entry has text. The lupdate test relies on this:
      // lupdate marks texts the code lost as vanished and new ones as unfinished.
      if (translation.attribute("type") == "unfinished" || translation.attribute("type") == "vanished"
          || translation.attribute("type") == "obsolete")
         problems << path + ": " + translation.attribute("type") + ": " + source;
      QStringList texts;
      // Each plural form is checked on its own, and the count of forms is checked as well. With
      // zero forms no empty text is reported, but the count check still catches it.
      if (message.attribute("numerus") == "yes")
      {
         const QDomNodeList forms = translation.elementsByTagName("numerusform");
         for (int f = 0; f < forms.size(); ++f)
            texts << forms.at(f).toElement().text();
         if (forms.size() != 2)
            problems << path + ": German needs two plural forms: " + source;
      }
      else
      {
         texts << translation.text();
      }
      // Every form of a plural message is compared with the single source text, so a singular form
      // that leaves out the %n of its source counts as a difference.
      for (const QString& text : texts)
      {
         if (text.isEmpty())
            problems << path + ": empty: " + source;
         else if (placeholders(text) != placeholders(source))
            problems << path + ": placeholders differ: " + source;
      }
   }
   return problems;
}

// Newline-joined, so each problem shows on its own line in a QVERIFY2 failure message.
QString problem_text(const QStringList& problems)
{
   return problems.join('\n');
}
}  // namespace

// QTest runs the slots in declaration order after initTestCase. The catalogues that initTestCase
// installs into qApp stay in force for windows_show_german_texts.
class TranslationsTest : public QObject
{
   Q_OBJECT

private slots:
   void initTestCase();
   void catalogues_are_complete_and_keep_placeholders();
   void catalogues_hold_every_text_of_the_code();
   void windows_show_german_texts();
   void every_label_has_a_buddy_and_a_name();
};

void TranslationsTest::initTestCase()
{
   // Fails at once under a non-German environment, rather than later as a string of missing
   // translations.
   QCOMPARE(QLocale::system().name(), QString("de_DE"));
   const QStringList loaded = install_catalogues(*qApp, QLocale::system());
   // Exactly three catalogues must be loaded, and each expected base name must occur within one of
   // the returned entries, found by a substring filter. The failure message lists what was loaded.
   QCOMPARE(loaded.size(), 3);
   for (const char* name : {"vt_buoyancy_de", "vt_gui_de", "vt_utils_de"})
      QVERIFY2(!loaded.filter(QString(name)).isEmpty(), qPrintable(loaded.join(", ")));
}

void TranslationsTest::catalogues_are_complete_and_keep_placeholders()
{
   for (const QString& catalogue : kCatalogues)
   {
      // Checks the catalogues as they are in the source tree, without refreshing them from the
      // code.
      const QStringList problems = catalogue_problems(QDir(VT_SOURCE_DIR).filePath(catalogue));
      QVERIFY2(problems.isEmpty(), qPrintable(problem_text(problems)));
   }
}

void TranslationsTest::catalogues_hold_every_text_of_the_code()
{
   const QString lupdate = QStringLiteral(VT_LUPDATE);
   // VT_LUPDATE is fixed at build time; when it is empty the test is skipped rather than failed.
   if (lupdate.isEmpty())
      QSKIP("lupdate is not installed");
   const QDir source(VT_SOURCE_DIR);
   // Each catalogue with the source folders whose .cpp files feed it; "." and "analysis" both feed
   // the window's own catalogue.
   const QVector<QPair<QString, QStringList>> catalogues_and_code = {
         {kCatalogues[0], {".", "analysis"}},
         {kCatalogues[1], {"host/vt_gui"}},
         {kCatalogues[2], {"host/vt_utils"}}};
   // lupdate rewrites its -ts file, so it works on copies here and the catalogues in the source
   // tree stay untouched.
   QTemporaryDir scratch;
   for (const auto& entry : catalogues_and_code)
   {
      // The catalogue refreshed from the code: a text the catalogue lacks comes back
      // unfinished, one the code lost comes back vanished.
      const QString copy = scratch.filePath(QFileInfo(entry.first).fileName());
      // QFile::copy does not overwrite an existing file, so a copy left from an earlier entry of
      // the same name is removed first.
      QFile::remove(copy);
      QVERIFY(QFile::copy(source.filePath(entry.first), copy));
      // "-locations none" keeps lupdate from writing source references into the copy.
      QStringList arguments = {"-silent", "-locations", "none"};
      for (const QString& folder : entry.second)
      {
         const QDir code(source.filePath(folder));
         // Only the .cpp files directly in each folder are scanned, not subfolders or headers;
         // each folder's main.cpp is left out.
         for (const QString& file : code.entryList({"*.cpp"}, QDir::Files))
            if (file != "main.cpp")
               arguments << code.filePath(file);
      }
      arguments << "-ts" << copy;
      QProcess process;
      process.start(lupdate, arguments);
      // Waits at most 60 s; a timeout or a non-zero exit fails the test before the copy is read.
      QVERIFY(process.waitForFinished(60000));
      QCOMPARE(process.exitCode(), 0);
      const QStringList problems = catalogue_problems(copy);
      QVERIFY2(problems.isEmpty(), qPrintable(problem_text(problems)));
   }
}

void TranslationsTest::windows_show_german_texts()
{
   RunFolder folder;
   const VT_DemoRunOptions options = small_run("lauf_de");
   // make_run gives the run's path and an empty string when it could not build the run.
   QVERIFY(!folder.make_run(options).isEmpty());
   // Screenshots are written only when this variable names a folder.
   const QString screens = qEnvironmentVariable("VT_SCREENSHOT_DIR");

   {
      VT_Buoyancy window;
      VT_BuoyancyProbe probe{window};
      QCOMPARE(window.windowTitle(), QString("Auswertung von Schwebedichte-Gleichgewichtsläufen"));
      QStringList buttons;
      for (QPushButton* button : window.findChildren<QPushButton*>())
         buttons << button->text();
      // Each expected text must be among the texts of all push buttons, and the failure message
      // lists every text found. fromUtf8 is needed because the literals hold non-ASCII characters.
      for (const char* text : {"Daten laden", "Datenpunkt speichern", "Bericht schreiben",
                                  "Zurücksetzen", "Hilfe", "Schließen", "CSV exportieren …"})
         QVERIFY2(buttons.contains(QString::fromUtf8(text)), qPrintable(buttons.join(" | ")));
      QCOMPARE(probe.meniscus_radio()->text(), QString("Meniskus wählen"));

      // The driver is given the run folder and run id before load, and its titles() must stay
      // empty after the load.
      ModalDriver driver;
      driver.run_folder = folder.path();
      driver.run_id = options.run_id;
      probe.load();
      QCOMPARE(driver.titles(), QStringList());
      probe.meniscus_radio()->setChecked(true);
      // Emitting the picker's signal stands for a click. The first, with the meniscus radio
      // checked, sets the meniscus at 6.05; the second, with the peak radio checked, sets the peak
      // at 6.5 before the named point is saved.
      emit probe.picker()->cMouseUp(QPointF(6.05, 0.4));
      probe.peak_radio()->setChecked(true);
      emit probe.picker()->cMouseUp(QPointF(6.5, 0.4));
      probe.peak_name_field()->setText("Bande A");
      probe.save_button()->click();
      // "1,2x" is no number even with a German decimal comma, so the field's tooltip must begin
      // with the German message that quotes the input.
      probe.loading_density_field()->setText("1,2x");
      emit probe.loading_density_field()->editingFinished();
      // German texts of the window, its numbers and its messages.
      QVERIFY(probe.data_plot()->title().text() == "Absorptionsdaten");
      QCOMPARE(probe.peak_density_field()->text(), QString("k. A."));
      QVERIFY(probe.loading_density_field()->toolTip().startsWith(
            "Beladungsdichte (g/ml): „1,2x“ ist keine Zahl"));
      // A host library text in the window: the plot frame's tool button.
      bool plot_tool = false;
      // Every widget is searched as a QAbstractButton, not as a QPushButton, because the plot
      // frame's button is a tool button. qobject_cast gives null for anything that is not a
      // button.
      for (QWidget* widget : window.findChildren<QWidget*>())
         if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
            plot_tool = plot_tool || button->text() == "Bild speichern …";
      QVERIFY(plot_tool);
      if (!screens.isEmpty())
      {
         // A fixed size keeps the screenshots comparable from run to run.
         window.resize(1500, 900);
         window.show();
         QVERIFY(QTest::qWaitForWindowExposed(&window));
         QVERIFY(window.grab().save(screens + "/manual_window_de.png"));
      }
      // Set before close, so this answer is in force for any message that closing the window
      // shows.
      driver.message_answer = QMessageBox::Discard;
      window.close();
   }
   {
      VT_Buoyancy window("AUTO");
      VT_BuoyancyProbe probe{window};
      QCOMPARE(window.windowTitle(),
               QString("[AUTO] Auswertung von Schwebedichte-Gleichgewichtsläufen"));
      QCOMPARE(probe.view_reports_button()->text(), QString("Berichte anzeigen"));
      ModalDriver driver;
      driver.run_folder = folder.path();
      driver.run_id = options.run_id;
      probe.load();
      // The automatic window's fits must have ended before the driver's titles are checked.
      window.wait_for_fits();
      QCOMPARE(driver.titles(), QStringList());
      if (!screens.isEmpty())
      {
         window.resize(1500, 900);
         window.show();
         QVERIFY(QTest::qWaitForWindowExposed(&window));
         QVERIFY(window.grab().save(screens + "/auto_window_de.png"));
      }
   }

   // A message of the run-file library.
   VT_DataIO::RawData data;
   QString error;
   // Reading a file that does not exist must fail, and the error must come from the run-file
   // library's German catalogue.
   QVERIFY(!VT_DataIO::readRawData(folder.path() + "/missing.auc", data, error));
   QVERIFY2(error.contains("kann nicht geöffnet werden"), qPrintable(error));
}

void TranslationsTest::every_label_has_a_buddy_and_a_name()
{
   RunFolder folder;
   for (const bool automatic : {false, true})
   {
      // unique_ptr destroys each window at the end of its pass, before the next window is built.
      std::unique_ptr<VT_Buoyancy> window(automatic ? new VT_Buoyancy("AUTO") : new VT_Buoyancy);
      for (QLabel* label : window->findChildren<QLabel*>())
      {
         // Only direct children of the window are checked; labels inside nested widgets such as
         // the plot are skipped.
         if (label->parentWidget() != window.get())
            continue;
         // Every label needs a name, the three message lines included; only then are those three
         // let off the buddy check.
         QVERIFY2(!label->accessibleName().isEmpty(), qPrintable(label->text()));
         // The problem line and the automatic window's fit and parameter lines are
         // messages, not labels of fields.
         if (QStringList{"Eingabeprobleme", "Fortschritt der Bandenanpassung",
                         "Parameter der gespeicherten Punkte"}
                   .contains(label->accessibleName()))
            continue;
         QVERIFY2(label->buddy(), qPrintable(label->text()));
      }
      // The field types are collected as QWidget so that one loop checks them all; a field lying
      // inside another widget is skipped, as labels are.
      QList<QWidget*> fields;
      for (QLineEdit* field : window->findChildren<QLineEdit*>())
         fields << field;
      for (QComboBox* field : window->findChildren<QComboBox*>())
         fields << field;
      for (QwtCounter* field : window->findChildren<QwtCounter*>())
         fields << field;
      for (QTreeWidget* field : window->findChildren<QTreeWidget*>())
         fields << field;
      for (QWidget* field : fields)
      {
         if (field->parentWidget() != window.get())
            continue;
         QVERIFY2(!field->accessibleName().isEmpty(), field->metaObject()->className());
      }
   }
}

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
