// Propagation of a radius standard error into the buoyant density.
#include "density_uncertainty.h"

#include <cmath>
#include <limits>

double density_slope(const GradientConditions& conditions, double radius)
{
   // The density is computed first so that the 0/0 case (K = 0 or b = m) yields NaN rather than a
   // slope.
   const double density = equilibrium_density(conditions, radius);
   if (!std::isfinite(density))
      return std::numeric_limits<double>::quiet_NaN();
   return 2.0 * gradient_constant(conditions) * radius * (density - conditions.buffer_density);
}

double density_standard_error(const GradientConditions& conditions, double radius,
                              double radius_error)
{
   // A negative or non-finite radius error yields NaN, never 0.
   if (!std::isfinite(radius_error) || radius_error < 0.0)
      return std::numeric_limits<double>::quiet_NaN();
   return std::fabs(density_slope(conditions, radius)) * radius_error;
}

double density_meniscus_slope(const GradientConditions& conditions, double radius)
{
   // Central difference over a step small against any meniscus error but far above
   // rounding.
   const double step = 1e-6 * conditions.meniscus;
   // Copies are changed, so the caller's conditions stay as given.
   GradientConditions up = conditions;
   GradientConditions down = conditions;
   up.meniscus += step;
   down.meniscus -= step;
   return (equilibrium_density(up, radius) - equilibrium_density(down, radius)) / (2.0 * step);
}

double density_standard_error(const GradientConditions& conditions, double radius,
                              double radius_error, double meniscus_error)
{
   const double from_radius = density_standard_error(conditions, radius, radius_error);
   // A zero, negative or missing meniscus error returns the radius-only error unchanged, NaN
   // included.
   if (!std::isfinite(meniscus_error) || meniscus_error <= 0.0)
      return from_radius;
   const double from_meniscus = density_meniscus_slope(conditions, radius) * meniscus_error;
   // The two terms add in quadrature: 0.003 and 0.004 g/ml give 0.005 g/ml.
   return std::sqrt(from_radius * from_radius + from_meniscus * from_meniscus);
}
