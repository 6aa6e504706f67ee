// The equilibrium test: bands of an earlier and of the last scan that agree within their
// standard errors pass; a band that moved or narrowed, or a band that appeared, fails.
// Both on band lists and on scans fitted again.
#include <QtTest>

#include <cmath>
#include <random>

#include "equilibrium.h"

// Registering PeakEstimate as a metatype lets QVector<PeakEstimate> be used as a column type in
// the data-driven rows.
Q_DECLARE_METATYPE(PeakEstimate)

namespace {
PeakEstimate band(double centre, double width, double centre_error = 1e-4,
                  double width_error = 1e-4)
{
   // The values follow the field order of PeakEstimate: centre, its error, 0.4, width, its error.
   return PeakEstimate{centre, centre_error, 0.4, width, width_error};
}

// One scan from 6.1 to 7.1 cm: a sloping baseline, Gaussian bands (centre, σ) of height
// 0.4 and noise.
WavelengthScan scan_with(const QVector<QPair<double, double>>& bands, unsigned seed)
{
   // Each seed gives a fixed noise pattern, so every run of the test sees the same scan.
   std::mt19937 generator(seed);
   std::normal_distribution<double> normal(0.0, 0.004);
   WavelengthScan scan;
   for (double r = 6.1; r <= 7.1; r += 0.002)
   {
      // The baseline is 0.3 with a slope of 0.05 per cm. Each band adds a Gaussian of height 0.4.
      double value = 0.3 + 0.05 * (r - 6.1);
      for (const auto& b : bands)
         value += 0.4 * std::exp(-(r - b.first) * (r - b.first) / (2.0 * b.second * b.second));
      scan.readings << Reading{float(r), float(value + normal(generator))};
   }
   return scan;
}
}  // namespace

class EquilibriumTest_ : public QObject
{
   Q_OBJECT

private slots:
   void band_lists_data();
   void band_lists();
   void scans_fitted_again_data();
   void scans_fitted_again();
};

void EquilibriumTest_::band_lists_data()
{
   QTest::addColumn<QVector<PeakEstimate>>("earlier");
   QTest::addColumn<QVector<PeakEstimate>>("later");
   QTest::addColumn<bool>("tested");
   QTest::addColumn<bool>("reached");
   const QVector<PeakEstimate> two{band(6.5, 0.015), band(6.8, 0.02)};
   QTest::newRow("same bands") << two << two << true << true;
   // Each value moves by 2e-4 cm, which is two of each band's 1e-4 standard errors.
   QTest::newRow("within two standard errors")
         << two << QVector<PeakEstimate>{band(6.5002, 0.015), band(6.8, 0.0202)} << true << true;
   // 7e-4 cm is about 5 times 1.41e-4, the standard error of the difference of two values that
   // each carry 1e-4.
   QTest::newRow("centre moved by 5 standard errors")
         << two << QVector<PeakEstimate>{band(6.5, 0.015), band(6.8007, 0.02)} << true << false;
   // A width change of 0.003 cm is 30 times the width's 1e-4 error.
   QTest::newRow("band narrowed") << two
                                  << QVector<PeakEstimate>{band(6.5, 0.012), band(6.8, 0.02)}
                                  << true << false;
   QTest::newRow("band appeared") << two
                                  << QVector<PeakEstimate>{band(6.5, 0.015), band(6.65, 0.02),
                                                           band(6.8, 0.02)}
                                  << true << false;
   // With no earlier bands there is nothing to compare, so the test is "not tested" rather than
   // "NOT reached".
   QTest::newRow("nothing to compare") << QVector<PeakEstimate>{} << two << false << false;
}

void EquilibriumTest_::band_lists()
{
   QFETCH(QVector<PeakEstimate>, earlier);
   QFETCH(QVector<PeakEstimate>, later);
   QFETCH(bool, tested);
   QFETCH(bool, reached);
   const EquilibriumTest test = compare_bands(earlier, later);
   QCOMPARE(test.tested, tested);
   QCOMPARE(test.reached, reached);
   // The finding must begin with the verdict: "reached", "NOT reached" or "not tested".
   QVERIFY(test.finding.startsWith(reached ? "reached" : (tested ? "NOT reached" : "not tested")));
}

void EquilibriumTest_::scans_fitted_again_data()
{
   QTest::addColumn<double>("last_centre");
   QTest::addColumn<double>("last_width");
   QTest::addColumn<bool>("reached");
   QTest::newRow("settled") << 6.55 << 0.015 << true;
   QTest::newRow("still moving by 0.004 cm") << 6.554 << 0.015 << false;
   QTest::newRow("still narrowing") << 6.55 << 0.012 << false;
}

void EquilibriumTest_::scans_fitted_again()
{
   QFETCH(double, last_centre);
   QFETCH(double, last_width);
   QFETCH(bool, reached);
   // Different seeds give the two scans independent noise.
   const WavelengthScan earlier = scan_with({{6.55, 0.015}, {6.85, 0.02}}, 11);
   const WavelengthScan last = scan_with({{last_centre, last_width}, {6.85, 0.02}}, 12);
   // The starting guesses are slightly off the true bands, so the refit has to move them.
   const QVector<PeakEstimate> start{band(6.552, 0.016), band(6.848, 0.019)};
   // The 6.05 to 7.2 cm range covers every reading of the 6.1 to 7.1 cm scans.
   const QVector<PeakEstimate> before = refit_bands(earlier, start, 6.05, 7.2);
   const QVector<PeakEstimate> after = refit_bands(last, start, 6.05, 7.2);
   QCOMPARE(before.size(), 2);
   QCOMPARE(after.size(), 2);
   // compare_bands weighs differences by these errors, so the refit must return errors greater
   // than zero.
   QVERIFY(after[0].centre_error > 0.0 && after[0].width_error > 0.0);
   const EquilibriumTest test = compare_bands(before, after);
   QVERIFY(test.tested);
   QVERIFY2(test.reached == reached, qPrintable(test.finding));
}

QTEST_GUILESS_MAIN(EquilibriumTest_)
#include "equilibrium_test.moc"
