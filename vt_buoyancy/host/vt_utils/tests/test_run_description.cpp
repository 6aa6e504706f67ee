// Run description files and the rotor and cell parameters taken from them.
#include <QTemporaryDir>
#include <QtTest>

#include "vt_run_description.h"
#include "vt_settings.h"
#include "vt_simulation_parameters.h"

namespace
{
// Writes the bytes to the file, replacing any earlier content, because WriteOnly truncates. If the
// open fails, QVERIFY records the failure and returns from this helper only, so the calling test
// goes on with no file written.
void writeText(const QString& file_name, const QByteArray& text)
{
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}
}  // namespace

// Each slot writes XML into the shared temporary folder and reads it back. It checks the type, the
// error text and the cell and stretch values that the reader and VT_SimulationParameters take from
// the XML.
class TestRunDescription : public QObject
{
  Q_OBJECT

private:
  // Lives as long as the test object and holds settings.ini as well as every run description file
  // written by the slots. QTemporaryDir removes it when the object is destroyed.
  QTemporaryDir dir_;

private slots:
  // Runs before any test slot, so every VT_Settings call below, set_runDirectory included, reads
  // and writes a file inside dir_. cleanupTestCase passes an empty name once all slots have run.
  void initTestCase() { VT_Settings::setSettingsFile(dir_.filePath(QStringLiteral("settings.ini"))); }
  void cleanupTestCase() { VT_Settings::setSettingsFile(QString()); }

  // The experiment element is found at any depth and its type is kept in the case it was written
  // in. A missing element or attribute still reads successfully, with an empty type.
  void experimentTypeIsRead_data()
  {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("type");
    QTest::newRow("Buoyancy") << QByteArray("<run id=\"r\"><experiment type=\"Buoyancy\"/></run>") << "Buoyancy";
    QTest::newRow("lower case") << QByteArray("<run><experiment type=\"buoyancy\" label=\"x\"/></run>") << "buoyancy";
    QTest::newRow("nested deeper") << QByteArray("<a><b><experiment type=\"Velocity\"/></b></a>") << "Velocity";
    QTest::newRow("no experiment element") << QByteArray("<run id=\"r\"><rotor name=\"x\"/></run>") << "";
    QTest::newRow("no type attribute") << QByteArray("<run><experiment label=\"x\"/></run>") << "";
  }

  void experimentTypeIsRead()
  {
    QFETCH(QByteArray, xml);
    QFETCH(QString, type);
    // Every row reuses this name; writeText truncates, so each read sees only its own row's XML.
    const QString file = dir_.filePath(QStringLiteral("type.RA.xml"));
    writeText(file, xml);
    VT_RunDescription description;
    QString error;
    QVERIFY2(readRunDescription(file, description, error), qPrintable(error));
    QCOMPARE(description.experiment_type, type);
  }

  void badFilesAreReportedWithTheirName_data()
  {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // The rows cover XML that is not well formed, raw bytes and no file at all. Each must fail
    // with the path prefixed to the message.
    QTest::newRow("unclosed element") << QByteArray("<run><experiment type=\"Buoyancy\">") << "not a well-formed run description";
    // The length argument keeps all 10 bytes: the three control bytes plus "garbage".
    QTest::newRow("binary") << QByteArray("\x01\x02\x03garbage", 10) << "not a well-formed run description";
    QTest::newRow("missing") << QByteArray() << "run description file is missing";
  }

  void badFilesAreReportedWithTheirName()
  {
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    const QString file = dir_.filePath(QStringLiteral("bad.RA.xml"));
    // Removing the file first stops the previous row's file from being read in the "missing" row,
    // which writes nothing.
    QFile::remove(file);
    if (!xml.isEmpty())
      writeText(file, xml);
    VT_RunDescription description;
    QString error;
    QVERIFY(!readRunDescription(file, description, error));
    // The message must start with the exact path followed by ": ", and contain the row's phrase
    // anywhere after it.
    QVERIFY2(error.startsWith(file + QStringLiteral(": ")) && error.contains(message), qPrintable(error));
  }

