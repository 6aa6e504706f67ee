// Run details, investigator and password: the summary a scientist reads, the chosen
// investigator lands in the settings, and the embedded database asks no password.
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_investigator.h"
#include "vt_passwd.h"
#include "vt_run_details.h"
#include "vt_settings.h"

// One scan of a test triple: speed (rpm), time (s), temperature (°C).
struct ScanSpec
{
    double rpm, seconds, temperature;
};
using ScanList = QVector<ScanSpec>;
// Registers ScanList with Qt's meta-type system, which QTest::addColumn and QFETCH need in order
// to carry it as a data column.
Q_DECLARE_METATYPE(ScanList)

namespace {
// Builds one triple of the given cell at wavelength 260, with the same three radii and the same
// three readings in every scan, so the tests vary only speed, time and temperature.
VT_DataIO::RawData triple(int cell, const ScanList& scans)
{
    VT_DataIO::RawData data;
    data.cell = cell;
    data.wavelength = 260;
    data.description = "CsCl gradient, plasmid DNA";
    data.xvalues = {6.0, 6.5, 7.0};
    for (const ScanSpec& s : scans) {
        VT_DataIO::Scan scan;
        scan.rpm = s.rpm;
        scan.seconds = s.seconds;
        scan.temperature = s.temperature;
        scan.readings = {0.3, 0.8, 0.3};
        data.scanData.append(scan);
    }
    return data;
}
}  // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void runSummaryNamesSpeedsDurationAndTemperatures_data();
    void runSummaryNamesSpeedsDurationAndTemperatures();
    void runDetailsFollowTheChosenTriple();
    void chosenInvestigatorGoesToTheSettings();
    void embeddedDatabaseNeedsNoPassword();
    void failedConnectionAsksForThePasswordAgain();

private:
    QTemporaryDir dir_;
};

// Points the settings file and the database into the temporary folder so that the tests work on
// their own settings; the warning rows below are judged against the tolerance of 0.5 °C set here.
void DialogsTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    VT_Settings::setSettingsFile(dir_.filePath("settings.ini"));
    VT_Settings::set_dbLocation(dir_.filePath("runs.sqlite"));
    VT_Settings::set_tempTolerance(0.5);
}

void DialogsTest::cleanupTestCase() { VT_Settings::setSettingsFile(QString()); }

void DialogsTest::runSummaryNamesSpeedsDurationAndTemperatures_data()
{
    QTest::addColumn<ScanList>("scans");
    QTest::addColumn<QStringList>("expected");   // lines that must appear
    QTest::addColumn<bool>("warning");

    // Duration is last scan minus first: 10865 - 3600 = 7265 s = 2 h 01 min 05 s; the spread 20.5
    // - 20.0 = 0.5 °C equals the tolerance and must give no warning.
    QTest::newRow("two speeds, steady temperature")
        << ScanList{{40000, 3600, 20.0}, {40000, 7200, 20.2},
                                          {45000, 10865, 20.5}}
        << QStringList{"Scans: 3 of 3 radii", "Speed steps (rpm): 40000, 45000",
                       "Duration: 2 h 01 min 05 s (scans from 3600 s to 10865 s)",
                       "Temperature: 20 to 20.5 °C, spread 0.5 °C"}
        << false;
    // Here 160 - 100 = 60 s, and the spread 21.2 - 20.0 = 1.2 °C exceeds the 0.5 °C tolerance, so
    // exactly one warning line is expected.
    QTest::newRow("spread above the tolerance")
        << ScanList{{50000, 100, 20.0}, {50000, 160, 21.2}}
        << QStringList{"Speed steps (rpm): 50000", "Duration: 1 min 00 s (scans from 100 s to 160 s)",
                       "Temperature: 20 to 21.2 °C, spread 1.2 °C"}
        << true;
    // Without scans the summary must still report the count of scans.
    QTest::newRow("no scans") << ScanList{}
                              << QStringList{"Scans: 0 of 3 radii"} << false;
}

void DialogsTest::runSummaryNamesSpeedsDurationAndTemperatures()
{
    QFETCH(ScanList, scans);
    QFETCH(QStringList, expected);
    QFETCH(bool, warning);
    const QStringList lines = VT_RunDetails2::summary(triple(1, scans));
    // Each expected line must appear whole; on failure the message lists the full summary.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + " not in:\n" + lines.join('\n')));
    QCOMPARE(lines.filter("Warning").size(), warning ? 1 : 0);
    QVERIFY(lines.contains("Description: CsCl gradient, plasmid DNA"));
}

