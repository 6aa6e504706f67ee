// Run loader driven programmatically: runs made by the demo-run generator are listed
// from disk and from the database and loaded in triple order; a corrupt data file is
// reported and skipped; a bad run directory lists nothing and does not fail.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_demo_run.h"
#include "vt_load_auc.h"
#include "vt_settings.h"

// Receives the loader's source changes by signature text.
class SourceReceiver : public QObject
{
    Q_OBJECT
public:
    QVector<bool> sources;
public slots:
    void update_disk_db( bool db ) { sources.append(db); }
};

// Watches for modal windows while a dialog runs: hands the loader to `drive` once,
// and closes every message box on top of it, keeping its title and text.
class ModalDriver : public QObject
{
public:
    explicit ModalDriver(std::function<void(VT_LoadAUC*)> drive) : drive_(std::move(drive))
    {
        connect(&timer_, &QTimer::timeout, this, [this]() { poll(); });
        timer_.start(20);
    }
    QStringList boxes;  // "title: text" of every message box closed

private:
    void poll()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            boxes << box->windowTitle() + ": " + box->text();
            box->accept();
        } else if (auto* loader = qobject_cast<VT_LoadAUC*>(top)) {
            if (!driven_) {
                driven_ = true;
                // Outside this timer's call: the drive may open boxes that the timer must close.
                QTimer::singleShot(0, loader, [this, loader]() { drive_(loader); });
            }
        }
    }
    std::function<void(VT_LoadAUC*)> drive_;
    QTimer timer_;
    bool driven_ = false;
};

class LoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsRunsOfTheRunDirectory();
    void loadsEveryTripleInOrderAndSkipsACorruptFile();
    void runWithoutReadableFilesStaysUnloaded();
    void hiddenFileIsLoadedAndADanglingLinkNamed();
    void cancelLeavesTheListsUntouched();
    void badRunDirectoryListsNothing();
    void loadsARunFromTheDatabase();

private:
    QTemporaryDir dir_;
    QString runs_;        // run directory holding the demo runs
    QString demo_;        // the demo run "demo_buoyancy"
    QString corrupt_file_;
};

void LoaderTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    VT_Settings::setSettingsFile(dir_.filePath("settings.ini"));
    VT_Settings::set_dbLocation(dir_.filePath("db/runs.sqlite"));
    runs_ = dir_.filePath("runs");
    QVERIFY(QDir().mkpath(runs_));
    VT_Settings::set_runDirectory(runs_);

    QString error;
    VT_DemoRunOptions options;  // three triples, three speeds of four scans
    QVERIFY2(makeDemoRun(options, runs_, demo_, error), qPrintable(error));

    VT_DemoRunOptions second;
    second.run_id = "second_run";
    second.triples = 2;
    second.experiment_type = "Velocity";
    QString second_dir;
    QVERIFY2(makeDemoRun(second, runs_, second_dir, error), qPrintable(error));

    // A copy of triple 1 as cell 9, damaged in the middle: the loader must skip it.
    VT_DataIO::RawData cell9;
    const QStringList files = QDir(demo_).entryList({"*.auc"}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    QVERIFY2(VT_DataIO::readRawData(QDir(demo_).filePath(files.first()), cell9, error),
             qPrintable(error));
    cell9.cell = 9;
    corrupt_file_ = QDir(demo_).filePath(VT_DataIO::aucFileName("demo_buoyancy", cell9));
    QByteArray bytes = VT_DataIO::encodeRawData(cell9);
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
    QFile out(corrupt_file_);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

void LoaderTest::cleanupTestCase() { VT_Settings::setSettingsFile(QString()); }

void LoaderTest::listsRunsOfTheRunDirectory()
{
    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    QCOMPARE(loader.run_directory(), runs_);
    QCOMPARE(loader.runs().size(), 2);
    const VT_LoadAUC::RunEntry& demo = loader.runs()[0];
    QCOMPARE(demo.run_id, QString("demo_buoyancy"));
    QCOMPARE(demo.experiment_type, QString("Buoyancy"));
    QCOMPARE(demo.triple_count, 4);  // three good files and the damaged one
    QVERIFY(!demo.date.isEmpty());
    QCOMPARE(loader.runs()[1].run_id, QString("second_run"));
    QCOMPARE(loader.runs()[1].experiment_type, QString("Velocity"));
    QCOMPARE(loader.runs()[1].triple_count, 2);

    auto* list = loader.findChild<QTreeWidget*>("run_list");
    QVERIFY(list != nullptr);
    QCOMPARE(list->topLevelItemCount(), 2);
}

void LoaderTest::loadsEveryTripleInOrderAndSkipsACorruptFile()
{
    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    ModalDriver driver([](VT_LoadAUC* l) {
        QVERIFY(l->select_run("demo_buoyancy"));
        l->accept();
    });

    QCOMPARE(loader.exec(), int(QDialog::Accepted));
    QCOMPARE(triples, QStringList({"1 / A / 260", "2 / A / 260", "3 / A / 260"}));
    QCOMPARE(QDir(work_dir).absolutePath(), QDir(demo_).absolutePath());
    QCOMPARE(work_dir.section('/', -1), QString("demo_buoyancy"));

    // Each record is its triple's file, as read on its own.
    QCOMPARE(data.size(), 3);
    for (int i = 0; i < data.size(); ++i) {
        VT_DataIO::RawData expected;
        QString error;
        QVERIFY(VT_DataIO::readRawData(
            QDir(demo_).filePath(VT_DataIO::aucFileName("demo_buoyancy", data[i])), expected, error));
        QCOMPARE(data[i].cell, i + 1);
        QCOMPARE(data[i].scanCount(), 12);
        QCOMPARE(data[i].xvalues, expected.xvalues);
        QCOMPARE(data[i].scanData.last().readings, expected.scanData.last().readings);
    }

    // The damaged file is named in one clear report and left out.
    QCOMPARE(loader.load_errors().size(), 1);
    QVERIFY(loader.load_errors()[0].contains(QFileInfo(corrupt_file_).fileName()));
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].startsWith("Files Skipped"));
    QVERIFY(driver.boxes[0].contains(QFileInfo(corrupt_file_).fileName()));
}

