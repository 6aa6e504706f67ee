// The meniscus located in the data: a sharp spike over air on one side and solution on
// the other, found within its standard error; no spike, a spike too far from where the
// run description puts it, or a band of matter near the meniscus give no meniscus.
#include <QtTest>

#include <cmath>
#include <random>

#include "meniscus.h"

namespace {
constexpr double kSpacing = 0.002;  // cm between readings

struct Spike
{
   double radius = 6.08;   // cm
   double height = 0.8;
   double sigma = 0.002;   // cm
};

// Scans from 6.0 to 6.6 cm: air (0) before the meniscus, solution (0.3 + a slope) beyond,
// the spike at the meniscus, an optional band of matter and noise.
VT_DataIO::RawData scans_with(const QVector<Spike>& spikes, double noise, double band_at = 0.0,
                              unsigned seed = 7)
{
   std::mt19937 generator(seed);
   std::normal_distribution<double> normal(0.0, 1.0);
   VT_DataIO::RawData data;
   for (double r = 6.0; r <= 6.6; r += kSpacing)
      data.xvalues << r;
   for (const Spike& spike : spikes)
   {
      VT_DataIO::Scan scan;
      scan.rpm = 40000.0;
      for (double r : data.xvalues)
      {
         double value = r >= spike.radius ? 0.3 + 0.05 * (r - spike.radius) : 0.0;
         const double d = r - spike.radius;
         value += spike.height * std::exp(-d * d / (2.0 * spike.sigma * spike.sigma));
         if (band_at > 0.0)
            value += 0.6 * std::exp(-(r - band_at) * (r - band_at) / (2.0 * 0.012 * 0.012));
         scan.readings << value + noise * normal(generator);
      }
      data.scanData << scan;
   }
   return data;
}

QVector<int> all_scans(const VT_DataIO::RawData& data)
{
   QVector<int> scans;
   for (int i = 0; i < data.scanCount(); ++i)
      scans << i;
   return scans;
}
}  // namespace

class MeniscusTest : public QObject
{
   Q_OBJECT

private slots:
   void spike_is_found_within_its_standard_error_data();
   void spike_is_found_within_its_standard_error();
   void no_clear_spike_gives_no_meniscus_data();
   void no_clear_spike_gives_no_meniscus();
   void only_the_given_scans_count();
};

void MeniscusTest::spike_is_found_within_its_standard_error_data()
{
   QTest::addColumn<double>("radius");
   QTest::addColumn<double>("expected");
   QTest::addColumn<int>("scans");
   QTest::addColumn<double>("noise");
   QTest::newRow("on a reading, one scan") << 6.08 << 6.08 << 1 << 0.004;
   QTest::newRow("between readings, four scans") << 6.0813 << 6.0613 << 4 << 0.004;
   QTest::newRow("0.05 cm short of the description") << 6.0731 << 6.1231 << 3 << 0.01;
   QTest::newRow("no noise") << 6.0857 << 6.09 << 2 << 0.0;
}

void MeniscusTest::spike_is_found_within_its_standard_error()
{
   QFETCH(double, radius);
   QFETCH(double, expected);
   QFETCH(int, scans);
   QFETCH(double, noise);
   const VT_DataIO::RawData data = scans_with(QVector<Spike>(scans, Spike{radius}), noise);
   const MeniscusEstimate found = locate_meniscus(data, all_scans(data), expected);
   QVERIFY2(found.found, qPrintable(found.problem));
   QCOMPARE(found.scans, scans);
   QVERIFY(found.error > 0.0 && found.error < kSpacing);
   QVERIFY2(std::fabs(found.radius - radius) <= 3.0 * found.error,
            qPrintable(QString("found %1 ± %2, true %3").arg(found.radius).arg(found.error).arg(radius)));
}

void MeniscusTest::no_clear_spike_gives_no_meniscus_data()
{
   QTest::addColumn<double>("height");
   QTest::addColumn<double>("expected");
   QTest::addColumn<double>("band_at");
   QTest::newRow("spike lost in the noise") << 0.03 << 6.08 << 0.0;
   QTest::newRow("spike farther than the search") << 0.8 << 6.2 << 0.0;
   QTest::newRow("only a band near the expected meniscus") << 0.0 << 6.2 << 6.22;
}

void MeniscusTest::no_clear_spike_gives_no_meniscus()
{
   QFETCH(double, height);
   QFETCH(double, expected);
   QFETCH(double, band_at);
   Spike spike;
   spike.height = height;
   const VT_DataIO::RawData data = scans_with({spike, spike}, 0.004, band_at);
   const MeniscusEstimate found = locate_meniscus(data, all_scans(data), expected);
   QVERIFY2(!found.found, qPrintable(QString::number(found.radius)));
   QVERIFY(found.problem.contains("no clear meniscus"));
}

void MeniscusTest::only_the_given_scans_count()
{
   // A check scan at another speed shows its meniscus elsewhere; only the step's count.
   const VT_DataIO::RawData data =
         scans_with({Spike{6.062}, Spike{6.0811}, Spike{6.0811}, Spike{6.0811}}, 0.002);
   const MeniscusEstimate found = locate_meniscus(data, {1, 2, 3}, 6.08);
   QVERIFY(found.found);
   QCOMPARE(found.scans, 3);
   QVERIFY(std::fabs(found.radius - 6.0811) <= 3.0 * found.error);
}

QTEST_GUILESS_MAIN(MeniscusTest)
#include "meniscus_test.moc"
