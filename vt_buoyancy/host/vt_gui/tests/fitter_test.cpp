// Band fitter: recovers known bands, hands over its curves before Fit returns,
// and behaves on empty and flat data.
#include <QProgressDialog>
#include <QtTest>

#include "band_data.h"
#include "vt_extinctfitter.h"

namespace {
// Every centre check uses this tolerance. Against the band widths used here (0.012 to 0.02 cm), it
// is roughly a tenth of a width.
constexpr double kCentreTolerance = 0.002;  // cm
}

// Receives the fitted curves through the connection by signature text.
class CurveReceiver : public QObject
{
    Q_OBJECT
public:
    // Counts deliveries. A Fit that has data must deliver exactly once, and a Fit without data
    // must deliver nothing.
    int calls = 0;
    // Holds the last curves delivered. The outer index is the scan and the inner index is the
    // reading.
    QVector<QVector<double> > x, y;
public slots:
    // The parameter text must match the get_yfit signature, non-const references included, or the
    // string-based connect fails.
    void process_yfit(QVector<QVector<double> >& fx, QVector<QVector<double> >& fy)
    {
        ++calls;
        x = fx;
        y = fy;
    }
};

class FitterTest : public QObject
{
    Q_OBJECT

private slots:
    void recoversThreeBandsFromNoisyScan_data();
    void recoversThreeBandsFromNoisyScan();
    void sharedBandsWithOneBaselinePerScan();
    void noScanMeansNoFitAndNoSignal();
    void flatScanKeepsAmplitudesNonNegativeWithinTheEvaluationBound();
    void windowStartValuesFitARealisticTriple();
    void missingStartValuesAreFilled();
    void readingsThatAreNotNumbersAreLeftOut();
    void stopInTheProgressWindowEndsTheFitWithCurves();
};

void FitterTest::recoversThreeBandsFromNoisyScan_data()
{
    QTest::addColumn<double>("noise");
    QTest::addColumn<unsigned>("seed");
    // Each noise level has its own seed, so band_scan draws the same noise on every run.
    QTest::newRow("noise 0.002") << 0.002 << 7u;
    QTest::newRow("noise 0.005") << 0.005 << 11u;
    QTest::newRow("noise 0.01") << 0.01 << 13u;
}

void FitterTest::recoversThreeBandsFromNoisyScan()
{
    QFETCH(double, noise);
    QFETCH(unsigned, seed);
    // Each band is amplitude, centre, width. The start vector below follows the same order per
    // band.
    const QVector<Band> truth = {{0.6, 6.50, 0.018}, {0.4, 6.63, 0.020}, {0.8, 6.72, 0.015}};
    // This makes 800 readings from 6.0 to 7.2 cm on a baseline of 0.3, with noisy bands.
    const QVector<WavelengthScan> scans = {band_scan(800, 6.0, 7.2, 0.3, truth, noise, seed)};
    // Start one to two band widths away from every centre.
    const QVector<double> start = {0.3, 1.0, 6.51, 0.015, 1.0, 6.615, 0.015, 1.0, 6.73, 0.015};

    // Start values are one baseline per scan, then amplitude, centre and width per band: 1 + 3×3 =
    // 10. The last argument leaves the progress window off.
    VT_ExtinctFitter fitter(scans, start.data(), 3, start.size(), "", false);
    CurveReceiver receiver;
    // A string connect returns false when either signature text is not found, and QVERIFY catches
    // that.
    QVERIFY(QObject::connect(&fitter,
        SIGNAL(get_yfit( QVector <QVector<double> > &, QVector <QVector<double> > & )),
        &receiver, SLOT(process_yfit( QVector <QVector<double> > &, QVector <QVector<double> > & ))));

    QVERIFY(fitter.Fit());
    // The check runs right after Fit, so the curves must have been emitted synchronously during
    // Fit.
    QCOMPARE(receiver.calls, 1);  // delivered before Fit returned
    for (int k = 0; k < truth.size(); ++k) {
        qInfo("band %d: centre %.5f (true %.3f), amplitude %.4f, width %.5f", k,
              fitter.centre(k), truth[k].centre, fitter.amplitude(k), fitter.width(k));
        QVERIFY(std::fabs(fitter.centre(k) - truth[k].centre) < kCentreTolerance);
        // Amplitude must be within 10%. For the 0.4 band, that is |a − 0.4| < 0.04.
        QVERIFY(std::fabs(fitter.amplitude(k) - truth[k].amplitude) < 0.1 * truth[k].amplitude);
    }
    // For example, a noise of 0.005 allows an rms up to 0.0075.
    QVERIFY(fitter.residual_rms() < 1.5 * noise);

    QCOMPARE(receiver.x.size(), 1);
    QCOMPARE(receiver.x[0].size(), 800);
    QCOMPARE(receiver.y[0].size(), 800);
    QCOMPARE(receiver.x[0][0], double(scans[0].readings[0].radius));
    // The delivered y values are the model evaluated at the scan's own radii.
    QCOMPARE(receiver.y[0][400], fitter.model(0, receiver.x[0][400]));
}

