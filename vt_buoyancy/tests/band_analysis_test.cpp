// Band analysis without the window: which fitted bands count as material, merging of
// close bands, the sloping baseline under the bands, the centres' standard errors, the
// whole analysis of a scan, and the density's standard error.
#include <QtTest>

#include <cmath>

#include "band_analysis.h"
#include "band_selection.h"
#include "density_uncertainty.h"

namespace {
// A band's reported centre lies this close to the true one (cm).
constexpr double kTolCentre = 0.005;

// Readings of one scan every `step` cm from `from` to `to`: a baseline
// 0.3 + 0.05 (r − 6) cm⁻¹, Gaussian bands (centre, σ, height) and normal noise of
// standard deviation `noise` from a seeded generator.
struct Band
{
   // Centre and width (the Gaussian σ) are in cm; height is what the band adds at its centre,
   // falling to height·e^{−½} one σ away.
   double centre;
   double width;
   double height;
};

WavelengthScan scan_with(const QVector<Band>& bands, double noise, unsigned seed,
                         double from = 6.05, double to = 7.18, double step = 0.002)
{
   std::mt19937 random(seed);
   std::normal_distribution<double> normal(0.0, 1.0);
   WavelengthScan scan;
   scan.description = "Scan for triple 1 / A / 260";
   // The radius is built by repeated addition, so the 1e-9 slack keeps the last radius in range
   // despite rounding.
   for (double r = from; r <= to + 1e-9; r += step)
   {
      double value = 0.3 + 0.05 * (r - 6.0);
      for (const Band& band : bands)
         value += band.height
                  * std::exp(-(r - band.centre) * (r - band.centre) / (2 * band.width * band.width));
      // Both radius and value are narrowed to float, which is why the baseline test compares
      // against float-cast values.
      scan.readings << Reading{static_cast<float>(r), static_cast<float>(value + noise * normal(random))};
   }
   return scan;
}

// A one-scan request with meniscus 6.03 cm and bottom 7.21 cm; these limits reappear in the
// failure message and in the count of readings inside the column.
BandFitRequest request_for(const WavelengthScan& scan)
{
   BandFitRequest request;
   request.triple = "1 / A / 260";
   request.scans = {scan};
   request.meniscus = 6.03;
   request.bottom = 7.21;
   return request;
}

// Conditions shared by the density error tests; each test changes only the field it varies.
GradientConditions demo_conditions()
{
   GradientConditions c;
   c.rpm = 44000;
   c.temperature = 20;
   c.meniscus = 6.05;
   c.bottom = 7.21;
   c.buffer_density = 0.998234;
   c.loading_density = 1.2294;
   c.gradient_mw = 821;
   c.gradient_vbar = 0.4831;
   return c;
}
}  // namespace

class BandAnalysisTest : public QObject
{
   Q_OBJECT

private slots:
   void material_bands_are_chosen_data();
   void material_bands_are_chosen();
   void merged_band_keeps_area_and_spread();
   void baseline_lies_under_the_bands();
   void analysis_finds_every_band_once_data();
   void analysis_finds_every_band_once();
   void centre_errors_match_the_scatter_of_repeated_runs();
   void analysis_says_why_it_failed_data();
   void analysis_says_why_it_failed();
   void density_error_follows_the_gradient_slope_data();
   void density_error_follows_the_gradient_slope();
   void density_error_is_missing_without_a_density();
};

