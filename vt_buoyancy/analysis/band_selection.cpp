// Selection and merging of fitted bands.
#include "band_selection.h"

#include <algorithm>
#include <cmath>

bool is_narrow_and_inside(const FittedBand& band, const BandCriteria& criteria)
{
   return band.width > 0.0 && band.width <= criteria.widest_band
          && band.centre > criteria.meniscus && band.centre < criteria.bottom;
}

bool is_significant(const FittedBand& band, const BandCriteria& criteria,
                    double highest_amplitude)
{
   return band.amplitude > 0.0
          && band.amplitude >= criteria.significance * criteria.residual_rms
          && band.amplitude >= criteria.smallest_share * highest_amplitude;
}

namespace {
// Points at which the summed profile is looked at between two centres.
constexpr int kProfileSteps = 40;
// Two bands are merged at most this many band widths apart (two equal Gaussians sum to
// a single peak up to two widths).
constexpr double kMergeWidths = 2.0;
// A dip below this share of the lower of two peaks separates them.
constexpr double kDipShare = 0.98;

double profile(const QVector<FittedBand>& bands, double radius)
{
   double sum = 0.0;
   for (const FittedBand& band : bands)
   {
      const double d = radius - band.centre;
      sum += band.amplitude * std::exp(-d * d / (2.0 * band.width * band.width));
   }
   return sum;
}

// The summed profile of `bands` has no dip between radii `from` and `to`: it shows one
// peak there, not two.
bool single_peak_between(const QVector<FittedBand>& bands, double from, double to)
{
   const double ends = std::min(profile(bands, from), profile(bands, to));
   for (int i = 1; i < kProfileSteps; ++i)
      if (profile(bands, from + (to - from) * i / kProfileSteps) < kDipShare * ends)
         return false;
   return true;
}
}  // namespace

QVector<FittedBand> merge_close_bands(QVector<FittedBand> bands)
{
   std::sort(bands.begin(), bands.end(),
             [](const FittedBand& a, const FittedBand& b) { return a.centre < b.centre; });
   QVector<FittedBand> merged;
   QVector<FittedBand> group;  // bands being merged, with positive area
   // Weights are band areas (∝ amplitude × σ).
   auto merge = [](const QVector<FittedBand>& members) {
      double weight = 0.0, weighted_centre = 0.0, weighted_square = 0.0;
      for (const FittedBand& band : members)
      {
         const double area = band.amplitude * band.width;
         weight += area;
         weighted_centre += area * band.centre;
         weighted_square += area * (band.width * band.width + band.centre * band.centre);
      }
      FittedBand result;
      result.centre = weighted_centre / weight;
      // σ² = Σ w (σᵢ² + cᵢ²) / Σ w − c̄², the second moment of the summed profile
      result.width = std::sqrt(
            std::max(weighted_square / weight - result.centre * result.centre, 0.0));
      // height of the summed profile at the merged centre
      for (const FittedBand& band : members)
      {
         const double d = result.centre - band.centre;
         result.amplitude += band.amplitude * std::exp(-d * d / (2.0 * band.width * band.width));
      }
      return result;
   };
   for (const FittedBand& band : bands)
   {
      if (!(band.amplitude > 0.0 && band.width > 0.0))
         continue;
      if (!group.isEmpty())
      {
         const FittedBand current = merge(group);
         // Close, and the two show as one peak: a band the fit split in two joins, and
         // so does a broad pedestal under a band, but a pedestal does not swallow the
         // next band.
         QVector<FittedBand> joined = group;
         joined << band;
         const bool close = std::fabs(band.centre - current.centre)
                            <= kMergeWidths * std::max(current.width, band.width);
         if (!close || !single_peak_between(joined, current.centre, band.centre))
         {
            merged << current;
            group.clear();
         }
      }
      group << band;
   }
   if (!group.isEmpty())
      merged << merge(group);
   return merged;
}

QVector<FittedBand> select_bands(const QVector<FittedBand>& fitted, const BandCriteria& criteria)
{
   QVector<FittedBand> candidates;
   for (const FittedBand& band : fitted)
      if (is_narrow_and_inside(band, criteria))
         candidates << band;
   const QVector<FittedBand> merged = merge_close_bands(candidates);
   double highest = 0.0;
   for (const FittedBand& band : merged)
      highest = std::max(highest, band.amplitude);
   QVector<FittedBand> selected;
   for (const FittedBand& band : merged)
      if (is_significant(band, criteria, highest) && is_narrow_and_inside(band, criteria))
         selected << band;
   return selected;
}
