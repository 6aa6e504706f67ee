// From scan files to a run: grouping into time-ordered triples (channels, several
// wavelengths, repeated scan numbers, copies, conflicts, different radial grids), the
// round trip scan files → run data files → readings, and the import tools as a user runs
// them (a damaged file named, the rest of the run in the database, asked-for run facts).
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "vt_db2.h"
#include "vt_db_import.h"
#include "vt_demo_scans.h"
#include "vt_scan_files.h"
#include "vt_scan_run.h"
#include "vt_settings.h"

using VT_ScanFiles::ScanFile;

namespace
{
struct ToolResult
{
  int exit_code = -1;
  QString output;
  QString errors;
};

ToolResult runTool(const QString& tool, const QStringList& arguments, const QByteArray& input = {})
{
  QProcess process;
  process.setProgram(QStringLiteral(VT_TOOLS_DIR "/") + tool);
  process.setArguments(arguments);
  process.start();
  process.write(input);
  process.closeWriteChannel();
  ToolResult result;
  if (!process.waitForFinished(120000))
    return result;
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
  result.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}

// A scan with readings value(r) at the radii `x`.
ScanFile scan(const QString& file, int cell, char channel, double wavelength, double seconds,
              const QVector<double>& x, double offset = 0.0)
{
  ScanFile s;
  s.file_name = file;
  s.name.cell = cell;
  s.name.channel = channel;
  s.name.number = 1;
  s.temperature = 20.0;
  s.rpm = 40000;
  s.seconds = seconds;
  s.wavelength = wavelength;
  s.x = x;
  for (double r : x)
    s.values << offset + 2.0 * r;   // linear, so interpolation is exact
  return s;
}

QVector<double> grid(double from, double step, int count)
{
  QVector<double> x;
  for (int i = 0; i < count; ++i)
    x << from + step * i;
  return x;
}

// Every field the analysis reads must be equal, bit for bit.
void compareTriples(const QVector<VT_DataIO::RawData>& got, const QVector<VT_DataIO::RawData>& expected)
{
  QCOMPARE(got.size(), expected.size());
  for (int t = 0; t < got.size(); ++t) {
    const VT_DataIO::RawData& a = got[t];
    const VT_DataIO::RawData& b = expected[t];
    QCOMPARE(a.tripleText(), b.tripleText());
    QCOMPARE(a.dataType(), b.dataType());
    QCOMPARE(a.description, b.description);
    QCOMPARE(a.xvalues, b.xvalues);
    QCOMPARE(a.scanCount(), b.scanCount());
    for (int s = 0; s < a.scanCount(); ++s) {
      QCOMPARE(a.scanData[s].temperature, b.scanData[s].temperature);
      QCOMPARE(a.scanData[s].rpm, b.scanData[s].rpm);
      QCOMPARE(a.scanData[s].seconds, b.scanData[s].seconds);
      QCOMPARE(a.scanData[s].readings, b.scanData[s].readings);
    }
  }
}

VT_DemoRunOptions smallDemo(const QString& run_id)
{
  VT_DemoRunOptions options;
  options.run_id = run_id;
  options.scans_per_speed = 2;
  options.radial_step = 0.01;
  return options;
}
}  // namespace