void BandAnalysisTest::material_bands_are_chosen_data()
{
   // Meniscus 6.05 cm, bottom 7.2 cm; bands as (amplitude, centre cm, σ cm).
   QTest::addColumn<QVector<QVector<double>>>("bands");
   QTest::addColumn<double>("rms");
   QTest::addColumn<QVector<double>>("centres");
   QTest::newRow("clear band") << QVector<QVector<double>>{{0.5, 6.5, 0.02}} << 0.01
                               << QVector<double>{6.5};
   // Amplitudes 0.04 and 0.05 against a residual RMS of 0.01 bracket the strength threshold: four
   // times the RMS is dropped, five times is kept.
   QTest::newRow("weak band") << QVector<QVector<double>>{{0.04, 6.5, 0.02}} << 0.01
                              << QVector<double>{};
   QTest::newRow("band at five RMS") << QVector<QVector<double>>{{0.05, 6.5, 0.02}} << 0.01
                                     << QVector<double>{6.5};
   QTest::newRow("bands outside the column")
         << QVector<QVector<double>>{{0.5, 6.04, 0.02}, {0.5, 7.21, 0.02}} << 0.01
         << QVector<double>{};
   // A σ of 0.2 cm spreads over much of the 1.15 cm column, so it is taken as baseline rather than
   // a band.
   QTest::newRow("broad band is baseline") << QVector<QVector<double>>{{0.5, 6.5, 0.2}} << 0.01
                                           << QVector<double>{};
   // Centres 0.01 cm apart with σ 0.02 cm are merged; equal halves give one band at their
   // midpoint, 6.505 cm.
   QTest::newRow("two halves of one band")
         << QVector<QVector<double>>{{0.3, 6.50, 0.02}, {0.3, 6.51, 0.02}} << 0.01
         << QVector<double>{6.505};
   // Each half is only three times the RMS, but merged their height is about 2·0.03·e^{−0.0078} ≈
   // 0.06, six times the RMS, so merging must come before the strength test.
   QTest::newRow("halves too weak alone, strong together")
         << QVector<QVector<double>>{{0.03, 6.50, 0.02}, {0.03, 6.505, 0.02}} << 0.01
         << QVector<double>{6.5025};
   // 0.06 cm is three σ apart, far enough that both bands stay separate.
   QTest::newRow("bands three widths apart")
         << QVector<QVector<double>>{{0.5, 6.5, 0.02}, {0.5, 6.56, 0.02}} << 0.01
         << QVector<double>{6.5, 6.56};
   QTest::newRow("sorted by radius")
         << QVector<QVector<double>>{{0.5, 6.9, 0.02}, {0.4, 6.3, 0.02}, {0.6, 6.6, 0.02}}
         << 0.01 << QVector<double>{6.3, 6.6, 6.9};
   // The 0.005 band stands 5000 times above the RMS yet is expected to be dropped beside a band
   // 200 times higher, so the RMS threshold alone is not what rejects it.
   QTest::newRow("leftover beside a band on clean readings")
         << QVector<QVector<double>>{{1.0, 6.5, 0.02}, {0.005, 6.8, 0.02}} << 1e-6
         << QVector<double>{6.5};
}

void BandAnalysisTest::material_bands_are_chosen()
{
   QFETCH(QVector<QVector<double>>, bands);
   QFETCH(double, rms);
   QFETCH(QVector<double>, centres);
   QVector<FittedBand> fitted;
   for (const QVector<double>& b : bands)
      fitted << FittedBand{b[0], b[1], b[2]};
   BandCriteria criteria;
   criteria.meniscus = 6.05;
   criteria.bottom = 7.2;
   criteria.residual_rms = rms;
   // The chosen bands come back sorted by radius, so they are compared with the expected centres
   // in order.
   const QVector<FittedBand> chosen = select_bands(fitted, criteria);
   QCOMPARE(chosen.size(), centres.size());
   for (int i = 0; i < centres.size(); ++i)
      QVERIFY2(qAbs(chosen[i].centre - centres[i]) < 1e-9,
               qPrintable(QString("%1 vs %2").arg(chosen[i].centre).arg(centres[i])));
}

void BandAnalysisTest::merged_band_keeps_area_and_spread()
{
   // Two equal bands at c ± d: one band of σ² = σ² + d², as high as the two together.
   const double sigma = 0.02;
   const double d = 0.005;
   // With σ = 0.02 and d = 0.005, d²/(2σ²) = 0.03125, so the merged band has σ ≈ 0.02062 and
   // amplitude ≈ 0.8·0.9692 ≈ 0.7754, the height of the summed pair at 6.5.
   const QVector<FittedBand> merged =
         merge_close_bands({{0.4, 6.5 + d, sigma}, {0.4, 6.5 - d, sigma}});
   QCOMPARE(merged.size(), 1);
   QVERIFY(qAbs(merged[0].centre - 6.5) < 1e-12);
   QVERIFY(qAbs(merged[0].width - std::sqrt(sigma * sigma + d * d)) < 1e-12);
   QVERIFY(qAbs(merged[0].amplitude - 2 * 0.4 * std::exp(-d * d / (2 * sigma * sigma))) < 1e-12);
   // A narrow band over a broad pedestal is one band; the next band stays apart.
   const QVector<FittedBand> pedestal =
         merge_close_bands({{0.09, 6.600, 0.015}, {0.013, 6.597, 0.087}, {0.2, 6.66, 0.015}});
   // The narrow band and the broad pedestal nearly share a centre, so their merged height is close
   // to 0.09 + 0.013 = 0.103; the band at 6.66 stays apart although the pedestal's σ reaches it.
   QCOMPARE(pedestal.size(), 2);
   QVERIFY(pedestal[0].amplitude > 0.1 && pedestal[0].amplitude < 0.103);
   QCOMPARE(pedestal[1].centre, 6.66);
   // A band of no area is left out.
   QCOMPARE(merge_close_bands({{0.0, 6.5, 0.02}}).size(), 0);
}

