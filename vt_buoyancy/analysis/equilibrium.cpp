// The equilibrium test of a speed step; see equilibrium.h.
#include "equilibrium.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// |a − b| in standard errors of the difference; infinite when no error is known.
double shift_in_errors(double a, double a_error, double b, double b_error)
{
   // This is the standard error of the difference of two independent values.
   const double error = std::sqrt(a_error * a_error + b_error * b_error);
   // Without a usable error, identical values count as no shift and any difference as infinite,
   // which fails the test.
   if (!(error > 0.0) || !std::isfinite(error))
      return a == b ? 0.0 : std::numeric_limits<double>::infinity();
   return std::fabs(a - b) / error;
}
}  // namespace

EquilibriumTest compare_bands(const QVector<PeakEstimate>& earlier,
                              const QVector<PeakEstimate>& later)
{
   EquilibriumTest test;
   // With an empty list, tested and reached both stay false.
   if (earlier.isEmpty() || later.isEmpty())
   {
      test.finding = QCoreApplication::translate(
            "VT_Buoyancy", "not tested: no bands to compare between the step's scans");
      return test;
   }
   test.tested = true;
   // A different band count fails with largest_shift left at 0.
   if (earlier.size() != later.size())
   {
      test.finding = QCoreApplication::translate(
                           "VT_Buoyancy", "NOT reached: %1 band(s) in an earlier scan, %2 in the last")
                           .arg(earlier.size())
                           .arg(later.size());
      return test;
   }
   for (const PeakEstimate& band : later)
   {
      // Linear search for the earlier band with the nearest centre; on a tie the first one found
      // is kept. Two later bands can pair with the same earlier band.
      const PeakEstimate* nearest = &earlier.first();
      for (const PeakEstimate& other : earlier)
         if (std::fabs(other.centre - band.centre) < std::fabs(nearest->centre - band.centre))
            nearest = &other;
      // Centre and width shifts both feed one running maximum over all bands.
      test.largest_shift = std::max(
            {test.largest_shift,
             shift_in_errors(band.centre, band.centre_error, nearest->centre, nearest->centre_error),
             shift_in_errors(band.width, band.width_error, nearest->width, nearest->width_error)});
   }
   // The limit is strict: a shift of 3.9 passes, 4.0 does not, and an infinite shift always fails.
   test.reached = test.largest_shift < kEquilibriumLimit;
   test.finding = (test.reached ? QCoreApplication::translate(
                                        "VT_Buoyancy",
                                        "reached: band centres and widths of an earlier and the "
                                        "last scan agree (largest difference %1 standard errors)")
                                : QCoreApplication::translate(
                                        "VT_Buoyancy",
                                        "NOT reached: band centres or widths still change between "
                                        "the step's scans (by up to %1 standard errors)"))
                        .arg(test.largest_shift, 0, 'g', 3);
   return test;
}