void LoaderTest::runWithoutReadableFilesStaysUnloaded()
{
    // A run whose only data file is cut short.
    const QString broken = dir_.filePath("elsewhere/broken_run");
    QVERIFY(QDir().mkpath(broken));
    QVERIFY(QFile::copy(corrupt_file_, QDir(broken).filePath("broken_run.RA.1.A.260.auc")));
    QFile file(QDir(broken).filePath("broken_run.RA.1.A.260.auc"));
    QVERIFY(file.resize(40));

    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    loader.set_run_directory(dir_.filePath("elsewhere"));
    QCOMPARE(loader.runs().size(), 1);
    ModalDriver driver([](VT_LoadAUC* l) {
        l->accept();  // reported, and the dialog stays open for another choice
        QTimer::singleShot(100, l, &QDialog::reject);
    });
    QCOMPARE(loader.exec(), int(QDialog::Rejected));
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].startsWith("Run Not Loaded"));
    QVERIFY(driver.boxes[0].contains("broken_run.RA.1.A.260.auc"));
    QVERIFY(data.isEmpty());
    QVERIFY(triples.isEmpty());
    QVERIFY(work_dir.isEmpty());
}

void LoaderTest::hiddenFileIsLoadedAndADanglingLinkNamed()
{
    // A run whose only data file is hidden, next to a link to a data file that is gone.
    const QString folder = dir_.filePath("hidden/hidden_run");
    QVERIFY(QDir().mkpath(folder));
    const QStringList files = QDir(demo_).entryList({"*.auc"}, QDir::Files, QDir::Name);
    QVERIFY(QFile::copy(QDir(demo_).filePath(files.first()), folder + "/.hidden_run.RA.1.A.260.auc"));
    QVERIFY(QFile::link(folder + "/nothing", folder + "/gone.auc"));

    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    loader.set_run_directory(dir_.filePath("hidden"));
    QCOMPARE(loader.runs().size(), 1);
    QCOMPARE(loader.runs()[0].triple_count, 2);
    ModalDriver driver([](VT_LoadAUC* l) {
        QVERIFY(l->select_run("hidden_run"));
        l->accept();
    });
    QCOMPARE(loader.exec(), int(QDialog::Accepted));
    QCOMPARE(triples, QStringList({"1 / A / 260"}));
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].startsWith("Files Skipped"));
    QVERIFY2(driver.boxes[0].contains("gone.auc: is named like a run data file but is a symbolic link to nothing"),
             qPrintable(driver.boxes[0]));
}