  void writtenDescriptionReadsBack()
  {
    VT_RunDescription original;
    // The ampersand and quotes here, and the angle brackets in the label, must be escaped on write
    // and come back unchanged on read.
    original.run_id = QStringLiteral("run & \"quotes\"");
    original.experiment_type = QStringLiteral("Buoyancy");
    original.label = QStringLiteral("<CsCl>");
    original.rotor = QStringLiteral("6-hole");
    original.has_stretch = true;
    original.stretch_c0 = 1.25e-7;
    original.stretch_c1 = 3.5e-12;
    // Cells are keyed by number. Cell 0 sets only centerpiece and bottom; the meniscus and
    // reference are left to their defaults, which the checks at the end expect as 0.0 and '\0'.
    original.cells[0] = {QStringLiteral("standard"), 7.15};
    original.cells[4] = {QStringLiteral("3 mm"), 7.05, 6.03, 'B'};
    const QString file = dir_.filePath(QStringLiteral("round.RA.xml"));
    QString error;
    QVERIFY2(writeRunDescription(file, original, error), qPrintable(error));
    VT_RunDescription read;
    QVERIFY2(readRunDescription(file, read, error), qPrintable(error));
    QCOMPARE(read.run_id, original.run_id);
    QCOMPARE(read.label, original.label);
    QCOMPARE(read.rotor, original.rotor);
    QVERIFY(read.has_stretch);
    QCOMPARE(read.stretch_c0, 1.25e-7);
    QCOMPARE(read.stretch_c1, 3.5e-12);
    // Only the two cells that were set come back; reading creates no others.
    QCOMPARE(read.cells.size(), 2);
    QCOMPARE(read.cells[0].bottom_at_rest, 7.15);
    QCOMPARE(read.cells[4].centerpiece, QStringLiteral("3 mm"));
    // The filling's meniscus and the reference channel, where given.
    QCOMPARE(read.cells[4].meniscus_at_rest, 6.03);
    QCOMPARE(read.cells[4].intensity_reference, 'B');
    QCOMPARE(read.cells[0].meniscus_at_rest, 0.0);
    QCOMPARE(read.cells[0].intensity_reference, '\0');
  }

  // A text XML cannot hold (here a label with a control character from a database
  // row) is refused with a message that says so, and no file is left behind.
  void textThatXmlCannotHoldIsRefused()
  {
    VT_RunDescription description;
    description.run_id = QStringLiteral("ctl");
    // \x01 is a control character that XML 1.0 cannot represent even escaped, so the writer must
    // refuse it.
    description.label = QStringLiteral("CsCl\x01gradient");
    const QString file = dir_.filePath(QStringLiteral("ctl.RA.xml"));
    QString error;
    QVERIFY(!writeRunDescription(file, description, error));
    QVERIFY2(error.contains(QStringLiteral("character that an XML file cannot hold")), qPrintable(error));
    // The refusal happens before the file is created, not after a partial write.
    QVERIFY(!QFile::exists(file));
  }

