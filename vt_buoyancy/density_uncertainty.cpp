// Propagation of a radius standard error into the buoyant density.
#include "density_uncertainty.h"

#include <cmath>
#include <limits>

double density_slope(const GradientConditions& conditions, double radius)
{
   const double density = equilibrium_density(conditions, radius);
   if (!std::isfinite(density))
      return std::numeric_limits<double>::quiet_NaN();
   // The slope is 2 × gradient constant × radius × (density − buffer density), and a non-finite
   // density gives NaN.
   return 2.0 * gradient_constant(conditions) * radius * (density - conditions.buffer_density);
}

double density_standard_error(const GradientConditions& conditions, double radius,
                              double radius_error)
{
   // A negative or non-finite radius error yields NaN; the slope's absolute value keeps the result
   // non-negative.
   if (!std::isfinite(radius_error) || radius_error < 0.0)
      return std::numeric_limits<double>::quiet_NaN();
   return std::fabs(density_slope(conditions, radius)) * radius_error;
}
