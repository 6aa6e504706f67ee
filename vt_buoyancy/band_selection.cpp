// Selection and merging of fitted bands.
#include "band_selection.h"

#include <algorithm>
#include <cmath>

// A band counts only with a positive width no larger than widest_band and a centre strictly
// between meniscus and bottom, so a zero-width band or one centred on either edge is dropped.
bool is_narrow_and_inside(const FittedBand& band, const BandCriteria& criteria)
{
   return band.width > 0.0 && band.width <= criteria.widest_band
          && band.centre > criteria.meniscus && band.centre < criteria.bottom;
}

// A band must clear all three bars; for example, with significance 3 and residual_rms 0.01 its
// amplitude must reach 0.03, and with smallest_share 0.1 also a tenth of the highest amplitude.
bool is_significant(const FittedBand& band, const BandCriteria& criteria,
                    double highest_amplitude)
{
   return band.amplitude > 0.0
          && band.amplitude >= criteria.significance * criteria.residual_rms
          && band.amplitude >= criteria.smallest_share * highest_amplitude;
}

QVector<FittedBand> merge_close_bands(QVector<FittedBand> bands)
{
   // Sorting by centre makes neighbours consecutive, so each group only ever takes in the band
   // next to it.
   std::sort(bands.begin(), bands.end(),
             [](const FittedBand& a, const FittedBand& b) { return a.centre < b.centre; });
   QVector<FittedBand> merged;
   // Running sums of the group being merged, weights = band areas (∝ amplitude × σ).
   double weight = 0.0;
   double weighted_centre = 0.0;
   double weighted_square = 0.0;  // Σ weight (σ² + c²)
   auto close_group = [&]() {
      if (weight <= 0.0)
         return;
      FittedBand band;
      band.centre = weighted_centre / weight;
      // σ² = Σ w (σᵢ² + cᵢ²) / Σ w − c̄², the second moment of the summed profile
      band.width = std::sqrt(std::max(weighted_square / weight - band.centre * band.centre, 0.0));
      // Amplitude is the group's area divided by its width, so the merged band keeps the summed
      // area that weighted it.
      band.amplitude = band.width > 0.0 ? weight / band.width : 0.0;
      merged << band;
      weight = weighted_centre = weighted_square = 0.0;
   };
   for (const FittedBand& band : bands)
   {
      // A negative amplitude counts as zero area, and such bands add nothing.
      const double area = std::max(band.amplitude, 0.0) * band.width;
      if (area <= 0.0)
         continue;
      if (weight > 0.0)
      {
         const double centre = weighted_centre / weight;
         const double width =
               std::sqrt(std::max(weighted_square / weight - centre * centre, 0.0));
         // For example, a group centred at 6.50 with width 0.02 and a band at 6.53 with width 0.01
         // are 0.03 apart, more than 0.02, so the group closes and a new one starts. Two bands of
         // equal area at 6.50 and 6.52, both 0.02 wide, stay together and give centre 6.51 and
         // width sqrt(0.0005), about 0.0224.
         if (std::fabs(band.centre - centre) > std::max(width, band.width))
            close_group();
      }
      weight += area;
      weighted_centre += area * band.centre;
      weighted_square += area * (band.width * band.width + band.centre * band.centre);
   }
   close_group();
   return merged;
}

QVector<FittedBand> select_bands(const QVector<FittedBand>& fitted, const BandCriteria& criteria)
{
   QVector<FittedBand> candidates;
   for (const FittedBand& band : fitted)
      if (is_narrow_and_inside(band, criteria))
         candidates << band;
   // Merging can widen a band past widest_band, so the same test is applied again below.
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