void FitterTest::sharedBandsWithOneBaselinePerScan()
{
    const QVector<Band> truth = {{0.5, 6.55, 0.02}, {0.7, 6.75, 0.02}};
    // Both scans share the two bands but have different baselines, 0.25 and 0.40. That gives 2
    // baselines + 2×3 = 8 start values.
    const QVector<WavelengthScan> scans = {band_scan(400, 6.1, 7.1, 0.25, truth, 0.003, 1),
                                           band_scan(400, 6.1, 7.1, 0.40, truth, 0.003, 2)};
    const QVector<double> start = {0.3, 0.3, 1.0, 6.56, 0.015, 1.0, 6.74, 0.015};
    VT_ExtinctFitter fitter(scans, start.data(), 2, start.size(), "two scans", false);
    CurveReceiver receiver;
    // get_yfit belongs to VT_Minimize, so the pointer-to-member connect names the base class.
    QVERIFY(connect(&fitter, &VT_Minimize::get_yfit, &receiver, &CurveReceiver::process_yfit));

    QVERIFY(fitter.Fit());
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.x.size(), 2);
    QCOMPARE(receiver.y[1].size(), 400);
    QVERIFY(std::fabs(fitter.baseline(0) - 0.25) < 0.005);
    QVERIFY(std::fabs(fitter.baseline(1) - 0.40) < 0.005);
    QVERIFY(std::fabs(fitter.centre(0) - 6.55) < kCentreTolerance);
    QVERIFY(std::fabs(fitter.centre(1) - 6.75) < kCentreTolerance);
}

void FitterTest::noScanMeansNoFitAndNoSignal()
{
    for (const QVector<WavelengthScan>& scans :
         {QVector<WavelengthScan>(), QVector<WavelengthScan>{WavelengthScan()}}) {
        // One baseline per scan (0 or 1), then one band, so the vector holds 3 or 4 values.
        QVector<double> start(scans.size(), 0.3);  // baselines, then one band
        start << 1.0 << 6.5 << 0.015;
        VT_ExtinctFitter fitter(scans, start.data(), 1, start.size(), "", false);
        CurveReceiver receiver;
        QVERIFY(connect(&fitter, &VT_Minimize::get_yfit, &receiver, &CurveReceiver::process_yfit));
        QVERIFY(!fitter.Fit());
        QCOMPARE(fitter.status(), VT_Minimize::NoData);
        QCOMPARE(receiver.calls, 0);
        // Zero evaluations shows that Fit stops before the model is ever evaluated.
        QCOMPARE(fitter.evaluations(), 0);
    }
}

void FitterTest::flatScanKeepsAmplitudesNonNegativeWithinTheEvaluationBound()
{
    // An empty band list gives a flat 0.3 baseline with noise only.
    const QVector<WavelengthScan> scans = {band_scan(800, 6.0, 7.2, 0.3, {}, 0.004, 5)};
    const QVector<double> start = window_start_values(1, 6.0, 7.2);
    // A 24-band window start against a scan with no bands, with evaluations capped at 500.
    VT_ExtinctFitter fitter(scans, start.data(), 24, start.size(), "", false);
    fitter.max_evaluations = 500;

    fitter.Fit();
    QVERIFY(fitter.status() != VT_Minimize::Failed);
    // The bound allows one evaluation past max_evaluations.
    QVERIFY(fitter.evaluations() <= 500 + 1);
    for (int k = 0; k < 24; ++k) {
        QVERIFY(fitter.amplitude(k) >= 0.0);
        // Amplitudes must stay non-negative and widths must stay at or above minimum_width, even
        // with nothing to fit.
        QVERIFY(fitter.width(k) >= fitter.minimum_width());
    }
    QVERIFY(std::fabs(fitter.baseline(0) - 0.3) < 0.02);
    // The noise here is 0.004, so an rms below 0.006 means the extra bands fit no more than noise.
    QVERIFY(fitter.residual_rms() < 0.006);
}