class TestScanImport : public QObject
{
  Q_OBJECT

private slots:
  void groupingIntoTriples()
  {
    const QVector<double> x = grid(6.0, 0.01, 101);
    QVector<ScanFile> scans;
    // Cell 1 at 260 nm: numbers out of time order, and a second part of the run whose
    // numbering starts again; a copy of one scan and a different scan at the same time.
    scans << scan("a/00003.RA1", 1, 0, 260, 300, x) << scan("a/00001.RA1", 1, 0, 260, 100, x)
          << scan("b/00001.RA1", 1, 0, 260.2, 900, x, 1.0) << scan("c/00001.RA1", 1, 0, 260, 100, x)
          << scan("d/00002.RA1", 1, 0, 260, 300, x, 5.0);
    // The same time at another speed is another scan (a speed step of its own).
    scans << scan("e/00007.RA1", 1, 0, 260, 300, x, 3.0);
    scans.last().rpm = 30000;
    // Cell 1 at 280 nm, and cell 2 with both channels named.
    scans << scan("a/00002.RA1", 1, 0, 280, 200, x) << scan("a/00001.RA2B", 2, 'B', 260, 150, x)
          << scan("a/00001.RA2A", 2, 'A', 260, 140, x);
    // Cell 3: its second scan on a shifted, coarser grid.
    scans << scan("a/00001.RA3", 3, 0, 260, 100, x) << scan("a/00002.RA3", 3, 0, 260, 200, grid(6.005, 0.02, 60));
    // Cell 4: scans that share no radial range.
    scans << scan("a/00001.RA4", 4, 0, 260, 100, grid(6.0, 0.01, 10)) << scan("a/00002.RA4", 4, 0, 260, 200, grid(6.5, 0.01, 10));
    // Not part of an absorbance run.
    ScanFile wavelength_scan = scan("a/00001.WA1", 1, 0, 6.5, 50, grid(250, 1, 5));
    wavelength_scan.name.scan_type = 'W';
    ScanFile intensity = scan("a/00001.RI1", 1, 0, 260, 50, x);
    intensity.name.data_letter = 'I';
    scans << wavelength_scan << intensity;

    QCOMPARE(radialDataTypes(scans), (QStringList{"RA", "RI"}));
    const VT_ScanGrouping grouping = groupScans(scans, "RA");
    QStringList triples;
    for (const VT_DataIO::RawData& data : grouping.triples)
      triples << data.tripleText();
    QCOMPARE(triples, (QStringList{"1 / A / 260", "1 / A / 280", "2 / A / 260", "2 / B / 260", "3 / A / 260"}));
    QCOMPARE(grouping.scans_per_triple, (QVector<int>{4, 1, 1, 1, 2}));

    const VT_DataIO::RawData& first = grouping.triples[0];
    QVector<double> times;
    QVector<double> speeds;
    for (const VT_DataIO::Scan& record : first.scanData) {
      times << record.seconds;
      speeds << record.rpm;
    }
    QCOMPARE(times, (QVector<double>{100, 300, 300, 900}));
    QCOMPARE(speeds, (QVector<double>{40000, 30000, 40000, 40000}));
    QCOMPARE(first.scanData[3].readings, scans[2].values);   // on the same grid: unchanged
    QCOMPARE(first.xvalues, x);

    // Cell 3 on the radii of its first scan inside the common 6.005 … 7.0 cm, values
    // interpolated.
    const VT_DataIO::RawData& third = grouping.triples[4];
    QCOMPARE(third.pointCount(), 100);
    QCOMPARE(third.xvalues.first(), 6.01);
    QCOMPARE(third.xvalues.last(), 7.0);
    // The first scan's own readings stay exact, the last radius included.
    QCOMPARE(third.scanData[0].readings, scans[9].values.mid(1, 100));
    for (int i = 0; i < third.pointCount(); ++i)
      QVERIFY(qAbs(third.scanData[1].readings[i] - 2.0 * third.xvalues[i]) < 1e-12);

    QCOMPARE(grouping.refused,
             (QStringList{"d/00002.RA1: same cell, channel, wavelength, speed and time (40000 rpm, 300 s) as "
                          "a/00003.RA1 but different readings; left out",
                          "triple 4 / A / 260: its 2 scans cover no common radial range (6.5 … 6.09 cm); "
                          "triple left out"}));
    QCOMPARE(grouping.notes,
             (QStringList{"1 wavelength scan(s) left out: only radial scans make triples",
                          "1 scan(s) of data type RI left out: this run holds RA",
                          "c/00001.RA1: the same scan as a/00001.RA1; left out",
                          "triple 3 / A / 260: scans on different radial grids; readings interpolated "
                          "onto the 100 radii of a/00001.RA3 within 6.01 … 7 cm"}));
  }