void DialogsTest::runDetailsFollowTheChosenTriple()
{
    // Triple 1 has one scan and triple 2 has three, so the table's row count shows which triple is
    // on display.
    const QVector<VT_DataIO::RawData> data = {
        triple(1, {{40000, 10, 20.0}}),
        triple(2, {{40000, 10, 20.0}, {40000, 20, 20.1}, {60000, 30, 20.1}})};
    VT_RunDetails2 details(data, "demo", "/data/demo", {"1 / A / 260", "2 / A / 260"});
    auto* table = details.findChild<QTableWidget*>();
    auto* selector = details.findChild<QComboBox*>();
    auto* summary = details.findChild<QLabel*>("summary");
    QVERIFY(table && selector && summary);
    QCOMPARE(selector->count(), 2);
    // The first triple is shown at the start.
    QCOMPARE(table->rowCount(), 1);

    // Choosing the second triple must refill both the table and the summary; column 2 of its last
    // row holds that scan's 60000 rpm.
    selector->setCurrentIndex(1);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(2, 2)->text(), QString("60000"));
    QVERIFY(summary->text().contains("Speed steps (rpm): 40000, 60000"));
}

void DialogsTest::chosenInvestigatorGoesToTheSettings()
{
    {
        // Investigators 3 and 12 are added through a database object that goes out of scope before
        // the dialog is built.
        VT_DB2 db;
        QCOMPARE(db.lastErrno(), int(VT_DB2::OK));
        QString error;
        QVERIFY2(ensureInvestigator(db, 3, "Ada Example", error), qPrintable(error));
        QVERIFY2(ensureInvestigator(db, 12, "Ben Sample", error), qPrintable(error));
    }
    // The settings name id 3 as the current investigator, so the dialog must preselect it.
    VT_Settings::set_vt_inv_ID(3);
    VT_Settings::set_vt_inv_name("Ada Example");

    VT_Investigator dialog(true, 3);
    QCOMPARE(dialog.people().size(), 2);
    auto* list = dialog.findChild<QTreeWidget*>("investigator_list");
    QVERIFY(list);
    QCOMPARE(list->currentItem()->text(1), QString("Ada Example"));  // the current one

    int accepted_id = 0;
    connect(&dialog, &VT_Investigator::investigator_accepted, [&](int id) { accepted_id = id; });
    // exec blocks in its own event loop, so the choice and the accept are queued to run once that
    // loop starts.
    QTimer::singleShot(0, &dialog, [&dialog]() {
        QVERIFY(dialog.select_investigator(12));
        dialog.accept();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Accepting must emit the chosen id and write both id and name into the settings.
    QCOMPARE(accepted_id, 12);
    QCOMPARE(VT_Settings::vt_inv_ID(), 12);
    QCOMPARE(VT_Settings::vt_inv_name(), QString("Ben Sample"));
}

void DialogsTest::embeddedDatabaseNeedsNoPassword()
{
    // With the embedded driver no password is needed.
    VT_Settings::set_dbDriver("QSQLITE");
    QVERIFY(!VT_Passwd::password_needed());
    // A question would block here until the test's time limit; none may come.
    bool asked = false;
    // Polls every 20 ms; any modal window that appears is recorded and closed so that the test
    // cannot hang.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [&asked]() {
        if (QWidget* top = QApplication::activeModalWidget()) {
            asked = true;
            top->close();
        }
    });
    guard.start(20);
    QCOMPARE(VT_Passwd::getPasswd(), QString());
    QVERIFY(!asked);

    // A server driver needs a password; the embedded driver is restored for the tests that follow.
    VT_Settings::set_dbDriver("QPSQL");
    QVERIFY(VT_Passwd::password_needed());
    VT_Settings::set_dbDriver("QSQLITE");
}

void DialogsTest::failedConnectionAsksForThePasswordAgain()
{
    // A server nobody listens on: every connection fails.
    QTemporaryDir no_server;
    VT_Settings::set_dbDriver("QPSQL");
    VT_Settings::set_dbHost(no_server.path());
    VT_Settings::set_dbLocation("vt_runs");
    // Clears any remembered password so that the first call has to ask.
    VT_Passwd::forget();
    int questions = 0;
    QTimer answer;
    // Answers each input dialog with typo-1, typo-2 and so on, numbered by the questions asked so
    // far.
    connect(&answer, &QTimer::timeout, [&questions]() {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            ++questions;
            dialog->setTextValue(QString("typo-%1").arg(questions));
            dialog->accept();
        }
    });
    answer.start(20);

    QCOMPARE(VT_Passwd::getPasswd(), QString("typo-1"));
    QCOMPARE(VT_Passwd::getPasswd(), QString("typo-1"));  // remembered: no second question
    QCOMPARE(questions, 1);
    {
        // Opening with the remembered password fails, and the error text must not reveal that
        // password.
        VT_DB2 db(VT_Passwd::getPasswd());
        QCOMPARE(db.lastErrno(), int(VT_DB2::CANNOT_OPEN));
        QVERIFY(!db.lastError().contains("typo-1"));
    }
    QCOMPARE(VT_Passwd::getPasswd(), QString("typo-2"));  // the failed one was forgotten
    QCOMPARE(questions, 2);

    // Forgets the password and points the settings back at the embedded database in the temporary
    // folder for whatever runs next.
    VT_Passwd::forget();
    VT_Settings::set_dbDriver("QSQLITE");
    VT_Settings::set_dbHost("localhost");
    VT_Settings::set_dbLocation(dir_.filePath("runs.sqlite"));
}

// QTEST_MAIN supplies main and runs the private slots in their declared order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