  // Which facts reach a triple: its own cell, then the run-wide cell, then the defaults.
  void simulationParametersComeFromTheRunDescription_data()
  {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("cell");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("c0");
    QTest::addColumn<double>("c1");
    QTest::addColumn<bool>("found");
    // Rows that find nothing expect these defaults unchanged, since reset_first puts them back.
    const double b0 = VT_SimulationParameters::kDefaultBottomAtRest;
    const double c00 = VT_SimulationParameters::kDefaultStretchC0;
    const double c10 = VT_SimulationParameters::kDefaultStretchC1;
    const QByteArray full("<run><rotor stretch_c0=\"2e-7\" stretch_c1=\"3e-12\"/>"
                          "<cell bottom_at_rest=\"7.1\"/><cell number=\"2\" bottom_at_rest=\"7.3\"/></run>");
    // Cell 2 has its own cell element, so its 7.3 wins over the run-wide 7.1.
    QTest::newRow("own cell") << full << 2 << 7.3 << 2e-7 << 3e-12 << true;
    // Cell 1 has no element of its own and falls back to the unnumbered cell's 7.1.
    QTest::newRow("run-wide cell") << full << 1 << 7.1 << 2e-7 << 3e-12 << true;
    // A coefficient of 0 still counts as given. The stretch alone is enough for found to be true,
    // while the bottom stays at its default.
    QTest::newRow("stretch only") << QByteArray("<run><rotor stretch_c0=\"0\" stretch_c1=\"1e-10\"/></run>")
                                  << 1 << b0 << 0.0 << 1e-10 << true;
    // With c1 missing, neither coefficient is taken, so c0 stays at its default and found is
    // false.
    QTest::newRow("one coefficient is not enough")
        << QByteArray("<run><rotor stretch_c0=\"2e-7\"/></run>") << 1 << b0 << c00 << c10 << false;
    QTest::newRow("negative bottom ignored")
        << QByteArray("<run><cell bottom_at_rest=\"-7\"/></run>") << 1 << b0 << c00 << c10 << false;
    QTest::newRow("no file") << QByteArray() << 1 << b0 << c00 << c10 << false;
  }

  void simulationParametersComeFromTheRunDescription()
  {
    QFETCH(QByteArray, xml);
    QFETCH(int, cell);
    QFETCH(double, bottom);
    QFETCH(double, c0);
    QFETCH(double, c1);
    QFETCH(bool, found);
    // A fresh folder per row, so no row sees another row's description file.
    QTemporaryDir run_dir;
    if (!xml.isEmpty())
      writeText(QDir(run_dir.path()).filePath(QStringLiteral("r7.RA.xml")), xml);
    VT_DataIO::RawData data;
    data.cell = cell;
    data.source = QDir(run_dir.path()).filePath(QStringLiteral("r7.RA.1.A.260.auc"));

    VT_SimulationParameters parameters;
    parameters.bottom_position = 1.0;   // overwritten because reset_first is true
    // The return value is the found column: whether anything was taken from a description file.
    QCOMPARE(parameters.initFromData(nullptr, data, true, QStringLiteral("r7"), QStringLiteral("RA")), found);
    QCOMPARE(parameters.bottom_position, bottom);
    QCOMPARE(parameters.rotorcoeffs[0], c0);
    QCOMPARE(parameters.rotorcoeffs[1], c1);
  }

  // stretch(rpm) equals c0·rpm + c1·rpm². With c0 = 0 and c1 = 1e-10 that gives 1e-10 × 60000² =
  // 1e-10 × 3.6e9 = 0.36, and 0 at rest.
  void stretchAt60000WithPureQuadraticTerm()
  {
    VT_SimulationParameters parameters;
    parameters.rotorcoeffs[0] = 0.0;
    parameters.rotorcoeffs[1] = 1e-10;
    QCOMPARE(parameters.stretch(60000.0), 0.36);
    QCOMPARE(parameters.stretch(0.0), 0.0);
  }

  // data has no source here, so the description is looked for as <run directory>/r9/r9.IP.xml,
  // with the run directory taken from the settings.
  void withoutSourceTheRunDirectoryOfTheSettingsIsUsed()
  {
    QTemporaryDir runs;
    // This goes into the settings file that initTestCase placed inside dir_.
    VT_Settings::set_runDirectory(runs.path());
    QVERIFY(QDir(runs.path()).mkdir(QStringLiteral("r9")));
    writeText(QDir(runs.path()).filePath(QStringLiteral("r9/r9.IP.xml")),
              "<run><cell bottom_at_rest=\"7.25\"/></run>");
    VT_DataIO::RawData data;
    VT_SimulationParameters parameters;
    QVERIFY(parameters.initFromData(nullptr, data, true, QStringLiteral("r9"), QStringLiteral("IP")));
    QCOMPARE(parameters.bottom_position, 7.25);
  }
};

// Builds main() on QCoreApplication. The .moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestRunDescription)
#include "test_run_description.moc"
