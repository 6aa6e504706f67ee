// Report editor and help viewer: a report is saved under results/ (made when missing),
// through the save dialog too; help pages are found in the manual folder and a
// missing page is reported.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "vt_editor.h"
#include "vt_help.h"

// The tests share one temporary working folder, so relative paths such as results/ and manual/
// land there.
class EditorHelpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textAreaTakesFontsAndParagraphs();
    void saveCreatesTheResultsFolder();
    void saveDialogStartsInTheResultsFolder();
    void helpShowsAPageOfTheManual();
    void missingHelpPageIsReported();
    void manualIsFoundBesideTheProgramAndInTheSourceTree();

private:
    // Working folder from before the tests, restored in cleanupTestCase.
    QString previous_dir_;
    QTemporaryDir dir_;
};

namespace {
// Runs `act` on the next modal window once it is open.
void on_next_modal(std::function<void(QWidget*)> act)
{
    // A heap timer polls every 20 ms because the modal window only appears once the caller blocks
    // in it; it stops and deletes itself on the first hit, before act runs, so act runs once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        if (QWidget* top = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(top);
        }
    });
    timer->start(20);
}

QString read_all(const QString& file)
{
    QFile f(file);
    // The whole file as UTF-8; a file that cannot be opened gives no text, so a content comparison
    // then fails.
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

void EditorHelpTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    previous_dir_ = QDir::currentPath();
    // Every relative path in the following tests resolves inside the temporary folder.
    QVERIFY(QDir::setCurrent(dir_.path()));
}

void EditorHelpTest::cleanupTestCase() { QDir::setCurrent(previous_dir_); }

void EditorHelpTest::textAreaTakesFontsAndParagraphs()
{
    VT_Editor editor(0, false, "results/*.rpt*");
    QTextEdit* text = editor.text_area();
    text->setFontFamily("Arial");
    text->setFontPointSize(13);
    // The text's own trailing newline plus the paragraph break of the next append gives the blank
    // line expected below.
    text->append("Vantora Buoyant Density Equilibrium Analysis Report:\n");
    text->setFontPointSize(11);
    text->append("Peak 1 (a from experiment \"demo\"):");
    text->append("Temperature:\t20 °C");
    QCOMPARE(text->toPlainText(), QString("Vantora Buoyant Density Equilibrium Analysis Report:\n\n"
                                          "Peak 1 (a from experiment \"demo\"):\n"
                                          "Temperature:\t20 °C"));
    // The last size set, 11, stays current for further typing.
    QCOMPARE(text->fontPointSize(), 11.0);
    QCOMPARE(text->fontFamily(), QString("Arial"));
    QVERIFY(!text->isReadOnly());
}

void EditorHelpTest::saveCreatesTheResultsFolder()
{
    // The folder must not exist yet, or the save below would not show that it gets created.
    QVERIFY(!QDir("results").exists());
    VT_Editor editor(0, false, "results/*.rpt*");
    editor.text_area()->append("Peak 1\nRotor speed:\t40000 rpm");

    QVERIFY(editor.save_to("demo.rpt"));  // a bare name goes to the pattern's folder
    // The saved text ends with a newline after the last paragraph.
    QCOMPARE(read_all("results/demo.rpt"), QString("Peak 1\nRotor speed:\t40000 rpm\n"));
    // The editor remembers the full path it saved to.
    QCOMPARE(QFileInfo(editor.file_name()).absoluteFilePath(),
             QFileInfo("results/demo.rpt").absoluteFilePath());

    // Saving again writes to the same file.
    editor.text_area()->append("Peak 2");
    // save without a name reuses that path, so the appended paragraph ends up in the same file.
    editor.save();
    QVERIFY(read_all("results/demo.rpt").endsWith("Peak 2\n"));
    // Removed so that the next test again starts without the folder.
    QVERIFY(QDir("results").removeRecursively());
}