void BandAnalysisTest::baseline_lies_under_the_bands()
{
   const WavelengthScan scan =
         scan_with({{6.3, 0.02, 0.8}, {6.62, 0.015, 0.5}, {6.95, 0.02, 0.6}}, 0.004, 7);
   const LinearBaseline line = lower_baseline(scan);
   QVERIFY2(qAbs(line.slope - 0.05) < 0.01, qPrintable(QString::number(line.slope)));
   // The true baseline 0.3 + 0.05 (r − 6) gives 0.325 at 6.5 cm, so the fitted line must pass
   // under the bands rather than through them.
   QVERIFY2(qAbs(line.at(6.5) - 0.325) < 0.003, qPrintable(QString::number(line.at(6.5))));
   const WavelengthScan flat = without_baseline(scan, line);
   QCOMPARE(flat.readings.size(), scan.readings.size());
   // The subtraction is done in double and stored as float; the expected value repeats that cast
   // to compare exactly.
   QCOMPARE(flat.readings[10].value,
            static_cast<float>(scan.readings[10].value - line.at(scan.readings[10].radius)));
}

void BandAnalysisTest::analysis_finds_every_band_once_data()
{
   QTest::addColumn<QVector<double>>("centres");
   QTest::newRow("no band") << QVector<double>{};
   QTest::newRow("1 band") << QVector<double>{6.45};
   QTest::newRow("2 bands") << QVector<double>{6.2, 6.85};
   QTest::newRow("3 bands") << QVector<double>{6.15, 6.6, 7.05};
   QTest::newRow("5 bands") << QVector<double>{6.12, 6.36, 6.61, 6.84, 7.08};
}

void BandAnalysisTest::analysis_finds_every_band_once()
{
   QFETCH(QVector<double>, centres);
   QVector<Band> bands;
   for (int k = 0; k < centres.size(); ++k)
      bands << Band{centres[k], 0.012 + 0.003 * (k % 3), 0.2 + 0.15 * (k % 4)};
   // The readings start in the air before the meniscus: they are left out.
   WavelengthScan scan = scan_with(bands, 0.004, 42);
   // Prepending keeps the readings in rising radius; the 0.9 spike at 6.02 cm lies before the
   // meniscus and must not become a band.
   scan.readings.prepend(Reading{6.02f, 0.9f});
   scan.readings.prepend(Reading{6.0f, 0.0f});
   const BandFitOutcome outcome = analyse_bands(request_for(scan));
   QVERIFY2(outcome.fitted, qPrintable(outcome.failure));
   int inside = 0;  // readings between meniscus + 0.02 cm and bottom − 0.02 cm
   for (const Reading& reading : scan.readings)
      inside += double(reading.radius) > 6.03 + 0.02 && double(reading.radius) < 7.21 - 0.02;
   QCOMPARE(outcome.reading_count, inside);
   QCOMPARE(outcome.peaks.size(), centres.size());
   for (int k = 0; k < centres.size(); ++k)
   {
      const PeakEstimate& peak = outcome.peaks[k];
      QVERIFY2(qAbs(peak.centre - centres[k]) < kTolCentre,
               qPrintable(QString("band %1 at %2").arg(centres[k]).arg(peak.centre)));
      QVERIFY2(peak.centre_error > 0.0 && peak.centre_error < 0.001,
               qPrintable(QString("band at %1: standard error %2").arg(peak.centre).arg(peak.centre_error)));
      QVERIFY(qAbs(peak.width - bands[k].width) < 0.002);
   }
   // The drawn curve follows the readings, baseline included.
   QVERIFY(outcome.curve_x.size() > 500);
   // A residual RMS near the 0.004 noise shows the fit leaves only noise behind.
   QVERIFY(qAbs(outcome.residual_rms - 0.004) < 0.001);
   QVERIFY(outcome.fitter);
}