void LoaderTest::cancelLeavesTheListsUntouched()
{
    QVector<VT_DataIO::RawData> data(1);
    QStringList triples = {"kept"};
    QString work_dir = "/kept";
    VT_LoadAUC loader(true, data, triples, work_dir);
    ModalDriver driver([](VT_LoadAUC* l) { l->reject(); });
    QCOMPARE(loader.exec(), int(QDialog::Rejected));
    QCOMPARE(triples, QStringList{"kept"});
    QCOMPARE(work_dir, QString("/kept"));
    QCOMPARE(data.size(), 1);
}

void LoaderTest::badRunDirectoryListsNothing()
{
    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    for (const QString& folder : {dir_.filePath("missing"), QString(), dir_.filePath("settings.ini")}) {
        loader.set_run_directory(folder);
        QCOMPARE(loader.runs().size(), 0);
    }
    // Accepting with nothing listed asks for a run instead of loading nothing.
    ModalDriver driver([](VT_LoadAUC* l) {
        l->accept();
        QTimer::singleShot(200, l, &QDialog::reject);
    });
    QCOMPARE(loader.exec(), int(QDialog::Rejected));
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes[0].startsWith("No Run Selected"));
    QVERIFY(triples.isEmpty());
}

void LoaderTest::loadsARunFromTheDatabase()
{
    // The demo run, without its damaged file, imported for investigator 5.
    const QString clean = dir_.filePath("clean/demo_buoyancy");
    QVERIFY(QDir().mkpath(clean));
    for (const QString& name : QDir(demo_).entryList(QDir::Files))
        if (QDir(demo_).filePath(name) != corrupt_file_)
            QVERIFY(QFile::copy(QDir(demo_).filePath(name), QDir(clean).filePath(name)));
    {
        VT_DB2 db;
        QCOMPARE(db.lastErrno(), int(VT_DB2::OK));
        QString error;
        qint64 experiment = 0;
        QVERIFY2(ensureInvestigator(db, 5, "Rosalind Example", error), qPrintable(error));
        QVERIFY2(importRunDirectory(db, clean, 5, false, experiment, error), qPrintable(error));
    }
    VT_Settings::set_vt_inv_ID(-1);
    {
        QVector<VT_DataIO::RawData> data;
        QStringList triples;
        QString work_dir;
        VT_LoadAUC loader(false, data, triples, work_dir);
        QVERIFY(loader.database_source());
        QCOMPARE(loader.runs().size(), 0);  // no investigator chosen yet
        QVERIFY(loader.findChild<QLabel*>("status")->text().contains("Select Investigator"));
    }
    VT_Settings::set_vt_inv_ID(5);

    QVector<VT_DataIO::RawData> data;
    QStringList triples;
    QString work_dir;
    VT_LoadAUC loader(true, data, triples, work_dir);
    SourceReceiver receiver;
    QVERIFY(QObject::connect(&loader, SIGNAL(changed ( bool )), &receiver,
                             SLOT(update_disk_db( bool ))));
    loader.set_source(true);
    QCOMPARE(receiver.sources, QVector<bool>{true});
    QCOMPARE(loader.runs().size(), 1);
    QCOMPARE(loader.runs()[0].run_id, QString("demo_buoyancy"));
    QCOMPARE(loader.runs()[0].experiment_type, QString("Buoyancy"));
    QCOMPARE(loader.runs()[0].triple_count, 3);

    ModalDriver driver([](VT_LoadAUC* l) {
        QVERIFY(l->select_run("demo_buoyancy"));
        l->accept();
    });
    QCOMPARE(loader.exec(), int(QDialog::Accepted));
    QCOMPARE(triples, QStringList({"1 / A / 260", "2 / A / 260", "3 / A / 260"}));
    QCOMPARE(data.size(), 3);
    QCOMPARE(data[2].scanCount(), 12);
    QCOMPARE(work_dir.section('/', -1), QString("demo_buoyancy"));
    QVERIFY(driver.boxes.isEmpty());
}

QTEST_MAIN(LoaderTest)
#include "loader_test.moc"