void EditorHelpTest::saveDialogStartsInTheResultsFolder()
{
    QVERIFY(!QDir("results").exists());
    VT_Editor editor(0, false, "results/*.rpt*");
    editor.text_area()->setPlainText("report text");

    // The dialog opens in the pattern's folder with a name that has the pattern's suffix.
    QString offered_folder, offered_file;
    // The hook is set before save_as, which blocks in the modal file dialog until the hook accepts
    // it.
    on_next_modal([&](QWidget* top) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        QVERIFY(dialog != nullptr);
        offered_folder = dialog->directory().absolutePath();
        offered_file = dialog->selectedFiles().value(0);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    editor.save_as();
    QCOMPARE(offered_folder, QDir("results").absolutePath());
    QCOMPARE(QFileInfo(offered_file).fileName(), QString("report.rpt"));
    QCOMPARE(read_all("results/report.rpt"), QString("report text\n"));

    // Cancelling leaves no empty results folder behind.
    QVERIFY(QDir("results").removeRecursively());
    // Rejecting the dialog this time must not create the folder.
    on_next_modal([](QWidget* top) { qobject_cast<QDialog*>(top)->reject(); });
    editor.save_as();
    QVERIFY(!QDir("results").exists());
}

void EditorHelpTest::helpShowsAPageOfTheManual()
{
    // A manual folder in the working folder, as beside an unpacked program.
    QVERIFY(QDir().mkpath("manual"));
    QFile page("manual/test_page.html");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1 id=\"use\">Using the program</h1></body></html>");
    page.close();

    // A page inside the working folder resolves to its absolute path.
    QCOMPARE(VT_Help::find_page("manual/test_page.html"),
             QFileInfo("manual/test_page.html").absoluteFilePath());
    VT_Help help;
    // The fragment after # must reach the browser's source URL.
    QVERIFY(help.show_help("manual/test_page.html#use"));
    QVERIFY(help.browser() != nullptr);
    QVERIFY(help.browser()->isVisible());
    QVERIFY(help.browser()->toPlainText().contains("Using the program"));
    QCOMPARE(help.browser()->source().fragment(), QString("use"));
}

void EditorHelpTest::missingHelpPageIsReported()
{
    QString message;
    // The hook records the message box's text; show_help blocks in the box until the hook accepts
    // it.
    on_next_modal([&message](QWidget* top) {
        auto* box = qobject_cast<QMessageBox*>(top);
        QVERIFY(box != nullptr);
        message = box->text();
        box->accept();
    });
    VT_Help help;
    QVERIFY(!help.show_help("manual/no_such_page.html"));
    QVERIFY(message.contains("manual/no_such_page.html"));
    // The message must name both the missing page and the working folder.
    QVERIFY(message.contains(QDir::currentPath()));
}

void EditorHelpTest::manualIsFoundBesideTheProgramAndInTheSourceTree()
{
    // Beside the program: a manual folder next to the executable comes first.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("manual");
    // Records whether the folder is made here, so that cleanup removes only what the test created.
    const bool made = !QDir(beside).exists();
    QVERIFY(QDir().mkpath(beside));
    QFile page(QDir(beside).filePath("beside_test.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>beside</body></html>");
    page.close();
    // Looked up before cleanup and compared afterwards, so the files are removed even when the
    // comparison fails.
    const QString found = VT_Help::find_page("manual/beside_test.html");
    page.remove();
    if (made)
        QDir(beside).removeRecursively();
    QCOMPARE(found, QFileInfo(page.fileName()).absoluteFilePath());

    // In the source tree: the program's own manual, wherever the test runs.
    const QString source_page = QStringLiteral(VT_TEST_SOURCE_DIR) + "/manual/vt_buoyancy.html";
    // Skips rather than fails when this source tree holds no manual.
    if (!QFile::exists(source_page))
        QSKIP("the program's manual is not in this source tree");
    // Canonical paths are compared, so links or .. parts in either path do not matter.
    QCOMPARE(QFileInfo(VT_Help::find_page("manual/vt_buoyancy.html")).canonicalFilePath(),
             QFileInfo(source_page).canonicalFilePath());
}

// QTEST_MAIN supplies main; the moc include provides the meta-object for the class declared in
// this file.
QTEST_MAIN(EditorHelpTest)
#include "editor_help_test.moc"
