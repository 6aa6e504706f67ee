// Absorbance from intensity scans; see intensity.h.
#include "intensity.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {
// Two radii are the same reading position when they agree to this, cm.
constexpr double kSameRadius = 1e-6;
}  // namespace

bool absorbance_from_intensity(const VT_DataIO::RawData& sample,
                               const VT_DataIO::RawData& reference,
                               VT_DataIO::RawData& absorbance, QString& problem)
{
   // The radius counts must match before the radii can be compared index by index.
   if (sample.xvalues.size() != reference.xvalues.size())
   {
      problem = QCoreApplication::translate(
                      "VT_Buoyancy", "its reference intensity has %1 radii, the sample %2")
                      .arg(reference.xvalues.size())
                      .arg(sample.xvalues.size());
      return false;
   }
   // Positions are compared pairwise within kSameRadius, here 1e-6 cm.
   for (int i = 0; i < sample.xvalues.size(); ++i)
      if (std::fabs(sample.xvalues[i] - reference.xvalues[i]) > kSameRadius)
      {
         problem = QCoreApplication::translate("VT_Buoyancy",
                                               "its reference intensity was read at other radii");
         return false;
      }
   if (sample.scanCount() != reference.scanCount())
   {
      problem = QCoreApplication::translate(
                      "VT_Buoyancy", "its reference intensity has %1 scans, the sample %2")
                      .arg(reference.scanCount())
                      .arg(sample.scanCount());
      return false;
   }
   // The sample is copied whole and its readings are overwritten in place. The type code is set to
   // "RA".
   absorbance = sample;
   absorbance.type[0] = 'R';
   absorbance.type[1] = 'A';
   for (int s = 0; s < sample.scanCount(); ++s)
   {
      const VT_DataIO::Scan& ref = reference.scanData[s];
      // Speeds are compared exactly, scan by scan. The problem text counts scans from 1.
      if (ref.rpm != sample.scanData[s].rpm)
      {
         problem = QCoreApplication::translate(
                         "VT_Buoyancy", "scan %1 of its reference intensity is at another speed")
                         .arg(s + 1);
         return false;
      }
      QVector<double>& readings = absorbance.scanData[s].readings;
      for (int j = 0; j < readings.size(); ++j)
      {
         const double intensity = readings[j];
         // A reference with fewer readings than the scan gives no full intensity, and the reading
         // becomes NaN.
         const double full = j < ref.readings.size() ? ref.readings[j] : 0.0;
         // For example, a reference of 1000 and a reading of 100 give log10(10) = 1. A zero or
         // negative value on either side gives NaN.
         readings[j] = intensity > 0.0 && full > 0.0
                             ? std::log10(full / intensity)
                             : std::numeric_limits<double>::quiet_NaN();
      }
   }
   return true;
}
