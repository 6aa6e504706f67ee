// Synthetic buoyant density equilibrium run.
//
// Reading of triple t at radius r in a scan at speed ω (rpm):
//   A(r) = baseline + slope·(r − m) + Σ_k a_k·(σ40/σ)·exp(−(r − r_k)² / (2σ²)) + noise
// with σ = σ40 · 40000/ω: a band narrows as the speed rises while its area (the banded
// material) stays the same. Temperatures drift linearly over the run. With readings
// before the meniscus, the air reads 0 + noise, and the meniscus m_ω = m + stretch(ω)
// shows as a narrow spike.
#include "vt_demo_run.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "vt_dataIO.h"
#include "vt_run_description.h"
#include "vt_local_path.h"
#include "vt_simulation_parameters.h"

namespace
{
constexpr double kBaselineSlope = 0.05;        // absorbance per cm, gradient material
constexpr double kFirstScanSeconds = 72000.0;  // time to reach equilibrium at a speed, s
constexpr double kScanInterval = 1800.0;       // s between scans at one speed
constexpr double kCellScanOffset = 60.0;       // s between the cells of one rotor pass
constexpr double kTemperatureJitter = 0.005;   // °C, sensor noise
constexpr int kMaxPoints = 100000;
constexpr double kMeniscusSpike = 0.8;         // height of the meniscus spike
constexpr double kMeniscusSpikeWidth = 0.002;  // its Gaussian sigma, cm
constexpr double kColumnStart = 0.02;          // cm beyond the meniscus without air readings
constexpr double kColumnEnd = 0.03;            // cm before the bottom

// Small portable generator (splitmix64) so that a seed gives the same run everywhere.
class Random
{
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next()
  {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }   // [0, 1)
  // Standard normal deviate, Box–Muller.
  double normal()
  {
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

private:
  std::uint64_t state_;
};

QString checkOptions(const VT_DemoRunOptions& o)
{
  if (o.run_id.isEmpty() || o.run_id.contains(QLatin1Char('/')) || o.run_id.contains(QLatin1Char('\\'))
      || o.run_id == QLatin1String(".") || o.run_id == QLatin1String(".."))
    return QStringLiteral("run id \"%1\" cannot be used as a folder name").arg(o.run_id);
  if (o.triples < 1 || o.triples > 99)
    return QStringLiteral("the number of triples must be 1 … 99");
  if (o.speeds.isEmpty())
    return QStringLiteral("at least one speed is needed");
  for (double speed : o.speeds)
    if (!(speed >= 1000.0 && speed <= 100000.0))
      return QStringLiteral("speed %1 rpm is outside 1000 … 100000").arg(speed);
  if (o.scans_per_speed < 1 || o.scans_per_speed > 1000)
    return QStringLiteral("scans per speed must be 1 … 1000");
  const double lowest_meniscus = std::min(o.meniscus_first, o.meniscus_other);
  const double highest_meniscus = std::max(o.meniscus_first, o.meniscus_other);
  if (!(lowest_meniscus > 0.0 && o.bottom_at_rest > highest_meniscus + 0.1))
    return QStringLiteral("the bottom must lie at least 0.1 cm beyond the meniscus");
  if (!(o.radial_step > 0.0) || (o.bottom_at_rest - lowest_meniscus) / o.radial_step > kMaxPoints)
    return QStringLiteral("the radial step must be positive and give at most %1 readings").arg(kMaxPoints);
  for (const QVector<double>* bands : {&o.first_bands, &o.other_bands})
    for (double band : *bands)
      if (!(band > highest_meniscus && band < o.bottom_at_rest))
        return QStringLiteral("band at %1 cm lies outside the solution column").arg(band);
  for (const VT_DemoBand& band : o.bands) {
    if (!(band.radius > highest_meniscus && band.radius < o.bottom_at_rest))
      return QStringLiteral("band at %1 cm lies outside the solution column").arg(band.radius);
    if (!(band.width > 0.0 && band.width < 1.0) || !(band.amplitude >= 0.0 && band.amplitude < 1e6))
      return QStringLiteral("band at %1 cm needs a width between 0 and 1 cm and an amplitude of 0 or more")
          .arg(band.radius);
  }
  const QString variant_problem = demoVariantProblem(o);
  if (!variant_problem.isEmpty())
    return variant_problem;
  if (!(o.air_before_meniscus >= 0.0 && o.air_before_meniscus <= 1.0))
    return QStringLiteral("the air before the meniscus must be 0 … 1 cm");
  if (o.radial_points != 0 && (o.radial_points < 2 || o.radial_points > kMaxPoints))
    return QStringLiteral("the number of radii must be 2 … %1").arg(kMaxPoints);
  if (!(o.noise >= 0.0) || !(o.band_width_at_40k > 0.0) || !std::isfinite(o.temperature_drift)
      || !std::isfinite(o.start_temperature) || !std::isfinite(o.baseline))
    return QStringLiteral("noise must be 0 or more, the band width positive, temperatures finite");
  const QByteArray code = o.data_type.toLatin1();
  auto code_char = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  if (code.size() != 2 || !code_char(code[0]) || !code_char(code[1]))
    return QStringLiteral("data type code must be two capital letters or digits");
  return QString();
}
}  // namespace

double demoScanSeconds(int step, int scan, int scans_per_speed, int triple)
{
  // Each speed step starts once the previous one has ended and the new speed has had its
  // time to reach equilibrium, so the times rise through the whole run however many
  // scans a step holds.
  const double step_length = kScanInterval * (scans_per_speed - 1);
  return kFirstScanSeconds * (step + 1) + step_length * step + kScanInterval * scan
         + kCellScanOffset * triple;
}

bool makeDemoRun(const VT_DemoRunOptions& o, const QString& parent_directory,
                 QString& run_directory, QString& error)
{
  error = checkOptions(o);
  if (!error.isEmpty())
    return false;
  const QString target = pathIn(parent_directory, o.run_id);

  // Regenerating a run overwrites its own files; anything else in the folder (another
  // run's data, files of a different layout) is left alone and stops the generator.
  QStringList own_files{runDescriptionFileName(o.run_id, o.data_type)};
  for (int t = 0; t < o.triples; ++t) {
    VT_DataIO::RawData triple;
    triple.type[0] = o.data_type.at(0).toLatin1();
    triple.type[1] = o.data_type.at(1).toLatin1();
    triple.cell = t + 1;
    triple.wavelength = o.wavelength;
    own_files << VT_DataIO::aucFileName(o.run_id, triple);
    if (o.intensity_reference) {
      triple.channel = kDemoReferenceChannel;
      own_files << VT_DataIO::aucFileName(o.run_id, triple);
    }
  }
  QStringList foreign = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& name : own_files)
    foreign.removeAll(name);
  if (!foreign.isEmpty()) {
    error = target + QStringLiteral(": already holds other files (%1); choose another run id or folder")
                         .arg(foreign.join(QStringLiteral(", ")));
    return false;
  }
  if (!QDir().mkpath(target)) {
    error = target + QStringLiteral(": cannot be created");
    return false;
  }