  // Scan files written from a run read back into the very same triples, and the run
  // directory made from them holds the same readings again.
  void roundTripScanFilesToRunDataFiles()
  {
    QTemporaryDir dir;
    QVector<VT_DataIO::RawData> triples;
    VT_RunDescription description;
    QString error;
    QVERIFY2(makeDemoTriples(smallDemo("trip"), {260, 280}, triples, description, error), qPrintable(error));
    triples[2].channel = 'B';   // cell 2 at 260 nm becomes a second channel
    std::swap(triples[2], triples[3]);
    int files = 0;
    QVERIFY2(writeRunAsScans(triples, dir.filePath("scans"), files, error), qPrintable(error));
    QCOMPARE(files, 6 * 6);
    QVERIFY(QFile::exists(dir.filePath("scans/00001.RA2B")));
    QVERIFY(QFile::exists(dir.filePath("scans/00012.RA3")));

    const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(dir.filePath("scans"));
    QCOMPARE(read.refused, QStringList());
    const VT_ScanGrouping grouping = groupScans(read.scans, "RA");
    QCOMPARE(grouping.refused, QStringList());
    QCOMPARE(grouping.notes, QStringList());
    compareTriples(grouping.triples, triples);

    VT_ScanRunFacts facts;
    facts.run_id = "trip";
    facts.experiment_type = "Buoyancy";
    facts.bottom_at_rest = 7.3;
    QString run_directory;
    QVERIFY2(writeScanRun(grouping, facts, dir.filePath("runs"), false, run_directory, error), qPrintable(error));
    QVector<VT_DataIO::RawData> back;
    QStringList texts;
    QStringList errors;
    QVERIFY2(VT_DataIO::readRunDirectory(run_directory, back, texts, errors), qPrintable(errors.join('\n')));
    compareTriples(back, triples);
    VT_RunDescription written;
    QVERIFY2(readRunDescription(run_directory + "/trip.RA.xml", written, error), qPrintable(error));
    QCOMPARE(written.experiment_type, QString("Buoyancy"));
    QCOMPARE(written.cells.value(0).bottom_at_rest, 7.3);

    // A second write needs --replace, and replacing never removes files of others.
    QVERIFY(!writeScanRun(grouping, facts, dir.filePath("runs"), false, run_directory, error));
    QCOMPARE(error, dir.filePath("runs/trip") + ": already exists; give --replace to replace the run");
    QFile other(run_directory + "/notes.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(!writeScanRun(grouping, facts, dir.filePath("runs"), true, run_directory, error));
    QCOMPARE(error, dir.filePath("runs/trip") + ": holds files that are not this run's (notes.txt); not replaced");
    QVERIFY(other.remove());
    QVERIFY2(writeScanRun(grouping, facts, dir.filePath("runs"), true, run_directory, error), qPrintable(error));

    // A run id that Qt would take for a resource path still names a folder of the disk.
    facts.run_id = ":colon";
    QVERIFY2(writeScanRun(grouping, facts, dir.filePath("runs"), false, run_directory, error), qPrintable(error));
    QCOMPARE(run_directory, dir.path() + "/runs/:colon");
    QCOMPARE(QDir(run_directory).entryList(QDir::Files).size(), triples.size() + 1);
    QVERIFY(QFile::exists(run_directory + "/:colon.RA.xml"));
  }

  // Replacing a run writes the new one beside it and swaps it in only when complete: a
  // write that fails part-way leaves the old run's files as they were, and nothing else
  // behind in the parent folder.
  void replacingARunSwapsInOnlyACompleteRun()
  {
    QTemporaryDir dir;
    QVector<VT_DataIO::RawData> triples;
    VT_RunDescription description;
    QString error;
    QVERIFY2(makeDemoTriples(smallDemo("swap"), {}, triples, description, error), qPrintable(error));
    VT_ScanGrouping grouping;
    grouping.data_type = "RA";
    grouping.triples = triples;
    VT_ScanRunFacts facts;
    facts.run_id = "swap";
    facts.experiment_type = "Buoyancy";
    QString run_directory;
    QVERIFY2(writeScanRun(grouping, facts, dir.path(), false, run_directory, error), qPrintable(error));
    auto contents = [&]() {
      QMap<QString, QByteArray> files;
      for (const QString& name : QDir(run_directory).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(run_directory + "/" + name);
        if (file.open(QIODevice::ReadOnly))
          files.insert(name, file.readAll());
      }
      return files;
    };
    const QMap<QString, QByteArray> old_run = contents();
    QCOMPARE(old_run.size(), 4);

    // The third triple cannot be written (no cell 0): the old run stays whole.
    VT_ScanGrouping broken = grouping;
    broken.triples[0].scanData.removeLast();   // a first triple that differs from the old one
    broken.triples[2].cell = 0;
    facts.experiment_type = "Changed";
    QVERIFY(!writeScanRun(broken, facts, dir.path(), true, run_directory, error));
    QVERIFY2(error.contains("cannot be written"), qPrintable(error));
    QCOMPARE(contents(), old_run);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"swap"});

