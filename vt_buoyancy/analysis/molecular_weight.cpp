// Band molecular weight; see molecular_weight.h.
#include "molecular_weight.h"

#include <cmath>
#include <limits>

#include "density_uncertainty.h"

namespace {
constexpr double kGasConstant = 8.314472e7;  // erg/(mol·K)
constexpr double kZeroCelsius = 273.15;      // K
constexpr double kPi = 3.141592653589793;
// Relative step of the numerical derivatives.
constexpr double kStep = 1e-6;

double finite_or_zero(double value)
{
   return std::isfinite(value) ? value : 0.0;
}
}  // namespace

double band_molecular_weight(const GradientConditions& conditions, double centre, double width)
{
   // Converts rpm to rad/s with 2π/60 = π/30, so 30000 rpm gives about 3141.6 rad/s.
   const double omega = conditions.rpm * kPi / 30.0;
   const double density = equilibrium_density(conditions, centre);
   const double slope = density_slope(conditions, centre);
   const double denominator = width * width * omega * omega * centre * slope;
   // Written as !(denominator > 0) so that a NaN denominator is refused as well as a zero width or
   // a slope that is zero or negative; a width of 0 gives a denominator of 0 here.
   if (!(denominator > 0.0) || !std::isfinite(density))
      return std::numeric_limits<double>::quiet_NaN();
   // The temperature of the conditions is in °C and is turned into kelvin for R T.
   return kGasConstant * (conditions.temperature + kZeroCelsius) * density / denominator;
}

MolecularWeightResult band_molecular_weight_with_error(const GradientConditions& conditions,
                                                       double centre, double centre_error,
                                                       double width, double width_error,
                                                       double meniscus_error)
{
   MolecularWeightResult result;
   result.value = band_molecular_weight(conditions, centre, width);
   // ∂M/∂σ = −2 M / σ; the centre and meniscus terms by central differences.
   const double by_width = -2.0 * result.value / width;
   // The step is relative to the value: for a centre at 7.0 cm it is 7e-6 cm on each side.
   const double h_centre = kStep * centre;
   const double by_centre = (band_molecular_weight(conditions, centre + h_centre, width)
                             - band_molecular_weight(conditions, centre - h_centre, width))
                            / (2.0 * h_centre);
   // The meniscus reaches M only through the conditions, so copies are moved up and down, leaving
   // the caller's conditions unchanged.
   GradientConditions up = conditions;
   GradientConditions down = conditions;
   const double h_meniscus = kStep * conditions.meniscus;
   up.meniscus += h_meniscus;
   down.meniscus -= h_meniscus;
   const double by_meniscus = (band_molecular_weight(up, centre, width)
                               - band_molecular_weight(down, centre, width))
                              / (2.0 * h_meniscus);
   // A non-finite centre, width or meniscus error adds 0 to the sum through finite_or_zero instead
   // of turning the variance into NaN.
   const double variance = std::pow(by_width * finite_or_zero(width_error), 2)
                           + std::pow(by_centre * finite_or_zero(centre_error), 2)
                           + std::pow(by_meniscus * finite_or_zero(meniscus_error), 2);
   // A non-finite width error still makes the whole error NaN, so the report leaves out the "±"
   // part instead of showing an error without the width's term.
   result.error = std::isfinite(width_error) ? std::sqrt(variance)
                                             : std::numeric_limits<double>::quiet_NaN();
   return result;
}
