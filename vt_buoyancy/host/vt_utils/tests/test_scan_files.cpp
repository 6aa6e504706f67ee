// Instrument scan files: every accepted layout variant read to its values, every refusal
// with its message (file, line, what is wrong), and a folder in which a damaged file is
// named while the other scans are still read.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "vt_scan_files.h"

using VT_ScanFiles::ScanFile;

namespace
{
// Creates the parent folders first, so nested paths such as "part2/…" and ":run/…" can be written.
// It then checks that every byte was written.
void writeFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}
}  // namespace

// Parses scan bytes without touching the disk, checking each accepted layout against the fields it
// yields and each refusal against its exact message. It also reads whole folders and writes scan
// files back.
class TestScanFiles : public QObject
{
  Q_OBJECT

private slots:
  // Each row gives a file name, its bytes, and every field the parse must produce.
  void acceptedVariants_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");          // data type code
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("description");
    // temperature, rpm, seconds, ω²t, wavelength, count
    QTest::addColumn<QVector<double>>("header");
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QVector<double>>("deviations");

    // Both readings in every radial row sit at these radii.
    const QVector<double> x2{6.1, 6.2};
    // The name's "RA1" matches the header's "RA 1". The description is the whole first line, comma
    // included.
    QTest::newRow("absorbance, three columns")
        << "00012.RA1" << QByteArray("Sample 1, CsCl\nRA 1 20.5 40000 72000 1.26e12 260 3\n6.1 0.3 0.01\n6.2 0.4 0.02\n")
        << "RA" << 1 << "A" << "Sample 1, CsCl" << QVector<double>{20.5, 40000, 72000, 1.26e12, 260, 3} << x2
        << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
    // A header type of the single letter "R" is accepted; the data type "RA" still comes out.
    QTest::newRow("scan type letter only")
        << "00012.RA1" << QByteArray("s\nR 1 20.5 40000 72000 1.26e12 260 3\n6.1 0.3 0.01\n6.2 0.4 0.02\n")
        << "RA" << 1 << "A" << "s" << QVector<double>{20.5, 40000, 72000, 1.26e12, 260, 3} << x2
        << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
    // Leading and trailing blanks leave the description ("  run 7 " becomes "run 7"). Tabs and
    // runs of spaces separate fields, CR is dropped, and blank lines after the readings are
    // ignored.
    QTest::newRow("intensity, CRLF, leading blanks, blank lines at the end")
        << "00003.RI2" << QByteArray("  run 7 \r\n   RI   2  19.9 50000 9000 2.4e11 280 1\r\n   6.1   1200  3\r\n\t6.2 1300 4\r\n\r\n\r\n")
        << "RI" << 2 << "A" << "run 7" << QVector<double>{19.9, 50000, 9000, 2.4e11, 280, 1} << x2
        << QVector<double>{1200, 1300} << QVector<double>{3, 4};
    QTest::newRow("scientific notation and signs")
        << "00004.RA3" << QByteArray("s\nRA 3 2.0E+01 4.0e4 7.2E+04 1.26E+12 2.6e2 1\n6.1E+00 -2.5e-1 1.0E-02\n+6.2 +4.0E-01 2e-2\n")
        << "RA" << 3 << "A" << "s" << QVector<double>{20, 40000, 72000, 1.26e12, 260, 1} << x2
        << QVector<double>{-0.25, 0.4} << QVector<double>{0.01, 0.02};
    // A lower-case name and header type still yield the upper-case data type "RA".
    QTest::newRow("lower-case name and type")
        << "00007.ra4" << QByteArray("s\nra 4 20 40000 100 0 260 1\n6.1 0.3 0.01\n6.2 0.4 0.02\n")
        << "RA" << 4 << "A" << "s" << QVector<double>{20, 40000, 100, 0, 260, 1} << x2
        << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
    // An RF file reports the data type "FI". A header without a count gives count 0, and
    // two-column readings leave deviations empty.
    QTest::newRow("fluorescence, two columns, no count")
        << "00001.RF8" << QByteArray("s\nRF 8 20 40000 100 1.7e9 488\n6.1 15.5\n6.2 16.5\n")
        << "FI" << 8 << "A" << "s" << QVector<double>{20, 40000, 100, 1.7e9, 488, 0} << x2
        << QVector<double>{15.5, 16.5} << QVector<double>{};
    // RP files report the data type "IP". A header that stops after the time leaves omega2t at 0
    // and sets the wavelength to 660.
    QTest::newRow("interference without wavelength or omega-square-t")
        << "00001.RP1" << QByteArray("s\nRP 1 20 40000 100\n6.1 0.5\n6.2 0.75\n")
        << "IP" << 1 << "A" << "s" << QVector<double>{20, 40000, 100, 0, 660, 0} << x2
        << QVector<double>{0.5, 0.75} << QVector<double>{};
    // A name that already says "IP" reads the same as an RP file.
    QTest::newRow("interference named as the instrument names it")
        << "00002.IP1" << QByteArray("s\nIP 1 20 40000 100\n6.1 0.5\n6.2 0.75\n")
        << "IP" << 1 << "A" << "s" << QVector<double>{20, 40000, 100, 0, 660, 0} << x2
        << QVector<double>{0.5, 0.75} << QVector<double>{};
    // The trailing "b" sets channel B. Without a channel letter, channel() gives 'A'.
    QTest::newRow("channel letter in the name")
        << "00012.RA1b" << QByteArray("s\nRA 1 20 40000 100 0 260 1\n6.1 0.3 0.01\n6.2 0.4 0.02\n")
        << "RA" << 1 << "B" << "s" << QVector<double>{20, 40000, 100, 0, 260, 1} << x2
        << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
    // In a W scan, the first column holds wavelengths and the header's wavelength field holds the
    // radius (6.5). The data type is still "RA".
    QTest::newRow("wavelength scan: wavelengths, the radius in the header")
        << "00002.WA1" << QByteArray("s\nWA 1 20 3000 30 0 6.5 1\n250 0.3 0.01\n260 0.4 0.02\n")
        << "RA" << 1 << "A" << "s" << QVector<double>{20, 3000, 30, 0, 6.5, 1} << QVector<double>{250, 260}
        << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
    // The byte \xb5 is decoded as Latin-1, giving the micro sign U+00B5.
    QTest::newRow("Latin-1 description")
        << "00001.RA1" << QByteArray("50 \xb5g/ml\nRA 1 20 40000 100 0 260 1\n6.1 0.3 0.01\n6.2 0.4 0.02\n")
        << "RA" << 1 << "A" << QString::fromUtf8("50 \u00b5g/ml") << QVector<double>{20, 40000, 100, 0, 260, 1}
        << x2 << QVector<double>{0.3, 0.4} << QVector<double>{0.01, 0.02};
  }

  void acceptedVariants()
  {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(int, cell);
    QFETCH(QString, channel);
    QFETCH(QString, description);
    QFETCH(QVector<double>, header);
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, values);
    QFETCH(QVector<double>, deviations);
    ScanFile scan;
    QString error;
    // The path only names the file in messages and in file_name; the bytes are parsed from memory.
    QVERIFY2(VT_ScanFiles::parseScanFile(bytes, "run/" + name, scan, error), qPrintable(error));
    QCOMPARE(scan.file_name, "run/" + name);
    QCOMPARE(scan.dataType(), type);
    QCOMPARE(scan.name.cell, cell);
    // channel() returns a char, so it is turned into a QString to compare with the column.
    QCOMPARE(QString(QChar::fromLatin1(scan.channel())), channel);
    QCOMPARE(scan.description, description);
    // The header order is temperature, rpm, seconds, ω²t, wavelength, count; count is converted to
    // double to fit the vector.
    QCOMPARE((QVector<double>{scan.temperature, scan.rpm, scan.seconds, scan.omega2t, scan.wavelength,
                              double(scan.count)}),
             header);
    QCOMPARE(scan.x, x);
    QCOMPARE(scan.values, values);
    QCOMPARE(scan.deviations, deviations);
  }

  void refusals_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // A valid header, reused by the rows that damage only the readings.
    const QByteArray header("RA 1 20 40000 100 0 260 1\n");
    QTest::newRow("not a scan file name") << "notes.txt" << QByteArray("x\n")
        << "run/notes.txt: not a scan file name (expected <scan number>.<R|W><A|I|P|F><cell 1-8>[channel A-H], e.g. 00012.RA1)";
    // The name pattern allows only cells 1 to 8, so 9 fails at the name, before the content is
    // read.
    QTest::newRow("cell 9 in the name") << "00001.RA9" << QByteArray("x\n")
        << "run/00001.RA9: not a scan file name (expected <scan number>.<R|W><A|I|P|F><cell 1-8>[channel A-H], e.g. 00012.RA1)";
    QTest::newRow("empty") << "00001.RA1" << QByteArray() << "run/00001.RA1: the file is empty";
    // The explicit length of 8 keeps the NUL and the \x01 inside the array.
    QTest::newRow("binary") << "00001.RA1" << QByteArray("s\nRA 1\0\x01", 8)
        << "run/00001.RA1: holds binary bytes (NUL), not a text scan file";
    QTest::newRow("description only") << "00001.RA1" << QByteArray("Sample 1\n")
        << "run/00001.RA1: line 2: missing: the file ends after its description line, without the scan header";
    // Four fields are fewer than the five required ones.
    QTest::newRow("short header") << "00001.RA1" << QByteArray("s\nRA 1 20 40000\n6.1 0.3\n")
        << "run/00001.RA1: line 2: scan header has 4 fields; it needs at least the type, cell, temperature, speed and time";
    QTest::newRow("long header") << "00001.RA1" << QByteArray("s\nRA 1 20 40000 100 0 260 1 7\n6.1 0.3\n")
        << "run/00001.RA1: line 2: scan header has 9 fields, at most 8 are known";
    QTest::newRow("type differs from the name") << "00001.RA1" << QByteArray("s\nRI 1 20 40000 100 0 260 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: scan type \"RI\" differs from the file name's \"RA\"";
    QTest::newRow("cell differs from the name") << "00001.RA1" << QByteArray("s\nRA 2 20 40000 100 0 260 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: cell 2 differs from the file name's cell 1";
    // A comma is not read as a decimal point, so "20,5" is not a number at all.
    QTest::newRow("decimal comma") << "00001.RA1" << QByteArray("s\nRA 1 20,5 40000 100 0 260 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: temperature \"20,5\" is not a finite number";
    QTest::newRow("negative speed") << "00001.RA1" << QByteArray("s\nRA 1 20 -40000 100 0 260 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: rotor speed -40000 rpm is outside 0 … 200000";
    QTest::newRow("negative time") << "00001.RA1" << QByteArray("s\nRA 1 20 40000 -1 0 260 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: time -1 s is negative";
    QTest::newRow("absorbance without wavelength") << "00001.RA1" << QByteArray("s\nRA 1 20 40000 100 0\n6.1 0.3\n")
        << "run/00001.RA1: line 2: scan header has no wavelength (field 7)";
    // The number is printed in %g style, so 1e300 appears as "1e+300".
    QTest::newRow("wavelength out of range") << "00001.RA1" << QByteArray("s\nRA 1 20 40000 100 0 1e300 1\n6.1 0.3\n")
        << "run/00001.RA1: line 2: wavelength 1e+300 is outside 0 … 100000";
    QTest::newRow("fractional count") << "00001.RA1" << QByteArray("s\nRA 1 20 40000 100 0 260 1.5\n6.1 0.3\n")
        << "run/00001.RA1: line 2: count \"1.5\" is not a whole number of 0 or more";
    QTest::newRow("reading of one number") << "00001.RA1" << "s\n" + header + "6.1 0.3\n6.2\n"
        << "run/00001.RA1: line 4: a reading needs 2 or 3 numbers (radius, value[, standard deviation]), found 1 fields";
    QTest::newRow("reading of four numbers") << "00001.RA1" << "s\n" + header + "6.1 0.3 0.1 7\n"
        << "run/00001.RA1: line 3: a reading needs 2 or 3 numbers (radius, value[, standard deviation]), found 4 fields";
    QTest::newRow("reading not a number") << "00001.RA1" << "s\n" + header + "6.1 0.3\n6.2 abc\n"
        << "run/00001.RA1: line 4: \"abc\" is not a finite number";
    QTest::newRow("reading nan") << "00001.RA1" << "s\n" + header + "6.1 nan\n"
        << "run/00001.RA1: line 3: \"nan\" is not a finite number";
    QTest::newRow("radius not ascending") << "00001.RA1" << "s\n" + header + "6.1 0.3\n6.2 0.3\n6.2 0.4\n"
        << "run/00001.RA1: line 5: radius 6.2 is not above the one before it (6.2)";
    QTest::newRow("radius outside the rotor") << "00001.RA1" << "s\n" + header + "61 0.3\n"
        << "run/00001.RA1: line 3: radius 61 cm is outside 0 … 20 cm";
    // The first reading fixes the column count for the rest of the file.
    QTest::newRow("columns change") << "00001.RA1" << "s\n" + header + "6.1 0.3 0.01\n6.2 0.4\n"
        << "run/00001.RA1: line 4: 2 columns where the readings before have 3";
    // Blank lines after the header do not count as readings.
    QTest::newRow("no readings") << "00001.RA1" << "s\n" + header + "\n\n"
        << "run/00001.RA1: no readings (expected from line 3 on)";
  }

  void refusals()
  {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ScanFile scan;
    // A sentinel: each refusal must leave the output scan untouched, so no half-parsed fields
    // reach it.
    scan.description = "untouched";
    QString error;
    QVERIFY(!VT_ScanFiles::parseScanFile(bytes, "run/" + name, scan, error));
    QCOMPARE(error, message);
    QCOMPARE(scan.description, QString("untouched"));
  }

  // A run folder with a damaged file, a file of another kind and a subfolder: the damaged
  // file is named with its line, the other file is listed as skipped, every scan is read.
  void folderReadsAroundDamagedFiles()
  {
    QTemporaryDir dir;
    const QByteArray good("s\nRA 1 20 40000 100 0 260 1\n6.1 0.3 0.01\n6.2 0.4 0.02\n");
    writeFile(dir.filePath("00001.RA1"), good);
    // Each copy gets a different time (100, 200, …), so the list of times shows which files were
    // read.
    writeFile(dir.filePath("00002.RA1"), QByteArray(good).replace("RA 1 20 40000 100", "RA 1 20 40000 200"));
    // This file ends without a final line end.
    writeFile(dir.filePath("00003.RA1"), QByteArray("s\nRA 1 20 40000 300 0 260 1\n6.1 0.3 0.01\n6.2 0.4 0.02"));
    writeFile(dir.filePath("00004.RA1"), QByteArray("s\nRA 1 20 40000 400 0 260 1\n6.1 0.3 0.01\n6.2 x\n"));
    // Scans in subfolders are read too; this one has time 500.
    writeFile(dir.filePath("part2/00001.RA1"), QByteArray(good).replace("RA 1 20 40000 100", "RA 1 20 40000 500"));
    // A file whose name is not a scan name is listed as skipped, not refused.
    writeFile(dir.filePath("README.txt"), "notes");

    const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(dir.path());
    QCOMPARE(read.refused, QStringList{dir.filePath("00004.RA1") + ": line 4: \"x\" is not a finite number"});
    QCOMPARE(read.skipped, QStringList{dir.filePath("README.txt")});
    QVector<double> times;
    for (const ScanFile& scan : read.scans)
      times << scan.seconds;
    // Time 400 is missing because 00004.RA1 was refused; the other four files are still read.
    QCOMPARE(times, (QVector<double>{100, 200, 300, 500}));
    // The last reading needs no line end.
    QCOMPARE(read.scans[2].deviations, (QVector<double>{0.01, 0.02}));

    // A missing folder gives one refused entry rather than an empty result.
    const VT_ScanFiles::FolderScans missing = VT_ScanFiles::readScanFolder(dir.filePath("none"));
    QCOMPARE(missing.refused, QStringList{dir.filePath("none") + ": no such folder"});
  }

  // A folder whose relative name starts with ':' is a folder of the disk, not a resource.
  void folderNamedLikeAResource()
  {
    QTemporaryDir dir;
    // Written through the absolute path, so ":run" is a real folder on disk.
    writeFile(dir.path() + "/:run/00001.RA1", "s\nRA 1 20 40000 100 0 260 1\n6.1 0.3\n");
    const QString before = QDir::currentPath();
    // The cwd change is undone before any QCOMPARE, since a failing comparison returns from the
    // slot and would leave the process in the temporary folder.
    QVERIFY(QDir::setCurrent(dir.path()));
    const VT_ScanFiles::FolderScans read = VT_ScanFiles::readScanFolder(":run");
    QDir::setCurrent(before);
    QCOMPARE(read.refused, QStringList());
    QCOMPARE(read.scans.size(), 1);
    // The reported name starts with "./", so it does not begin with ':' and Qt does not take it
    // for a resource path.
    QCOMPARE(read.scans.first().file_name, QString("./:run/00001.RA1"));
  }

  // What the writer writes, the reader reads back bit for bit, names included.
  void writtenFilesReadBackExactly()
  {
    QTemporaryDir dir;
    ScanFile scan;
    // With number 42, data letter I, cell 5 and channel B, scanFileName gives "00042.RI5B": a
    // five-digit zero-padded number.
    scan.name.number = 42;
    scan.name.data_letter = 'I';
    scan.name.cell = 5;
    scan.name.channel = 'B';
    // The description is a single line on disk, so the newline comes back as a space.
    scan.description = "line one\nstill the description";
    // This value and those in x and values need every significant digit written for the exact
    // QCOMPAREs below. The 1e-300 also checks a three-digit exponent.
    scan.temperature = 20.000316396606582;
    scan.rpm = 45000;
    scan.seconds = 73860;
    scan.omega2t = 1.6399e12;
    scan.wavelength = 230;
    scan.count = 2;
    scan.x = {6.03, 6.0312345678901234, 7.1};
    scan.values = {0.1 / 3.0, 1e-300, -2.5};
    scan.deviations = {0.004, 0.005, 0.006};
    const QString path = dir.filePath(VT_ScanFiles::scanFileName(scan.name));
    QCOMPARE(QFileInfo(path).fileName(), QString("00042.RI5B"));
    QString error;
    QVERIFY2(VT_ScanFiles::writeScanFile(path, scan, error), qPrintable(error));
    ScanFile back;
    QVERIFY2(VT_ScanFiles::readScanFile(path, back, error), qPrintable(error));
    QCOMPARE(back.description, QString("line one still the description"));
    QCOMPARE(back.name.number, 42);
    QCOMPARE(back.channel(), 'B');
    QCOMPARE(back.dataType(), QString("RI"));
    // count is not part of this comparison.
    QCOMPARE((QVector<double>{back.temperature, back.rpm, back.seconds, back.omega2t, back.wavelength}),
             (QVector<double>{scan.temperature, scan.rpm, scan.seconds, scan.omega2t, scan.wavelength}));
    QCOMPARE(back.x, scan.x);
    QCOMPARE(back.values, scan.values);
    QCOMPARE(back.deviations, scan.deviations);
  }
};

// Builds main() on QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestScanFiles)
#include "test_scan_files.moc"