void FitterTest::windowStartValuesFitARealisticTriple()
{
    // 800 radii, four bands, the 24-band start of the automatic window.
    const QVector<Band> truth = {
        {0.5, 6.51, 0.012}, {0.35, 6.622, 0.012}, {0.6, 6.722, 0.012}, {0.3, 6.8, 0.012}};
    const QVector<WavelengthScan> scans = {band_scan(800, 6.0, 7.2, 0.3, truth, 0.004, 3)};
    const QVector<double> start = window_start_values(1, 6.0, 7.2);
    VT_ExtinctFitter fitter(scans, start.data(), 24, start.size(), "", false);
    CurveReceiver receiver;
    QVERIFY(connect(&fitter, &VT_Minimize::get_yfit, &receiver, &CurveReceiver::process_yfit));

    fitter.Fit();
    qInfo("status %d after %d evaluations, rms residual %.5f", fitter.status(),
          fitter.evaluations(), fitter.residual_rms());
    QCOMPARE(receiver.calls, 1);
    // Reaching the iteration limit is accepted. Only a small residual is required.
    QVERIFY(fitter.status() == VT_Minimize::Converged
            || fitter.status() == VT_Minimize::IterationLimit);
    QVERIFY(fitter.residual_rms() < 0.01);
}

void FitterTest::missingStartValuesAreFilled()
{
    const QVector<WavelengthScan> scans = {band_scan(100, 6.0, 7.0, 0.2, {}, 0.0, 1)};
    const double start[] = {0.2, 0.5, 6.5};  // the width of the only band is missing
    // Three values are given, but one scan with one band needs 4. parameters() having size 4 shows
    // the missing value was added.
    VT_ExtinctFitter fitter(scans, start, 1, 3, "", false);
    QCOMPARE(fitter.parameters().size(), 4);
    QVERIFY(fitter.width(0) > 0.0);
    QCOMPARE(fitter.amplitude(0), 0.5);

    VT_ExtinctFitter negative(scans, QVector<double>{0.2, -0.5, 6.5, -0.02}.constData(), 1, 4,
                              "", false);
    // A negative amplitude and width are taken as their magnitudes: −0.5 becomes 0.5 and −0.02
    // becomes 0.02.
    QCOMPARE(negative.amplitude(0), 0.5);
    QCOMPARE(negative.width(0), 0.02);
}

void FitterTest::readingsThatAreNotNumbersAreLeftOut()
{
    QVector<WavelengthScan> scans = {band_scan(400, 6.2, 7.0, 0.3, {{0.5, 6.6, 0.02}}, 0.003, 9)};
    scans[0].readings[100].value = std::numeric_limits<float>::quiet_NaN();
    scans[0].readings[250].value = std::numeric_limits<float>::infinity();
    const QVector<double> start = {0.3, 1.0, 6.61, 0.015};
    VT_ExtinctFitter fitter(scans, start.data(), 1, start.size(), "", false);
    CurveReceiver receiver;
    QVERIFY(connect(&fitter, &VT_Minimize::get_yfit, &receiver, &CurveReceiver::process_yfit));

    QVERIFY(fitter.Fit());
    QVERIFY(std::fabs(fitter.centre(0) - 6.6) < kCentreTolerance);
    // Two of the 400 readings (a NaN and an infinity) are dropped, so 398 points are delivered.
    QCOMPARE(receiver.x[0].size(), 398);
    for (double y : receiver.y[0])
        QVERIFY(std::isfinite(y));
}

void FitterTest::stopInTheProgressWindowEndsTheFitWithCurves()
{
    const QVector<WavelengthScan> scans = {band_scan(800, 6.0, 7.2, 0.3, {{0.5, 6.5, 0.012}}, 0.004, 4)};
    const QVector<double> start = window_start_values(1, 6.0, 7.2);
    VT_ExtinctFitter fitter(scans, start.data(), 24, start.size(), "cell 1", true);
    // A delay of 0 lets the progress window appear at once, so the timer below can find it.
    fitter.progress_delay_ms = 0;
    CurveReceiver receiver;
    QVERIFY(connect(&fitter, &VT_Minimize::get_yfit, &receiver, &CurveReceiver::process_yfit));

    // Press "Stop" as soon as the progress window is there.
    QString label;
    QTimer stopper;
    // Every 10 ms this checks the top-level widgets, records the progress label and presses
    // cancel.
    connect(&stopper, &QTimer::timeout, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
                label = progress->labelText();
                progress->cancel();
            }
    });
    stopper.start(10);

    QVERIFY(!fitter.Fit());
    QCOMPARE(fitter.status(), VT_Minimize::Stopped);
    QVERIFY(label.contains("cell 1"));
    // Even a stopped fit delivers its curves exactly once.
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.x.size(), 1);
}

QTEST_MAIN(FitterTest)
#include "fitter_test.moc"
