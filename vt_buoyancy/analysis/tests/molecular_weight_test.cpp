// The band molecular weight: the relation σ² = R T ρ₀ / (M ω² r₀ dρ/dr) worked out here
// independently, a band placed and sized by the synthetic run's own gradient code read
// back, and the standard error dominated by the width's (relative error 2 σ_w / σ).
#include <QtTest>

#include <cmath>

#include "molecular_weight.h"
#include "vt_demo_variants.h"

namespace {
// Meniscus 6.07 cm and bottom 7.21 cm, with the demo run's buffer, loading and gradient constants.
// This lets the placement code of the synthetic run be read back under the same conditions.
GradientConditions conditions(double rpm, double temperature)
{
   GradientConditions c;
   c.rpm = rpm;
   c.temperature = temperature;
   c.meniscus = 6.07;
   c.bottom = 7.21;
   c.buffer_density = kDemoBufferDensity;
   c.loading_density = kDemoLoadingDensity;
   c.gradient_mw = kDemoGradientMW;
   c.gradient_vbar = kDemoGradientVbar;
   return c;
}

// The density and its slope from the closed form, without the code under test.
double independent_weight(const GradientConditions& c, double r, double sigma)
{
   // Angular speed in rad/s is rpm·π/30; for example, 40000 rpm gives about 4188.8 rad/s.
   const double omega = c.rpm * 3.141592653589793 / 30.0;
   const double kelvin = c.temperature + 273.15;
   // 8.314472e7 is the gas constant in erg/(mol K), which keeps the units in cm, g and s.
   const double k = c.gradient_mw * (1.0 - c.buffer_density * c.gradient_vbar) * omega * omega
                    / (2.0 * 8.314472e7 * kelvin);
   const double span = c.bottom * c.bottom - c.meniscus * c.meniscus;
   // The gradient grows as exp(k r²). It is normalised so that its mean over r², from the meniscus
   // to the bottom, equals loading minus buffer density, which conserves the loaded material.
   const double excess = (c.loading_density - c.buffer_density) * k * span
                         * std::exp(k * (r * r - c.meniscus * c.meniscus)) / (std::exp(k * span) - 1.0);
   const double rho = c.buffer_density + excess;
   // The derivative of exp(k r²) with respect to r is 2 k r times itself.
   const double slope = 2.0 * k * r * excess;
   // Solves σ² = R T ρ₀ / (M ω² r₀ dρ/dr) for M.
   return 8.314472e7 * kelvin * rho / (sigma * sigma * omega * omega * r * slope);
}
}  // namespace

class MolecularWeightTest : public QObject
{
   Q_OBJECT

private slots:
   void agrees_with_the_relation_data();
   void agrees_with_the_relation();
   void band_of_known_weight_is_read_back_data();
   void band_of_known_weight_is_read_back();
   void standard_error_follows_the_width();
   void no_gradient_gives_no_weight();
};

void MolecularWeightTest::agrees_with_the_relation_data()
{
   QTest::addColumn<double>("rpm");
   QTest::addColumn<double>("centre");
   QTest::addColumn<double>("width");
   QTest::newRow("40000 rpm, mid cell") << 40000.0 << 6.6 << 0.02;
   QTest::newRow("55000 rpm, near the bottom") << 55000.0 << 7.1 << 0.008;
   QTest::newRow("30000 rpm, near the meniscus") << 30000.0 << 6.12 << 0.05;
}

void MolecularWeightTest::agrees_with_the_relation()
{
   QFETCH(double, rpm);
   QFETCH(double, centre);
   QFETCH(double, width);
   const GradientConditions c = conditions(rpm, 20.0);
   const double expected = independent_weight(c, centre, width);
   // Two independent calculations of the same formula should agree to a relative 1e-6.
   QVERIFY(std::fabs(band_molecular_weight(c, centre, width) - expected) <= 1e-6 * expected);
}

void MolecularWeightTest::band_of_known_weight_is_read_back_data()
{
   QTest::addColumn<double>("density");
   QTest::addColumn<double>("weight");
   QTest::addColumn<double>("rpm");
   QTest::newRow("DNA-like, 44000 rpm") << 1.20 << 2e6 << 44000.0;
   QTest::newRow("light, 36000 rpm") << 1.10 << 5e5 << 36000.0;
   QTest::newRow("dense, 52000 rpm") << 1.45 << 1e7 << 52000.0;
}

void MolecularWeightTest::band_of_known_weight_is_read_back()
{
   QFETCH(double, density);
   QFETCH(double, weight);
   QFETCH(double, rpm);
   const GradientConditions c = conditions(rpm, 21.5);
   double centre = 0.0;
   double sigma = 0.0;
   // demoBandPlace returns the centre and σ at which the synthetic run puts a band of this density
   // and weight.
   QVERIFY(demoBandPlace(density, weight, rpm, 21.5, c.meniscus, c.bottom, centre, sigma));
   QVERIFY(std::fabs(equilibrium_density(c, centre) - density) < 1e-9);
   QVERIFY(std::fabs(band_molecular_weight(c, centre, sigma) - weight) <= 1e-6 * weight);
}

void MolecularWeightTest::standard_error_follows_the_width()
{
   const GradientConditions c = conditions(45000.0, 20.0);
   const MolecularWeightResult only_width =
         band_molecular_weight_with_error(c, 6.7, 0.0, 0.015, 0.0003, 0.0);
   // Only the width carries an error: 2·0.0003/0.015 = 0.04 of the weight.
   QVERIFY(std::fabs(only_width.error / only_width.value - 2.0 * 0.0003 / 0.015) < 1e-6);
   // The centre's and the meniscus's errors add to it.
   const MolecularWeightResult all =
         band_molecular_weight_with_error(c, 6.7, 0.0005, 0.015, 0.0003, 0.001);
   QVERIFY(all.error > only_width.error);
   // The errors change the weight's error, never the weight itself.
   QCOMPARE(all.value, only_width.value);
   // A width without a standard error gives none.
   QVERIFY(std::isnan(band_molecular_weight_with_error(c, 6.7, 0.0, 0.015, qQNaN(), 0.0).error));
}

void MolecularWeightTest::no_gradient_gives_no_weight()
{
   GradientConditions c = conditions(45000.0, 20.0);
   // With loading equal to buffer density the gradient and its slope are zero, so the weight is
   // undefined (NaN).
   c.loading_density = c.buffer_density;  // no gradient material
   QVERIFY(std::isnan(band_molecular_weight(c, 6.7, 0.015)));
   // A band width of zero also gives NaN, since σ² sits in the denominator.
   QVERIFY(std::isnan(band_molecular_weight(conditions(45000.0, 20.0), 6.7, 0.0)));
}

QTEST_GUILESS_MAIN(MolecularWeightTest)
#include "molecular_weight_test.moc"