  Random random(static_cast<std::uint64_t>(o.seed) * 0x2545F4914F6CDD1Dull + 17u);
  const int total_scans = o.speeds.size() * o.scans_per_speed;
  VT_RunDescription description;
  description.run_id = o.run_id;
  description.experiment_type = o.experiment_type;
  description.label = QStringLiteral("Synthetic buoyant density equilibrium run, seed %1").arg(o.seed);
  description.rotor = QStringLiteral("8-hole titanium");
  description.has_stretch = true;
  description.stretch_c0 = VT_SimulationParameters::kDefaultStretchC0;
  description.stretch_c1 = VT_SimulationParameters::kDefaultStretchC1;

  for (int t = 0; t < o.triples; ++t) {
    VT_DataIO::RawData data;
    const QByteArray code = o.data_type.toLatin1();
    data.type[0] = code[0];
    data.type[1] = code[1];
    data.cell = t + 1;
    data.channel = 'A';
    data.wavelength = o.wavelength;
    data.description = QStringLiteral("Buoyant density equilibrium, cell %1").arg(data.cell);
    const double meniscus = demoMeniscus(o, t);
    const bool with_air = o.air_before_meniscus > 0.0;
    // Readings cover the solution column clear of the meniscus and bottom edges, or
    // start in the air before the meniscus.
    const double first_radius = with_air ? meniscus - o.air_before_meniscus : meniscus + kColumnStart;
    const double last_radius = o.bottom_at_rest - kColumnEnd;
    if (o.radial_points > 0) {
      const double step = (last_radius - first_radius) / (o.radial_points - 1);
      for (int j = 0; j < o.radial_points; ++j)
        data.xvalues << std::round((first_radius + step * j) * 1e5) / 1e5;
    } else {
      for (double r = first_radius; r <= last_radius + 1e-9; r += o.radial_step)
        data.xvalues << std::round(r * 1e5) / 1e5;
    }

    QVector<double> bands = t == 0 ? o.first_bands : o.other_bands;
    QVector<double> amplitudes;
    QVector<double> widths;
    if (o.bands.isEmpty() && !o.density_bands.isEmpty()) {
      bands.clear();   // only the bands placed by the gradient
    } else if (o.bands.isEmpty()) {
      for (int k = 0; k < bands.size(); ++k) {
        amplitudes << 0.35 + 0.45 * random.uniform();
        widths << o.band_width_at_40k;
      }
    } else {
      bands.clear();
      for (const VT_DemoBand& band : o.bands) {
        bands << band.radius;
        amplitudes << band.amplitude;
        widths << band.width;
      }
    }

    for (int s = 0; s < total_scans; ++s) {
      const int step = s / o.scans_per_speed;
      VT_DataIO::Scan scan;
      scan.rpm = o.speeds[step];
      scan.seconds = demoScanSeconds(step, s % o.scans_per_speed, o.scans_per_speed, t);
      const double progress = total_scans > 1 ? double(s) / (total_scans - 1) : 0.0;
      scan.temperature = o.start_temperature + o.temperature_drift * progress
                         + kTemperatureJitter * random.normal();
      const double stretch = description.stretch_c0 * scan.rpm + description.stretch_c1 * scan.rpm * scan.rpm;
      const double meniscus_at_speed = meniscus + stretch;
      const QVector<VT_DemoBandShape> shapes = demoBandShapes(
          o, bands, widths, amplitudes, scan.rpm, scan.temperature, meniscus_at_speed, o.bottom_at_rest + stretch);
      scan.readings.reserve(data.xvalues.size());
      for (double r : data.xvalues) {
        double value = 0.0;
        if (!with_air || r >= meniscus_at_speed) {
          value = o.baseline + kBaselineSlope * (r - meniscus);
          for (const VT_DemoBandShape& band : shapes) {
            const double d = r - band.centre;
            value += band.height * std::exp(-d * d / (2.0 * band.sigma * band.sigma));
          }
        }
        if (with_air) {
          const double d = r - meniscus_at_speed;
          value += kMeniscusSpike * std::exp(-d * d / (2.0 * kMeniscusSpikeWidth * kMeniscusSpikeWidth));
        }
        scan.readings << value + o.noise * random.normal();
      }
      if (o.data_type == QLatin1String("RI"))
        demoToIntensity(scan.readings);
      else if (o.data_type == QLatin1String("IP"))
        demoToFringes(scan.readings, s);
      data.scanData << scan;
    }
    demoAddCheckScan(o, meniscus, description.stretch_c0, description.stretch_c1, t,
                     [&random]() { return random.normal(); }, data);
    if (!VT_DataIO::writeRawData(pathIn(target, VT_DataIO::aucFileName(o.run_id, data)),
                                 data, error))
      return false;
    VT_CellFacts facts;
    if (o.intensity_reference) {
      const VT_DataIO::RawData reference =
          demoReferenceTriple(o, data, [&random]() { return random.normal(); });
      if (!VT_DataIO::writeRawData(pathIn(target, VT_DataIO::aucFileName(o.run_id, reference)),
                                   reference, error))
        return false;
      facts.intensity_reference = kDemoReferenceChannel;
    }
    facts.centerpiece = QStringLiteral("12 mm double sector");
    facts.bottom_at_rest = o.bottom_at_rest;
    description.cells.insert(data.cell, facts);
  }
  if (!writeRunDescription(pathIn(target, runDescriptionFileName(o.run_id, o.data_type)),
                           description, error))
    return false;
  run_directory = target;
  return true;
}
