// vt_make_demo_run: writes a synthetic buoyant density equilibrium run (run description
// and one data file per triple) into a run directory, for trying out and testing the
// analysis without an instrument.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "vt_demo_run.h"
#include "vt_demo_scans.h"
#include "vt_scan_run.h"
#include "vt_settings.h"

namespace
{
// The list is cleared first, so a failure partway leaves only the values read so far. Empty parts
// are skipped: "40000,,45000" gives two speeds, and an empty text gives an empty list with true.
bool parseList(const QString& text, QVector<double>& values)
{
  values.clear();
  for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    values << item.trimmed().toDouble(&ok);
    if (!ok)
      return false;
  }
  return true;
}

// "radius:width:amplitude", all in cm except the amplitude.
bool parseBand(const QString& text, VT_DemoBand& band)
{
  // For example, "6.5:0.01:0.8" gives radius 6.5, width 0.01 and amplitude 0.8, while "6.5:0.01"
  // is refused because it has only two parts.
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() != 3)
    return false;
  bool ok[3] = {false, false, false};
  band.radius = parts[0].trimmed().toDouble(&ok[0]);
  band.width = parts[1].trimmed().toDouble(&ok[1]);
  band.amplitude = parts[2].trimmed().toDouble(&ok[2]);
  return ok[0] && ok[1] && ok[2];
}
// Options of the run variants for held-out tests (vt_demo_variants.h).
struct VariantOptions
{
  // Defaults to "0", so reading it always has a text to convert, even when the option is not
  // given.
  QCommandLineOption meniscus_offset{"meniscus-offset", "The meniscus in the data lies this far (cm) beyond the one the run implies (6.045 cm in cell 1, 6.01 cm in the others).", "cm", "0"};
  QCommandLineOption check_scan{"check-scan", "One scan at this speed (rpm) before the run in every cell.", "rpm"};
  QCommandLineOption intensity_reference{"intensity-reference", "Intensity runs (--type RI): channel B of every cell holds the reference (solvent) intensity, named in the run description."};
  QCommandLineOption density_band{"density-band", "A band in every triple placed by the density gradient: buoyant density (g/ml), molecular weight (g/mol) and height at 40000 rpm, as RHO:M:A. Repeat for more bands.", "RHO:M:A"};
};

// Returns copies of the options, which still work because the parser matches an option by its
// names when its value is asked for.
VariantOptions addVariantOptions(QCommandLineParser& parser)
{
  VariantOptions variants;
  parser.addOptions({variants.meniscus_offset, variants.check_scan, variants.density_band,
                     variants.intensity_reference});
  return variants;
}

