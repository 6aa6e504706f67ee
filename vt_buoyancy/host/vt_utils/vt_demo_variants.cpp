// Variants of the synthetic runs; see vt_demo_variants.h.
//
// Density gradient (the analysis's model): with K = M(1 − v̄ρ_b)ω²/(2RT) of the
// gradient material, ρ(r) = ρ_b + C exp(K(r² − m²)), C = (ρ_0 − ρ_b) K (b² − m²) /
// (exp(K(b² − m²)) − 1); so a density ρ lies at r² = m² + ln((ρ − ρ_b)/C)/K. A single
// species of molecular weight M forms there a Gaussian band of variance
// σ² = R T ρ / (M ω² r dρ/dr) with dρ/dr = 2 K r (ρ − ρ_b).
#include "vt_demo_variants.h"

#include <cmath>

#include "vt_demo_run.h"

namespace
{
constexpr double kGasConstant = 8.314472e7;  // erg/(mol·K)
constexpr double kPi = 3.141592653589793;
constexpr double kIntensityFull = 1000.0;    // intensity without absorbance
constexpr double kFringeOffset = 2.5;       // fringes, first scan of a cell
constexpr double kFringeOffsetStep = 0.37;  // fringes added by each further scan
constexpr double kCheckSeconds = 600.0;      // time of the check scan, s
constexpr double kCheckCellOffset = 60.0;    // s between the cells' check scans
constexpr double kCheckLevel = 0.35;         // absorbance of the even solution over the baseline
constexpr double kCheckSpike = 0.8;          // meniscus spike height
constexpr double kCheckSpikeWidth = 0.002;   // its σ, cm
}  // namespace

bool demoBandPlace(double density, double molecular_weight, double rpm, double temperature,
                   double meniscus, double bottom, double& centre, double& sigma)
{
  const double omega = rpm * kPi / 30.0;
  const double kelvin = temperature + 273.15;
  const double k = kDemoGradientMW * (1.0 - kDemoBufferDensity * kDemoGradientVbar) * omega * omega
                   / (2.0 * kGasConstant * kelvin);
  const double span = bottom * bottom - meniscus * meniscus;
  const double c = (kDemoLoadingDensity - kDemoBufferDensity) * k * span / (std::exp(k * span) - 1.0);
  const double excess = density - kDemoBufferDensity;
  if (!(k > 0.0) || !(excess > 0.0) || !(c > 0.0))
    return false;
  const double r2 = meniscus * meniscus + std::log(excess / c) / k;
  if (!(r2 > meniscus * meniscus && r2 < bottom * bottom))
    return false;
  centre = std::sqrt(r2);
  const double slope = 2.0 * k * centre * excess;
  sigma = std::sqrt(kGasConstant * kelvin * density / (molecular_weight * omega * omega * centre * slope));
  return true;
}

QVector<VT_DemoBandShape> demoBandShapes(const VT_DemoRunOptions& options,
                                         const QVector<double>& radii,
                                         const QVector<double>& widths,
                                         const QVector<double>& heights, double rpm,
                                         double temperature, double meniscus, double bottom)
{
  QVector<VT_DemoBandShape> shapes;
  // Narrower at higher speed, with the same area: height × σ stays σ40 × amplitude.
  const double speed_factor = 40000.0 / rpm;
  for (int k = 0; k < radii.size(); ++k)
    shapes << VT_DemoBandShape{radii[k], widths[k] * speed_factor, heights[k] / speed_factor};
  for (const VT_DemoDensityBand& band : options.density_bands) {
    VT_DemoBandShape shape;
    double centre_40 = 0.0;
    double sigma_40 = 0.0;
    if (!demoBandPlace(band.density, band.molecular_weight, rpm, temperature, meniscus, bottom,
                       shape.centre, shape.sigma)
        || !demoBandPlace(band.density, band.molecular_weight, 40000.0, temperature, meniscus,
                          bottom, centre_40, sigma_40))
      continue;
    shape.height = band.amplitude * sigma_40 / shape.sigma;
    shapes << shape;
  }
  return shapes;
}

double demoMeniscus(const VT_DemoRunOptions& options, int triple)
{
  return (triple == 0 ? options.meniscus_first : options.meniscus_other) + options.meniscus_offset;
}

void demoToFringes(QVector<double>& readings, int scan)
{
  const double offset = kFringeOffset + kFringeOffsetStep * scan;
  for (double& value : readings)
    value += offset;
}

void demoToIntensity(QVector<double>& readings)
{
  for (double& value : readings)
    value = kIntensityFull * std::pow(10.0, -value);
}

void demoAddCheckScan(const VT_DemoRunOptions& options, double meniscus, double stretch_c0,
                      double stretch_c1, int triple, const std::function<double()>& normal,
                      VT_DataIO::RawData& data)
{
  if (!(options.check_scan_rpm > 0.0))
    return;
  VT_DataIO::Scan scan;
  scan.rpm = options.check_scan_rpm;
  scan.seconds = kCheckSeconds + kCheckCellOffset * triple;
  scan.temperature = options.start_temperature;
  const double meniscus_at_speed = meniscus + stretch_c0 * scan.rpm + stretch_c1 * scan.rpm * scan.rpm;
  const bool with_air = options.air_before_meniscus > 0.0;
  for (double r : data.xvalues) {
    double value = 0.0;
    if (!with_air || r >= meniscus_at_speed)
      value = options.baseline + kCheckLevel;
    if (with_air) {
      const double d = r - meniscus_at_speed;
      value += kCheckSpike * std::exp(-d * d / (2.0 * kCheckSpikeWidth * kCheckSpikeWidth));
    }
    scan.readings << value + options.noise * normal();
  }
  if (options.data_type == QLatin1String("RI"))
    demoToIntensity(scan.readings);
  data.scanData.prepend(scan);
}

QString demoVariantProblem(const VT_DemoRunOptions& options)
{
  if (!(std::fabs(options.meniscus_offset) <= 0.2))
    return QStringLiteral("the meniscus offset must be -0.2 … 0.2 cm");
  if (options.check_scan_rpm != 0.0 && !(options.check_scan_rpm >= 1000.0 && options.check_scan_rpm <= 100000.0))
    return QStringLiteral("check scan speed %1 rpm is outside 1000 … 100000").arg(options.check_scan_rpm);
  for (const VT_DemoDensityBand& band : options.density_bands)
    if (!(band.density > kDemoBufferDensity && band.density < 3.0) || !(band.molecular_weight > 0.0)
        || !(band.amplitude >= 0.0 && band.amplitude < 1e6))
      return QStringLiteral("density band %1 g/ml needs a density between the buffer's and 3 g/ml, "
                            "a positive molecular weight and a height of 0 or more")
          .arg(band.density);
  if (options.intensity_reference && options.data_type != QLatin1String("RI"))
    return QStringLiteral("a reference intensity needs an intensity run (--type RI)");
  return QString();
}

VT_DataIO::RawData demoReferenceTriple(const VT_DemoRunOptions& options,
                                       const VT_DataIO::RawData& sample,
                                       const std::function<double()>& normal)
{
  VT_DataIO::RawData reference = sample;
  reference.channel = kDemoReferenceChannel;
  reference.description = sample.description + QStringLiteral(", reference (solvent)");
  reference.source.clear();
  for (VT_DataIO::Scan& scan : reference.scanData)
    for (double& value : scan.readings)
      value = kIntensityFull * std::pow(10.0, -options.noise * normal());
  return reference;
}
