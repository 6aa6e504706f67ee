// Locating the meniscus spike in scans; see meniscus.h.
#include "meniscus.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
// The spike falls to half its height within this distance of its top, cm.
constexpr double kSpikeHalfWidth = 0.008;

// Median of `values` (which it reorders); 0 when empty.
double median(QVector<double> values)
{
   if (values.isEmpty())
      return 0.0;
   const int middle = values.size() / 2;
   std::nth_element(values.begin(), values.begin() + middle, values.end());
   return values[middle];
}

// Reading noise from successive differences (which a smooth baseline and broad bands
// hardly change), robust against the spike: median |Δ| / (√2 · 0.6745).
double difference_noise(const QVector<double>& readings, int first, int last)
{
   QVector<double> differences;
   for (int i = std::max(first, 1); i <= last && i < readings.size(); ++i)
      if (std::isfinite(readings[i]) && std::isfinite(readings[i - 1]))
         differences << std::fabs(readings[i] - readings[i - 1]);
   return median(differences) / (std::sqrt(2.0) * 0.6745);
}
}  // namespace

bool locate_meniscus_in_scan(const QVector<double>& radii, const QVector<double>& readings,
                             double expected, double& radius)
{
   const int n = std::min(radii.size(), readings.size());
   int top = -1;
   for (int i = 0; i < n; ++i)
      if (std::fabs(radii[i] - expected) <= kMeniscusSearch && std::isfinite(readings[i])
          && (top < 0 || readings[i] > readings[top]))
         top = i;
   if (top < 2 || top > n - 3)
      return false;

   // Levels on both sides, 0.01 … 0.04 cm away from the top: air (or the column's
   // start) inside, the solution outside.
   QVector<double> inside;
   QVector<double> outside;
   for (int i = 0; i < n; ++i)
   {
      const double distance = radii[i] - radii[top];
      if (!std::isfinite(readings[i]))
         continue;
      if (distance <= -0.01 && distance >= -0.04)
         inside << readings[i];
      else if (distance >= 0.01 && distance <= 0.04)
         outside << readings[i];
   }
   if (inside.size() < 3 || outside.size() < 3)
      return false;
   const double noise = difference_noise(readings, 0, n - 1);
   const double clearance = kMeniscusClearance * std::max(noise, 1e-9);
   const double base = std::max(median(inside), median(outside));
   if (readings[top] - base < clearance)
      return false;
   // A spike, not a band: within kSpikeHalfWidth on each side it falls below half its
   // height (a band of matter is several times broader).
   const double half = base + 0.5 * (readings[top] - base);
   bool falls_inside = false;
   bool falls_outside = false;
   for (int i = 0; i < n; ++i)
   {
      const double distance = radii[i] - radii[top];
      if (std::fabs(distance) > kSpikeHalfWidth || !(readings[i] < half))
         continue;
      falls_inside = falls_inside || distance < 0.0;
      falls_outside = falls_outside || distance > 0.0;
   }
   if (!falls_inside || !falls_outside)
      return false;

   // Vertex of the parabola through the top and its two neighbours.
   const double y0 = readings[top - 1];
   const double y1 = readings[top];
   const double y2 = readings[top + 1];
   const double curvature = y0 - 2.0 * y1 + y2;
   const double shift = curvature < 0.0 ? 0.5 * (y0 - y2) / curvature : 0.0;
   const double spacing = 0.5 * (radii[top + 1] - radii[top - 1]);
   radius = radii[top] + std::clamp(shift, -0.5, 0.5) * spacing;
   return true;
}

MeniscusEstimate locate_meniscus(const VT_DataIO::RawData& data, const QVector<int>& scans,
                                 double expected)
{
   MeniscusEstimate estimate;
   QVector<double> found;
   for (int index : scans)
   {
      if (index < 0 || index >= data.scanCount())
         continue;
      double radius = 0.0;
      if (locate_meniscus_in_scan(data.xvalues, data.scanData[index].readings, expected, radius))
         found << radius;
   }
   if (found.isEmpty())
   {
      estimate.problem = QCoreApplication::translate(
                               "VT_Buoyancy", "no clear meniscus within %1 cm of %2 cm in the scans")
                               .arg(kMeniscusSearch)
                               .arg(expected, 0, 'g', 6);
      return estimate;
   }
   double sum = 0.0;
   for (double r : found)
      sum += r;
   const double mean = sum / found.size();
   double squares = 0.0;
   for (double r : found)
      squares += (r - mean) * (r - mean);
   const double scatter_variance =
         found.size() > 1 ? squares / (found.size() - 1) / found.size() : 0.0;
   // The readings' spacing near the meniscus.
   double spacing = 0.0;
   for (int i = 1; i < data.xvalues.size(); ++i)
      if (std::fabs(data.xvalues[i] - mean) <= kMeniscusSearch)
      {
         spacing = data.xvalues[i] - data.xvalues[i - 1];
         break;
      }
   const double grid_variance = spacing * spacing / 12.0;
   estimate.found = true;
   estimate.radius = mean;
   estimate.error = std::sqrt(scatter_variance + grid_variance);
   estimate.scans = found.size();
   return estimate;
}