// Checks every variant option instead of stopping at the first bad one, so one run of the tool
// reports all errors; ok records whether any failed.
bool readVariantOptions(const QCommandLineParser& parser, const VariantOptions& variants,
                        VT_DemoRunOptions& options, QTextStream& err)
{
  bool ok = true;
  bool converted = false;
  options.intensity_reference = parser.isSet(variants.intensity_reference);
  options.meniscus_offset = parser.value(variants.meniscus_offset).toDouble(&converted);
  if (!converted) {
    err << "vt_make_demo_run: --meniscus-offset needs a number\n";
    ok = false;
  }
  if (parser.isSet(variants.check_scan)) {
    // Read only when given, because the option has no default; otherwise the check-scan speed in
    // options keeps its own default.
    options.check_scan_rpm = parser.value(variants.check_scan).toDouble(&converted);
    if (!converted) {
      err << "vt_make_demo_run: --check-scan needs a speed in rpm\n";
      ok = false;
    }
  }
  for (const QString& text : parser.values(variants.density_band)) {
    QVector<double> parts;
    // Colons become commas so that parseList can be reused. Because empty parts are skipped,
    // "1.7::0.5" gives two numbers and is refused by the size check, just like "1.7:50000".
    if (!parseList(QString(text).replace(QLatin1Char(':'), QLatin1Char(',')), parts) || parts.size() != 3) {
      err << "vt_make_demo_run: --density-band needs density:molecular-weight:height, got " << text << "\n";
      ok = false;
      continue;
    }
    options.density_bands << VT_DemoDensityBand{parts[0], parts[1], parts[2]};
  }
  return ok;
}
}  // namespace

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vt_make_demo_run"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VT_BUOYANCY_VERSION));
  QTextStream err(stderr);
  QTextStream out(stdout);
  // Default-built options, so the help text shows the same defaults that a run without options
  // would use.
  const VT_DemoRunOptions defaults;
  // Ten significant digits keep the defaults in the help text close to their real values while
  // avoiding long decimal tails.
  auto joined = [](const QVector<double>& values) {
    QStringList texts;
    for (double v : values)
      texts << QString::number(v, 'g', 10);
    return texts.join(QLatin1Char(','));
  };

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Writes a synthetic buoyant density equilibrium run: Gaussian bands over a sloping\n"
      "baseline with noise and a small temperature drift, several scans at each speed; the\n"
      "scans start in the air before the meniscus unless --air 0 is given.\n"
      "The run directory <output>/<run id> receives <run id>.<type>.xml and one *.auc file\n"
      "per triple (cells 1, 2, …, channel A). The same seed gives the same run."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption output({"o", "output"}, "Folder that receives the run directory (default: the run directory of the settings).", "folder");
  const QCommandLineOption run_id("run-id", "Run id, also the run directory's name.", "id", defaults.run_id);
  const QCommandLineOption seed("seed", "Seed of the noise and band heights.", "n", QString::number(defaults.seed));
  const QCommandLineOption triples("triples", "Number of triples (cells).", "n", QString::number(defaults.triples));
  const QCommandLineOption speeds("speeds", "Comma-separated rotor speeds, rpm, one speed step each.", "list", joined(defaults.speeds));
  const QCommandLineOption scans("scans-per-speed", "Scans at each speed.", "n", QString::number(defaults.scans_per_speed));
  const QCommandLineOption first_bands("first-bands", "Comma-separated band radii of the first triple, cm.", "list", joined(defaults.first_bands));
  const QCommandLineOption other_bands("other-bands", "Comma-separated band radii of every other triple, cm.", "list", joined(defaults.other_bands));
  const QCommandLineOption noise("noise", "Standard deviation of the reading noise.", "value", QString::number(defaults.noise));
  const QCommandLineOption drift("drift", "Temperature drift over the whole run, °C.", "value", QString::number(defaults.temperature_drift));
  const QCommandLineOption temperature("temperature", "Temperature at the start, °C.", "value", QString::number(defaults.start_temperature));
  const QCommandLineOption wavelength("wavelength", "Wavelength, nm.", "value", QString::number(defaults.wavelength));
  const QCommandLineOption type("type", "Two-character data type code (RA, RI, FI, IP).", "code", defaults.data_type);
  const QCommandLineOption experiment("experiment-type", "Experiment type written into the run description.", "text", defaults.experiment_type);
  const QCommandLineOption settings("settings", "Use this settings file (INI) instead of the user's settings.", "file");
  const QCommandLineOption band("band", "A band in every triple: centre (cm), Gaussian sigma at 40000 rpm (cm) and height, as R:W:A. Repeat for more bands; replaces --first-bands and --other-bands.", "R:W:A");
  const QCommandLineOption air("air", "Readings start this far (cm) before the meniscus, so that the meniscus shows; 0: they start 0.02 cm beyond it.", "cm", QStringLiteral("0.05"));
  const QCommandLineOption radii("radii", "Number of radii of each scan (default: one every 0.002 cm).", "n");
  parser.addOptions({output, run_id, seed, triples, speeds, scans, first_bands, other_bands, noise,
                     drift, temperature, wavelength, type, experiment, settings, band, air, radii});
  // Added after the first group of options; the order of addOptions changes only the order in the
  // help text.
  const QCommandLineOption format("format", "auc: a run directory (default); scans: the instrument's scan files "
                                  "(e.g. 00001.RA1, one per scan) in <output>/<run id>, for vt_import_run --from-scans; "
                                  "without --output they go to the current folder.", "auc|scans", "auc");
  const QCommandLineOption wavelengths("wavelengths", "Comma-separated wavelengths, nm: every cell is scanned at each "
                                       "(replaces --wavelength).", "list");
  parser.addOptions({format, wavelengths});
  const VariantOptions variants = addVariantOptions(parser);
  parser.process(app);
  if (!parser.positionalArguments().isEmpty()) {
    err << "vt_make_demo_run: unexpected argument " << parser.positionalArguments().first() << "\n";
    return 2;
  }
  if (parser.isSet(settings))
    VT_Settings::setSettingsFile(parser.value(settings));

  VT_DemoRunOptions options;
  bool ok = true;
  // Every conversion error is printed and only marked in ok, so all bad options are reported
  // together; names().last() gives the long name, for example "output" for {"o","output"}.
  auto number = [&](const QCommandLineOption& option) {
    bool converted = false;
    const double value = parser.value(option).toDouble(&converted);
    if (!converted) {
      err << "vt_make_demo_run: --" << option.names().last() << " needs a number\n";
      ok = false;
    }
    return value;
  };
  auto list = [&](const QCommandLineOption& option, QVector<double>& values) {
    if (!parseList(parser.value(option), values)) {
      err << "vt_make_demo_run: --" << option.names().last() << " needs comma-separated numbers\n";
      ok = false;
    }
  };
  options.run_id = parser.value(run_id);
  // The seed and counts are read as doubles and then cast, so "3.7" triples becomes 3.
  options.seed = static_cast<unsigned>(number(seed));
  options.triples = static_cast<int>(number(triples));
  options.scans_per_speed = static_cast<int>(number(scans));
  list(speeds, options.speeds);
  list(first_bands, options.first_bands);
  list(other_bands, options.other_bands);
  options.noise = number(noise);
  options.temperature_drift = number(drift);
  options.start_temperature = number(temperature);
  options.wavelength = number(wavelength);
  options.data_type = parser.value(type);
  options.experiment_type = parser.value(experiment);
  for (const QString& text : parser.values(band)) {
    VT_DemoBand demo_band;
    if (!parseBand(text, demo_band)) {
      err << "vt_make_demo_run: --band needs radius:width:amplitude, got " << text << "\n";
      ok = false;
    }
    options.bands << demo_band;
  }
  options.air_before_meniscus = number(air);
  // Left at the default of options unless given, since this option has no default text to convert.
  if (parser.isSet(radii))
    options.radial_points = static_cast<int>(number(radii));
  // readVariantOptions is called first so that its errors are printed even when earlier options
  // have already failed.
  ok = readVariantOptions(parser, variants, options, err) && ok;
  if (!ok)
    return 2;

  QVector<double> wavelength_list;
  // The wavelength list is read after the first ok check, so a bad list sets ok again and is
  // caught by the second check below.
  if (parser.isSet(wavelengths))
    list(wavelengths, wavelength_list);
  const QString format_name = parser.value(format);
  if (format_name != QLatin1String("auc") && format_name != QLatin1String("scans")) {
    err << "vt_make_demo_run: --format is auc or scans\n";
    return 2;
  }
  if (!ok)
    return 2;
  // The scans format, or several wavelengths, go through makeDemoTriples, which builds every
  // triple in memory first; only the plain auc case with one wavelength uses makeDemoRun. For
  // example, "--wavelengths 260,280" with the default format still writes a run directory, through
  // writeDemoRunDirectory.
  if (format_name == QLatin1String("scans") || !wavelength_list.isEmpty()) {
    QVector<VT_DataIO::RawData> all_triples;
    VT_RunDescription description;
    QString error;
    if (!makeDemoTriples(options, wavelength_list, all_triples, description, error)) {
      err << "vt_make_demo_run: " << error << "\n";
      return 1;
    }
    if (format_name == QLatin1String("auc")) {
      QString run_directory;
      if (!writeDemoRunDirectory(all_triples, description,
                                 parser.isSet(output) ? parser.value(output) : VT_Settings::runDirectory(),
                                 run_directory, error)) {
        err << "vt_make_demo_run: " << error << "\n";
        return 1;
      }
      out << run_directory << "\n";
      return 0;
    }
    // Without --output the scan files go to a folder in the current directory rather than the run
    // directory of the settings.
    const QString folder = (parser.isSet(output) ? parser.value(output) : QDir::currentPath()) + QLatin1Char('/') + options.run_id;
    // Hidden entries count as well, so the folder must be empty or not yet exist; a folder that
    // does not exist lists nothing and passes the check.
    if (!QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) {
      err << "vt_make_demo_run: " << folder << ": already holds files; choose another run id or folder\n";
      return 1;
    }
    int files = 0;
    // files receives the number of scan files written, but only the folder is printed.
    if (!writeRunAsScans(all_triples, folder, files, error)) {
      err << "vt_make_demo_run: " << error << "\n";
      return 1;
    }
    out << folder << "\n";
    return 0;
  }

  const QString parent = parser.isSet(output) ? parser.value(output) : VT_Settings::runDirectory();
  QString run_directory;
  QString error;
  // On success only the path is printed on stdout, so a script can capture it and pass it straight
  // to vt_import_run.
  if (!makeDemoRun(options, parent, run_directory, error)) {
    err << "vt_make_demo_run: " << error << "\n";
    return 1;
  }
  out << run_directory << "\n";
  return 0;
}