void BandAnalysisTest::centre_errors_match_the_scatter_of_repeated_runs()
{
   // Sixteen noisy copies of one band: the standard deviation of the centres found and
   // the mean standard error reported agree to the accuracy sixteen samples allow.
   constexpr int kRuns = 16;
   double sum = 0.0;
   double sum_squares = 0.0;
   double error_sum = 0.0;
   for (int run = 0; run < kRuns; ++run)
   {
      const BandFitOutcome outcome =
            analyse_bands(request_for(scan_with({{6.6, 0.015, 0.1}}, 0.01, 100 + run)));
      QString found;
      for (const PeakEstimate& p : outcome.peaks)
         found += QString(" %1/%2/%3/%4").arg(p.centre).arg(p.amplitude).arg(p.width).arg(p.centre_error);
      QVERIFY2(outcome.fitted && outcome.peaks.size() == 1,
               qPrintable(outcome.failure + found + " rms " + QString::number(outcome.residual_rms)));
      sum += outcome.peaks[0].centre;
      sum_squares += outcome.peaks[0].centre * outcome.peaks[0].centre;
      error_sum += outcome.peaks[0].centre_error;
   }
   const double mean = sum / kRuns;
   // Sample standard deviation with the n − 1 divisor; the 0.55 to 1.6 bounds allow for how far a
   // spread from sixteen runs can stray.
   const double scatter = std::sqrt((sum_squares - kRuns * mean * mean) / (kRuns - 1));
   const double mean_error = error_sum / kRuns;
   // Printed on every run, so the agreement can be read even when the check passes.
   qInfo("centre scatter %g cm, mean standard error %g cm", scatter, mean_error);
   QVERIFY2(scatter > 0.55 * mean_error && scatter < 1.6 * mean_error,
            qPrintable(QString("scatter %1, error %2").arg(scatter).arg(mean_error)));
}

void BandAnalysisTest::analysis_says_why_it_failed_data()
{
   QTest::addColumn<int>("case_number");
   QTest::addColumn<QString>("reason");
   QTest::newRow("no scan") << 0 << "no scan was drawn at the selected speed";
   // At 0.05 cm steps the scan holds 23 readings from 6.05 to 7.15 cm; 73 is one start value for
   // the one scan plus three for each of 24 bands.
   QTest::newRow("few readings")
         << 1 << "only 23 readings lie between the meniscus (6.03 cm) and the bottom (7.21 cm), "
                 "fewer than the 73 fit parameters";
}

void BandAnalysisTest::analysis_says_why_it_failed()
{
   QFETCH(int, case_number);
   QFETCH(QString, reason);
   BandFitRequest request = request_for(scan_with({{6.6, 0.05, 0.5}}, 0.004, 3, 6.05, 7.18, 0.05));
   // With no scan the analysis reports that reason instead of a reading count.
   if (case_number == 0)
      request.scans.clear();
   const BandFitOutcome outcome = analyse_bands(request);
   QVERIFY(!outcome.fitted);
   QCOMPARE(outcome.failure, reason);
   QVERIFY(outcome.peaks.isEmpty());
   QVERIFY(outcome.curve_x.isEmpty());
}

void BandAnalysisTest::density_error_follows_the_gradient_slope_data()
{
   QTest::addColumn<double>("radius");
   QTest::addColumn<double>("rpm");
   QTest::newRow("near the meniscus") << 6.1 << 44000.0;
   QTest::newRow("mid column") << 6.6 << 44000.0;
   QTest::newRow("near the bottom, fast") << 7.1 << 60000.0;
}

void BandAnalysisTest::density_error_follows_the_gradient_slope()
{
   QFETCH(double, radius);
   QFETCH(double, rpm);
   GradientConditions c = demo_conditions();
   c.rpm = rpm;
   // dρ/dr by a central difference of the density formula.
   const double h = 1e-5;
   const double slope =
         (equilibrium_density(c, radius + h) - equilibrium_density(c, radius - h)) / (2 * h);
   QVERIFY(qAbs(density_slope(c, radius) - slope) < 1e-6 * qAbs(slope));
   // The standard error is the slope's magnitude times the centre's error, so it holds whichever
   // way the density runs with radius.
   QVERIFY(qAbs(density_standard_error(c, radius, 2e-4) - qAbs(slope) * 2e-4)
           < 1e-6 * qAbs(slope) * 2e-4);
}

void BandAnalysisTest::density_error_is_missing_without_a_density()
{
   GradientConditions c = demo_conditions();
   QVERIFY(std::isnan(density_standard_error(c, 6.6, std::nan(""))));
   // A negative standard error counts as missing, just as a NaN one does.
   QVERIFY(std::isnan(density_standard_error(c, 6.6, -1e-4)));
   c.gradient_mw = 0.0;  // no gradient: the density is 0/0
   QVERIFY(std::isnan(density_standard_error(c, 6.6, 1e-4)));
}

// QTEST_MAIN builds the application and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(BandAnalysisTest)
#include "band_analysis_test.moc"