    // A complete new run replaces the old one whole.
    QVERIFY2(writeScanRun(grouping, facts, dir.path(), true, run_directory, error), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"swap"});
    const QMap<QString, QByteArray> new_run = contents();
    QCOMPARE(new_run.keys(), old_run.keys());
    QVERIFY(new_run.value("swap.RA.xml").contains("Changed"));
    QVERIFY(!old_run.value("swap.RA.xml").contains("Changed"));

    // A run directory that is a link is not swapped away from where it leads.
    QVERIFY(QFile::link(dir.filePath("swap"), dir.filePath("linked")));
    facts.run_id = "linked";
    QVERIFY(!writeScanRun(grouping, facts, dir.path(), true, run_directory, error));
    QCOMPARE(error, dir.filePath("linked") + ": is a symbolic link; give the folder it leads to with --output");
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"linked", "swap"}));
  }

  // The demo generator's scan times rise through every speed step however many scans a
  // step holds, so that its scan files import without a single collision.
  void demoScanTimesNeverCollide_data()
  {
    QTest::addColumn<int>("scans_per_speed");
    QTest::newRow("1") << 1;
    QTest::newRow("40") << 40;
    QTest::newRow("41") << 41;
    QTest::newRow("60") << 60;
  }

  void demoScanTimesNeverCollide()
  {
    QFETCH(int, scans_per_speed);
    QTemporaryDir dir;
    VT_DemoRunOptions options = smallDemo("times");
    options.scans_per_speed = scans_per_speed;
    options.radial_points = 5;
    options.triples = 2;
    QVector<VT_DataIO::RawData> triples;
    VT_RunDescription description;
    QString error;
    QVERIFY2(makeDemoTriples(options, {260, 280}, triples, description, error), qPrintable(error));
    int files = 0;
    QVERIFY2(writeRunAsScans(triples, dir.path(), files, error), qPrintable(error));
    const int expected_scans = scans_per_speed * options.speeds.size();
    QCOMPARE(files, 4 * expected_scans);
    const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(dir.path());
    QCOMPARE(read.refused, QStringList());
    const VT_ScanGrouping grouping = groupScans(read.scans, "RA");
    QCOMPARE(grouping.refused, QStringList());
    QCOMPARE(grouping.notes, QStringList());
    QCOMPARE(grouping.triples.size(), 4);
    for (const VT_DataIO::RawData& data : grouping.triples) {
      QCOMPARE(data.scanCount(), expected_scans);
      for (int s = 1; s < data.scanCount(); ++s) {
        QVERIFY(data.scanData[s].seconds > data.scanData[s - 1].seconds);
        QVERIFY(data.scanData[s].rpm >= data.scanData[s - 1].rpm);   // the steps in order
      }
    }
  }

  void askedRunFacts_data()
  {
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("facts");   // run id, type, rotor, centerpiece, bottom
    QTest::addColumn<QString>("error");
    QTest::newRow("all answered") << QByteArray("r7\nBuoyancy\n4-hole titanium\n12 mm\n7.15\n") << true
                                  << QStringList{"r7", "Buoyancy", "4-hole titanium", "12 mm", "7.15"} << QString();
    QTest::newRow("empty answers keep defaults") << QByteArray("\nBuoyancy\n\n\n\n") << true
                                                 << QStringList{"folder", "Buoyancy", "", "", "0"} << QString();
    QTest::newRow("bad answers asked again") << QByteArray("a/b\nr8\n\nbuoyancy\n\n\nx\n-1\n7\n") << true
                                             << QStringList{"r8", "buoyancy", "", "", "7"} << QString();
    QTest::newRow("input ends before the type") << QByteArray("r9\n") << false << QStringList()
                                                << "no answer for \"Experiment type (e.g. Buoyancy)\"";
    QTest::newRow("never a usable bottom") << QByteArray("\nB\n\n\nx\ny\nz\n") << false << QStringList()
        << "no usable answer for \"Cell bottom at rest, cm (empty: the rotor default)\" after 3 tries";
  }

  void askedRunFacts()
  {
    QFETCH(QByteArray, answers);
    QFETCH(bool, ok);
    QFETCH(QStringList, facts);
    QFETCH(QString, error);
    QTextStream in(&answers);
    QString prompts;
    QTextStream out(&prompts);
    VT_ScanRunFacts values;
    values.run_id = "folder";
    VT_ScanRunQuestions all{true, true, true, true, true};
    QString message;
    QCOMPARE(askRunFacts(in, out, all, values, message), ok);
    QCOMPARE(message, error);
    if (ok)
      QCOMPARE((QStringList{values.run_id, values.experiment_type, values.rotor, values.centerpiece,
                            QString::number(values.bottom_at_rest)}),
               facts);
  }

  // The tools as a user runs them: the demo run written as scan files with a damaged file,
  // imported; the damaged file is named, every other scan is in the database with the
  // readings of the same run written directly as run data files.
  void toolsImportScanFolderIntoDatabase()
  {
    QTemporaryDir dir;
    const QString settings = dir.filePath("settings.ini");
    VT_Settings::setSettingsFile(settings);
    VT_Settings::set_runDirectory(dir.filePath("runs"));
    VT_Settings::set_dbLocation(dir.filePath("runs.sqlite"));
    VT_Settings::setSettingsFile(QString());
    const QStringList demo{"--settings", settings, "--run-id", "scanrun", "--seed", "3", "--scans-per-speed", "2",
                           "--wavelengths", "260,280"};
    const ToolResult direct = runTool("vt_make_demo_run", demo + QStringList{"-o", dir.filePath("direct")});
    QVERIFY2(direct.exit_code == 0, qPrintable(direct.errors));
    const ToolResult scans = runTool("vt_make_demo_run", demo + QStringList{"--format", "scans", "-o", dir.filePath("scans")});
    QVERIFY2(scans.exit_code == 0, qPrintable(scans.errors));
    const QString folder = dir.filePath("scans/scanrun");
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3 * 2 * 3 * 2);
    QFile damaged(folder + "/00004.RA2");
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    QByteArray text = damaged.readAll();
    const int third_line = text.indexOf('\n', text.indexOf('\n') + 1) + 1;
    text.insert(third_line, "6.0 oops\n");
    QVERIFY(damaged.resize(0) && damaged.write(text) == text.size());
    damaged.close();

    // An intensity scan among the absorbance scans: the run's data type must be chosen.
    QVERIFY(QFile::copy(folder + "/00001.RA1", folder + "/00001.RI1"));
    QFile intensity(folder + "/00001.RI1");
    QVERIFY(intensity.open(QIODevice::ReadWrite));
    QByteArray intensity_text = intensity.readAll().replace("\nRA 1 ", "\nRI 1 ");
    QVERIFY(intensity.resize(0) && intensity.write(intensity_text) == intensity_text.size());
    intensity.close();
    QStringList import{"--settings", settings, "--investigator", "3", "--investigator-name", "Lab",
                       "--from-scans", folder, "--experiment-type", "Buoyancy"};
    const ToolResult two_types = runTool("vt_import_run", import);
    QCOMPARE(two_types.exit_code, 1);
    QVERIFY2(two_types.errors.endsWith(folder + ": holds scans of the data types RA, RI; choose one with --type\n"),
             qPrintable(two_types.errors));
    import.removeLast();
    import.removeLast();
    import << "--type" << "ra";

    const ToolResult no_type = runTool("vt_import_run", import + QStringList{"--allow-partial"});
    QCOMPARE(no_type.exit_code, 1);
    QVERIFY2(no_type.errors.contains("the scans do not say the experiment type; give --experiment-type"),
             qPrintable(no_type.errors));
    QVERIFY(!QDir(dir.filePath("runs/scanrun")).exists());

    // A refused scan stops the import before anything is written, unless the rest is
    // asked for.
    QStringList complete = import;
    complete << "--experiment-type" << "Buoyancy" << "--centerpiece" << "12 mm double sector"
             << "--bottom-at-rest" << "7.2";
    const ToolResult refused = runTool("vt_import_run", complete);
    QCOMPARE(refused.exit_code, 1);
    QVERIFY2(refused.errors.endsWith(folder + ": 1 scan file(s) or triple(s) refused (listed above); nothing "
                                     "written or imported. Repair or remove them, or give --allow-partial to "
                                     "import the rest\n"),
             qPrintable(refused.errors));
    QVERIFY(!QDir(dir.filePath("runs/scanrun")).exists());
    import << "--allow-partial";
    const ToolResult imported = runTool("vt_import_run", complete + QStringList{"--allow-partial"});
    QVERIFY2(imported.exit_code == 0, qPrintable(imported.output + imported.errors));
    QCOMPARE(imported.errors, "vt_import_run: refused " + folder + "/00004.RA2: line 3: \"oops\" is not a finite number\n"
                              "vt_import_run: note: 1 scan(s) of data type RI left out: this run holds RA\n");
    QVERIFY2(imported.output.contains("without 1 refused scan file(s) or triple(s) (--allow-partial)\n"),
             qPrintable(imported.output));
    QVERIFY2(imported.output.contains("triple 2 / A / 280: 5 scans"), qPrintable(imported.output));

    QVector<VT_DataIO::RawData> expected;
    QStringList texts;
    QStringList errors;
    QVERIFY(VT_DataIO::readRunDirectory(dir.filePath("direct/scanrun"), expected, texts, errors));
    QCOMPARE(texts, (QStringList{"1 / A / 260", "1 / A / 280", "2 / A / 260", "2 / A / 280", "3 / A / 260", "3 / A / 280"}));
    // The damaged file held cell 2's fourth scan in time: numbering runs over both
    // wavelengths, so it is the second scan at 280 nm.
    expected[3].scanData.remove(1);

    VT_DB2 db(QString(), dir.filePath("runs.sqlite"));
    QCOMPARE(db.lastErrno(), int(VT_DB2::OK));
    VT_RunDescription description;
    QVector<VT_DataIO::RawData> stored;
    QString error;
    QVERIFY2(readRunFromDatabase(db, "scanrun", 3, description, stored, texts, error), qPrintable(error));
    compareTriples(stored, expected);
    QCOMPARE(description.experiment_type, QString("Buoyancy"));
    QCOMPARE(description.cells.value(0).centerpiece, QString("12 mm double sector"));

    // Asked for on standard input; the same run again needs --replace.
    const ToolResult again = runTool("vt_import_run", import + QStringList{"--ask"}, "\nBuoyancy\n6-hole aluminium\n\n7.1\n");
    QCOMPARE(again.exit_code, 1);
    QVERIFY2(again.errors.contains("runs/scanrun: already exists; give --replace"), qPrintable(again.errors));
    const ToolResult replaced = runTool("vt_import_run", import + QStringList{"--ask", "--replace"}, "\nBuoyancy\n6-hole aluminium\n\n7.1\n");
    QVERIFY2(replaced.exit_code == 0, qPrintable(replaced.errors));
    QVERIFY(readRunFromDatabase(db, "scanrun", 3, description, stored, texts, error));
    QCOMPARE(description.rotor, QString("6-hole aluminium"));
    QCOMPARE(description.cells.value(0).bottom_at_rest, 7.1);
    compareTriples(stored, expected);
  }
};

QTEST_GUILESS_MAIN(TestScanImport)
#include "test_scan_import.moc"
