// Rotor stretch and equilibrium density of a self-forming density gradient.
#include "buoyant_density.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
// 2 R in erg/(mol·K): twice the gas constant 8.314472 × 10⁷.
constexpr double kTwiceGasConstant = 166289440.0;
constexpr double kKelvinOffset = 273.15;
}  // namespace

// Linear plus quadratic in speed, so the stretch is 0 at rest. For example, c0 = 1e-7 and c1 =
// 1e-9 at 40000 rpm give 0.004 + 1.6 = 1.604 cm.
double rotor_stretch(double c0, double c1, double rpm)
{
   return c0 * rpm + c1 * rpm * rpm;
}

double gradient_constant(const GradientConditions& c)
{
   // Multiplying rpm by π/30 converts revolutions per minute to radians per second. For example,
   // 60000 rpm becomes 2000π, about 6283 rad/s.
   const double omega = c.rpm * kPi / 30.0;  // rad/s
   // The temperature is turned into kelvin before dividing. When ρ_b v̄ exceeds 1, K is negative
   // and the excess density then falls with radius instead of rising.
   return omega * omega * c.gradient_mw * (1.0 - c.buffer_density * c.gradient_vbar)
          / ((c.temperature + kKelvinOffset) * kTwiceGasConstant);
}

double equilibrium_density(const GradientConditions& c, double radius)
{
   const double k = gradient_constant(c);
   const double m2 = c.meniscus * c.meniscus;
   // The exponent at the cell bottom. It is zero exactly when K = 0 or b = m.
   const double span = k * (c.bottom * c.bottom - m2);  // K (b² − m²)
   // expm1 keeps the denominator exact for a shallow gradient; at span = 0 the
   // expression is 0/0 and has no value.
   const double denominator = std::expm1(span);
   // expm1 returns exactly 0 only for a zero argument, so this catches the 0/0 case and nothing
   // else.
   if (denominator == 0.0)
      return std::numeric_limits<double>::quiet_NaN();
   // At radius = meniscus the exponential is 1 and the excess is (ρ_0 − ρ_b) span / (e^span − 1).
   // As span tends to 0 this tends to the plain loading excess.
   const double excess = (c.loading_density - c.buffer_density) * span
                         * std::exp(k * (radius * radius - m2)) / denominator;
   return c.buffer_density + excess;
}

QString cell_order_problem(double meniscus, double peak, double bottom)
{
   // The negated comparison also rejects a NaN meniscus, because NaN > 0 is false. isfinite
   // rejects an infinite one.
   if (!(meniscus > 0.0) || !std::isfinite(meniscus))
      return QCoreApplication::translate(
            "VT_Buoyancy",
            "No meniscus has been picked for this triple: choose \"Select meniscus\" and "
            "Control + click the meniscus on the plot.");
   // Written negated so that a NaN bottom also fails, not only a bottom at or before the meniscus.
   if (!(meniscus < bottom))
      return QCoreApplication::translate(
                   "VT_Buoyancy", "The meniscus (%1 cm) must lie before the cell bottom (%2 cm).")
            .arg(number_text(meniscus), number_text(bottom));
   // The meniscus and bottom checks come first, so a missing peak still reports a bad meniscus or
   // bottom.
   if (peak == 0.0)
      return QString();
   // The inequalities are strict, so a peak exactly at the meniscus or the bottom is refused, and
   // so is a NaN peak.
   if (!(meniscus < peak && peak < bottom))
      return QCoreApplication::translate(
                   "VT_Buoyancy",
                   "The peak (%1 cm) must lie between the meniscus (%2 cm) and the cell bottom "
                   "(%3 cm); no density is computed.")
            .arg(number_text(peak), number_text(meniscus), number_text(bottom));
   return QString();
}

QString number_text(double value)
{
   if (!std::isfinite(value))
      return QCoreApplication::translate("VT_Buoyancy", "n/a");
   // General format with 6 significant digits. For example, 1.2345678 becomes "1.23457" and
   // 0.00001 becomes "1e-05".
   return QString::number(value, 'g', 6);
}
