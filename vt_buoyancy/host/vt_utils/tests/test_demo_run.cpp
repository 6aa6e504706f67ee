// Synthetic runs: the layout the analysis expects (triples, speed steps, bands where
// they were asked for), reproducibility for a seed, refusal of impossible options, and the
// tools' --version.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "vt_dataIO.h"
#include "vt_demo_run.h"
#include "vt_run_description.h"

namespace
{
constexpr double kBandPositionTolerance = 0.004;   // cm, about two radial steps

// Band centres of a triple: local maxima of the averaged, smoothed scans at `speed`
// that rise clearly above the baseline.
QVector<double> findBands(const VT_DataIO::RawData& data, double speed, double baseline_limit)
{
  // Sums each point's readings over the scans taken at `speed`, smooths with a five-point average
  // divided by 5*scans, then keeps points at least baseline_limit high that no value within 15
  // points on either side exceeds.
  const int n = data.pointCount();
  QVector<double> mean(n, 0.0);
  int scans = 0;
  for (const VT_DataIO::Scan& scan : data.scanData) {
    // The rpm must equal the speed exactly, so only speeds given exactly as generated select any
    // scans.
    if (scan.rpm != speed)
      continue;
    ++scans;
    for (int i = 0; i < n; ++i)
      mean[i] += scan.readings[i];
  }
  // The first and last two points keep 0, and the peak search skips 15 points at each end anyway.
  QVector<double> smooth(n, 0.0);
  for (int i = 2; i < n - 2; ++i)
    smooth[i] = (mean[i - 2] + mean[i - 1] + mean[i] + mean[i + 1] + mean[i + 2]) / (5.0 * scans);
  QVector<double> bands;
  const int window = 15;
  for (int i = window; i < n - window; ++i) {
    if (smooth[i] < baseline_limit)
      continue;
    bool highest = true;
    // Because equal values do not disqualify a point, a flat top several points wide adds one band
    // per point.
    for (int j = i - window; j <= i + window && highest; ++j)
      highest = smooth[j] <= smooth[i];
    if (highest)
      bands << data.xvalues[i];
  }
  return bands;
}

QByteArray fileBytes(const QString& name)
{
  QFile file(name);
  // An unreadable file gives an empty array, which is why sameSeedSameRunOtherSeedOtherNoise
  // checks `first` is not empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class TestDemoRun : public QObject
{
  Q_OBJECT

private slots:
  void defaultRunHasTheLayoutTheAnalysisExpects()
  {
    QTemporaryDir parent;
    // Default options throughout: three triples, three speeds, the default band lists and a
    // Buoyancy run.
    const VT_DemoRunOptions options;
    QString run_dir;
    QString error;
    QVERIFY2(makeDemoRun(options, parent.path(), run_dir, error), qPrintable(error));

    QVector<VT_DataIO::RawData> all;
    QStringList triples;
    QStringList errors;
    QVERIFY2(VT_DataIO::readRunDirectory(run_dir, all, triples, errors), qPrintable(errors.join('\n')));
    // Triples are named "cell / channel / wavelength".
    QCOMPARE(triples, QStringList({"1 / A / 260", "2 / A / 260", "3 / A / 260"}));

    VT_RunDescription description;
    QVERIFY2(readRunDescription(QDir(run_dir).filePath(options.run_id + ".RA.xml"), description, error), qPrintable(error));
    QCOMPARE(description.experiment_type, QStringLiteral("Buoyancy"));
    QCOMPARE(description.cells.value(3).bottom_at_rest, 7.2);

    for (int t = 0; t < all.size(); ++t) {
      const VT_DataIO::RawData& data = all[t];
      QCOMPARE(data.dataType(), QStringLiteral("RA"));
      // Twelve scans divided into three speed steps, from 40000 to 60000 rpm.
      QCOMPARE(data.scanCount(), 12);
      const QVector<VT_DataIO::SpeedData> steps = VT_DataIO::speedSteps(data);
      QCOMPARE(steps.size(), 3);
      QCOMPARE(steps[0].speed, 40000.0);
      QCOMPARE(steps[2].speed, 60000.0);
      QCOMPARE(steps[1].first_scan, 5);
      QVERIFY(data.temperature_spread() > 0.1 && data.temperature_spread() < 0.5);
      // The first triple's meniscus is 6.045 cm, the others' 6.01; readings must start within 0.05
      // cm after it and end just short of 7.2.
      const double meniscus = t == 0 ? 6.045 : 6.01;
      QVERIFY(data.xvalues.first() > meniscus && data.xvalues.first() < meniscus + 0.05);
      QVERIFY(data.xvalues.last() < 7.2 && data.xvalues.last() > 7.1);
      // Scan times must strictly increase across all speed steps.
      for (int s = 1; s < data.scanCount(); ++s)
        QVERIFY(data.scanData[s].seconds > data.scanData[s - 1].seconds);

      const QVector<double>& expected = t == 0 ? options.first_bands : options.other_bands;
      for (double speed : options.speeds) {
        // Only maxima more than 0.2 above options.baseline count as bands, so the threshold stays
        // above the baseline; each speed must show every expected band.
        const QVector<double> found = findBands(data, speed, options.baseline + 0.05 + 0.15);
        QCOMPARE(found.size(), expected.size());
        for (int k = 0; k < found.size(); ++k)
          QVERIFY2(qAbs(found[k] - expected[k]) < kBandPositionTolerance,
                   qPrintable(QStringLiteral("triple %1 band %2 at %3").arg(t).arg(k).arg(found[k])));
      }
    }
  }

  void sameSeedSameRunOtherSeedOtherNoise()
  {
    QTemporaryDir parent;
    VT_DemoRunOptions options;
    // One triple keeps the byte comparisons small.
    options.triples = 1;
    QString first_dir, second_dir, third_dir, error;
    options.run_id = "a";
    QVERIFY(makeDemoRun(options, parent.path(), first_dir, error));
    options.run_id = "b";
    QVERIFY(makeDemoRun(options, parent.path(), second_dir, error));
    options.run_id = "c";
    options.seed = 2;
    QVERIFY(makeDemoRun(options, parent.path(), third_dir, error));
    const QByteArray first = fileBytes(first_dir + "/a.RA.1.A.260.auc");
    QVERIFY(!first.isEmpty());
    // Runs "a" and "b" share seed 1 and give identical bytes despite different run ids; "c" with
    // seed 2 must differ.
    QCOMPARE(fileBytes(second_dir + "/b.RA.1.A.260.auc"), first);
    QVERIFY(fileBytes(third_dir + "/c.RA.1.A.260.auc") != first);

    // Regenerating into the same folder replaces the run's own files only.
    options.seed = 1;
    QVERIFY2(makeDemoRun(options, parent.path(), third_dir, error), qPrintable(error));
    // Regenerating "c" with seed 1 overwrites its files; only bytes from offset 100 on are
    // compared with run "a".
    QCOMPARE(fileBytes(third_dir + "/c.RA.1.A.260.auc").mid(100), first.mid(100));
    options.triples = 2;
    options.run_id = "a";
    QFile stray(first_dir + "/notes.txt");
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.close();
    // A folder holding a file the run did not make is refused, so triple 2 is never written and
    // triple 1 keeps its bytes.
    QVERIFY(!makeDemoRun(options, parent.path(), first_dir, error));
    QVERIFY2(error.contains("already holds other files (notes.txt)"), qPrintable(error));
    QVERIFY(!QFile::exists(first_dir + "/a.RA.2.A.260.auc"));
    QCOMPARE(fileBytes(first_dir + "/a.RA.1.A.260.auc"), first);
  }

  void impossibleOptionsAreRefused_data()
  {
    // `fault` selects one bad option in the switch of impossibleOptionsAreRefused; `message` must
    // appear in the error.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("band beyond bottom") << 0 << "band at 7.5 cm";
    QTest::newRow("no speeds") << 1 << "at least one speed";
    QTest::newRow("run id with folder") << 2 << "cannot be used as a folder name";
    QTest::newRow("zero triples") << 3 << "number of triples";
    QTest::newRow("radial step zero") << 4 << "radial step";
    QTest::newRow("lower-case type code") << 5 << "data type code";
    QTest::newRow("given band before the meniscus") << 6 << "band at 6 cm";
    QTest::newRow("given band without width") << 7 << "needs a width";
    QTest::newRow("one radius") << 8 << "number of radii";
    QTest::newRow("air beyond 1 cm") << 9 << "air before the meniscus";
  }

  void impossibleOptionsAreRefused()
  {
    QFETCH(int, fault);
    QFETCH(QString, message);
    VT_DemoRunOptions options;
    switch (fault) {
    case 0: options.other_bands << 7.5; break;
    case 1: options.speeds.clear(); break;
    case 2: options.run_id = "../escape"; break;
    case 3: options.triples = 0; break;
    case 4: options.radial_step = 0.0; break;
    case 5: options.data_type = "ra"; break;
    // VT_DemoBand takes radius, width and amplitude, the order --band uses; 6.0 cm lies before
    // either meniscus.
    case 6: options.bands << VT_DemoBand{6.0, 0.02, 0.5}; break;
    case 7: options.bands << VT_DemoBand{6.5, 0.0, 0.5}; break;
    case 8: options.radial_points = 1; break;
    case 9: options.air_before_meniscus = 1.5; break;
    }
    QTemporaryDir parent;
    QString run_dir, error;
    QVERIFY(!makeDemoRun(options, parent.path(), run_dir, error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // A refused option must leave the parent folder empty, not even a run folder.
    QVERIFY(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  void toolTakesBandsAndSpeedsFromTheCommandLine()
  {
    QTemporaryDir parent;
    QProcess tool;
    // VT_TOOLS_DIR, a build-time macro, locates the tool.
    tool.start(QStringLiteral(VT_TOOLS_DIR "/vt_make_demo_run"),
               {"-o", parent.path(), "--run-id", "cli", "--triples", "2", "--speeds", "45000,55000",
                "--scans-per-speed", "2", "--first-bands", "6.6", "--other-bands", "6.45,6.9",
                "--type", "FI", "--air", "0"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QVector<VT_DataIO::RawData> all;
    QStringList triples, errors;
    QVERIFY2(VT_DataIO::readRunDirectory(parent.path() + "/cli", all, triples, errors), qPrintable(errors.join('\n')));
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[1].dataType(), QStringLiteral("FI"));
    QCOMPARE(all[1].scanCount(), 4);
    // With threshold 0.5 the first triple shows its single band at 6.6 and the second both bands
    // at 6.45 and 6.9.
    QCOMPARE(findBands(all[0], 55000.0, 0.5).size(), 1);
    QCOMPARE(findBands(all[1], 55000.0, 0.5).size(), 2);

    // A non-numeric speed list must fail with a message on standard error.
    tool.start(QStringLiteral(VT_TOOLS_DIR "/vt_make_demo_run"), {"-o", parent.path(), "--speeds", "fast"});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(tool.readAllStandardError()).contains("--speeds needs comma-separated numbers"));
  }

  void toolPlacesGivenBandsInScansThatStartBeforeTheMeniscus()
  {
    QTemporaryDir parent;
    QProcess tool;
    // Zero noise and 700 radii make the given bands and the meniscus spike easy to locate exactly.
    tool.start(QStringLiteral(VT_TOOLS_DIR "/vt_make_demo_run"),
               {"-o", parent.path(), "--run-id", "given", "--triples", "2", "--speeds", "40000",
                "--band", "6.30:0.02:0.8", "--band", "6.62:0.015:0.5", "--band", "6.95:0.02:0.6",
                "--radii", "700", "--noise", "0"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QVector<VT_DataIO::RawData> all;
    QStringList triples, errors;
    QVERIFY2(VT_DataIO::readRunDirectory(parent.path() + "/given", all, triples, errors), qPrintable(errors.join('\n')));
    QCOMPARE(all.size(), 2);
    for (int t = 0; t < 2; ++t) {
      const VT_DataIO::RawData& data = all[t];
      const double meniscus = t == 0 ? 6.045 : 6.01;
      QCOMPARE(data.pointCount(), 700);
      // The readings start 0.05 cm before the meniscus; the air reads nothing.
      QVERIFY(qAbs(data.xvalues.first() - (meniscus - 0.05)) < 1e-5);
      QVERIFY(qAbs(data.scanData[0].readings.first()) < 1e-9);
      // The meniscus spike, then every band given (the same in every cell).
      const QVector<double> found = findBands(data, 40000.0, 0.5);
      // Four maxima: the meniscus spike first, then the three given bands in order.
      QCOMPARE(found.size(), 4);
      QVERIFY(found[0] > meniscus && found[0] < meniscus + 0.02);
      const QVector<double> given = {6.30, 6.62, 6.95};
      for (int k = 0; k < 3; ++k)
        QVERIFY2(qAbs(found[k + 1] - given[k]) < kBandPositionTolerance, qPrintable(QString::number(found[k + 1])));
    }

    // A band with only two of the three fields is refused.
    tool.start(QStringLiteral(VT_TOOLS_DIR "/vt_make_demo_run"), {"-o", parent.path(), "--band", "6.3:0.02"});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(tool.readAllStandardError()).contains("--band needs radius:width:amplitude"));
  }

  void toolsAnswerVersion()
  {
    for (const QString tool : {"vt_make_demo_run", "vt_import_run"}) {
      QProcess process;
      process.start(QStringLiteral(VT_TOOLS_DIR "/") + tool, {"--version"});
      QVERIFY(process.waitForFinished(60000));
      QCOMPARE(process.exitCode(), 0);
      const QString version = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
      // Each tool must print its own name followed by a three-part version number and nothing
      // else.
      QVERIFY2(QRegularExpression("^" + tool + " \\d+\\.\\d+\\.\\d+$").match(version).hasMatch(), qPrintable(version));
    }
  }
};

QTEST_GUILESS_MAIN(TestDemoRun)
#include "test_demo_run.moc"
