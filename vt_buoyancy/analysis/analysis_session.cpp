// The analysis of a whole run; see analysis_session.h.
#include "analysis_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

#include "buoyant_density.h"
#include "density_uncertainty.h"
#include "intensity.h"
#include "meniscus.h"
#include "run_problems.h"
#include "speed_steps.h"
#include "vt_run_description.h"

namespace {
// The window's starting meniscus positions at rest, cm: the first triple, the others.
constexpr double kDescribedMeniscusFirst = 6.04519984;
// The chosen value has the rotor stretch added in `analyse_step` before it is used.
constexpr double kDescribedMeniscusOther = 6.01;

// The equilibrium test compares the last scan with the one this many scans before it.
constexpr int kEquilibriumScanDistance = 2;

// Two bands of different steps are the same material when their densities differ by
// less than this, g/ml (bands of different steps are first paired by rank).
constexpr double kSameBandDensity = 0.01;


// Upper 1 % points of χ² for 1 … 8 degrees of freedom.
constexpr double kChiSquareOnePercent[] = {6.635, 9.210, 11.345, 13.277,
                                           15.086, 16.812, 18.475, 20.090};

// Copies one recorded scan into a fit input with radii from `xvalues`, stopping at the shorter of
// the point count and the scan's readings so that neither array is overrun; values are narrowed to
// float.
WavelengthScan scan_readings(const VT_DataIO::RawData& data, int index, const QString& triple)
{
   WavelengthScan scan;
   scan.description = "Scan for triple " + triple;
   const VT_DataIO::Scan& recorded = data.scanData[index];
   const int count = std::min(data.pointCount(), recorded.readings.size());
   for (int j = 0; j < count; ++j)
      scan.readings << Reading{static_cast<float>(data.xvalues[j]),
                               static_cast<float>(recorded.readings[j])};
   return scan;
}

// Short form of `number_text` for numbers inside the translated notes.
QString g(double value)
{
   return number_text(value);
}
}  // namespace

// These labels identify a meniscus's source: `save_points` compares against
// `meniscus_source_given()` to blank the error of a given meniscus, so the three strings must stay
// distinct.
QString meniscus_source_data()
{
   return QStringLiteral("data");
}

QString meniscus_source_description()
{
   return QStringLiteral("run description");
}

QString meniscus_source_given()
{
   return QStringLiteral("given");
}

// Returns a copy in which only the four material fields change; rpm, temperature, meniscus and
// bottom keep their values.
GradientConditions with_material(GradientConditions conditions, const GradientMaterial& material)
{
   conditions.buffer_density = material.buffer_density;
   conditions.loading_density = material.loading_density;
   conditions.gradient_mw = material.gradient_mw;
   conditions.gradient_vbar = material.gradient_vbar;
   return conditions;
}

// Reverses the mapping `save_points` writes, where `dens_0` holds the loading density.
GradientMaterial material_of(const DataPoint& point)
{
   GradientMaterial material;
   material.buffer_density = point.bufferDensity;
   material.loading_density = point.dens_0;
   material.gradient_mw = point.gradientMW;
   material.gradient_vbar = point.gradientVbar;
   return material;
}

double described_meniscus(const VT_SimulationParameters& parameters, int index)
{
   // Only a positive at-rest meniscus counts as set; zero or a negative value falls back to the
   // built-in positions.
   if (parameters.meniscus_at_rest > 0.0)
      return parameters.meniscus_at_rest;
   return index == 0 ? kDescribedMeniscusFirst : kDescribedMeniscusOther;
}

// Inverse-variance mean, e.g. values 1.0 and 1.2 with errors 0.1 each: w = 100 each, mean 1.1,
// error 1/√200 ≈ 0.071, χ² = 1 + 1 = 2, one degree of freedom against 6.635, so the values count
// as consistent.
WeightedMean weighted_mean(const QVector<double>& values, const QVector<double>& errors)
{
   WeightedMean mean;
   double weights = 0.0;
   double sum = 0.0;
   // Walks only to the shorter vector; `!(errors[i] > 0.0)` also rejects a NaN error, which an
   // `<=` test would let through.
   for (int i = 0; i < values.size() && i < errors.size(); ++i)
   {
      if (!std::isfinite(values[i]) || !(errors[i] > 0.0) || !std::isfinite(errors[i]))
         continue;
      const double w = 1.0 / (errors[i] * errors[i]);
      weights += w;
      sum += w * values[i];
      ++mean.count;
   }
   if (mean.count == 0)
   {
      // With no usable entry both value and error are NaN, and `consistent` keeps its initial
      // value.
      mean.value = mean.error = std::numeric_limits<double>::quiet_NaN();
      return mean;
   }
   mean.value = sum / weights;
   mean.error = 1.0 / std::sqrt(weights);
   for (int i = 0; i < values.size() && i < errors.size(); ++i)
      if (std::isfinite(values[i]) && errors[i] > 0.0 && std::isfinite(errors[i]))
         mean.chi_square += std::pow((values[i] - mean.value) / errors[i], 2);
   const int freedom = mean.count - 1;
   if (freedom >= 1)
   {
      // Above 8 degrees of freedom a normal-based estimate stands in for the table, e.g. ν = 18:
      // 18 + 2.33·6 + 2 ≈ 33.98; with one entry, `freedom` is 0 and `consistent` is left as
      // initialised.
      const double limit = freedom <= 8 ? kChiSquareOnePercent[freedom - 1]
                                        : freedom + 2.33 * std::sqrt(2.0 * freedom) + 2.0;
      mean.consistent = mean.chi_square <= limit;
   }
   return mean;
}

bool AnalysisSession::open_run(const QString& folder)
{
   // Clears the previous run's output first, so an early return leaves no stale analyses or
   // points.
   problems_.clear();
   analyses_.clear();
   points_.clear();
   folder_ = QDir(folder).absolutePath();
   // The run id is the folder's last non-empty path component, e.g. "/runs/r1/" gives "r1".
   run_id_ = folder_.section('/', -1, -1, QString::SectionSkipEmpty);
   QStringList errors;
   VT_DataIO::readRunDirectory(folder_, all_data_, triples_, errors);
   problems_ << errors;
   // Each triple needs a data set at the same index, so fewer data sets than triples fails the
   // open.
   if (triples_.isEmpty() || all_data_.size() < triples_.size())
   {
      problems_ << no_files_problem().line();
      return false;
   }
   // The first data set's type chooses which description file name is read.
   data_type_ = all_data_.first().dataType();

   const QString description_file = folder_ + "/" + runDescriptionFileName(run_id_, data_type_);
   VT_RunDescription description;
   QString error;
   if (!readRunDescription(description_file, description, error))
   {
      problems_ << run_description_problem(!QFile::exists(description_file), error).line();
      return false;
   }
   if (description.experiment_type.compare("Buoyancy", Qt::CaseInsensitive) != 0)
   {
      problems_ << wrong_type_problem().line();
      return false;
   }

   // One parameter set per data set, indexed like `all_data_`; every later lookup relies on that
   // alignment.
   parameters_.resize(all_data_.size());
   for (int t = 0; t < all_data_.size(); ++t)
      parameters_[t].initFromData(nullptr, all_data_[t], true, run_id_, data_type_);
   const RunProblem temperature = temperature_problem(all_data_);
   // A temperature problem is only reported; the run still opens.
   if (temperature.found())
      problems_ << temperature.line();
   return true;
}

// Needs a non-empty `scans`, since the last scan gives the temperature and the fitted curve. The
// at-rest meniscus and bottom are shifted by the stretch at this rpm, and the density, error and
// weight vectors are filled in the same order as `fit.peaks`, which `save_points` indexes with one
// k.
StepAnalysis AnalysisSession::analyse_step(int t, const VT_DataIO::RawData& data,
                                           const QVector<int>& scans, double rpm,
                                           const AnalysisOptions& options) const
{
   const VT_SimulationParameters& cell = parameters_[t];
   StepAnalysis step;
   step.rpm = rpm;
   step.scans = scans.size();
   step.stretch = cell.stretch(rpm);
   step.temperature = data.scanData[scans.last()].temperature;

   // Meniscus: given, else the data's, else the run description's.
   const double described = described_meniscus(cell, t) + step.stretch;
   if (options.given_meniscus.contains(data.cell))
   {
      // A given meniscus carries no error, so `meniscus_error` keeps its default; `save_points`
      // then writes NaN for it.
      step.meniscus = options.given_meniscus.value(data.cell) + step.stretch;
      step.meniscus_source = meniscus_source_given();
   }
   else
   {
      // The described position seeds the search in the data and becomes the fallback when nothing
      // is found.
      const MeniscusEstimate found = locate_meniscus(data, scans, described);
      if (found.found)
      {
         step.meniscus = found.radius;
         step.meniscus_error = found.error;
         step.meniscus_source = meniscus_source_data();
      }
      else
      {
         step.meniscus = described;
         step.meniscus_source = meniscus_source_description();
         step.meniscus_note = found.problem;
      }
   }

   BandFitRequest request;
   request.triple = triples_[t];
   request.scans = {scan_readings(data, scans.last(), triples_[t])};
   request.meniscus = step.meniscus;
   request.bottom = cell.bottom_position + step.stretch;
   request.keep_fitter = false;  // the session keeps results, not fitters
   step.fit = analyse_bands(request);

   // Equilibrium: the bands of an earlier scan of the step against the last one's.
   if (step.fit.fitted && scans.size() >= kFewestStepScans)
   {
      const int earlier = scans[scans.size() - 1 - kEquilibriumScanDistance];
      const QVector<PeakEstimate> before = refit_bands(
            scan_readings(data, earlier, triples_[t]), step.fit.peaks, request.meniscus,
            request.bottom);
      const QVector<PeakEstimate> last = refit_bands(
            scan_readings(data, scans.last(), triples_[t]), step.fit.peaks, request.meniscus,
            request.bottom);
      step.equilibrium = compare_bands(before, last);
   }

   GradientConditions& c = step.conditions;
   c.rpm = rpm;
   c.temperature = step.temperature;
   c.meniscus = step.meniscus;
   c.bottom = request.bottom;
   // Material is applied after the geometric fields; `with_material` changes only its own four
   // fields.
   c = with_material(c, options.material);
   for (const PeakEstimate& band : step.fit.peaks)
   {
      step.densities << equilibrium_density(c, band.centre);
      step.density_errors << density_standard_error(c, band.centre, band.centre_error,
                                                    step.meniscus_error);
      step.weights << band_molecular_weight_with_error(c, band.centre, band.centre_error,
                                                       band.width, band.width_error,
                                                       step.meniscus_error);
   }
   return step;
}

// On success fills `absorbance` and returns true; on any failure sets `analysis.refusal` and
// returns false. The reference is a channel letter, and a zero letter means the run gives none.
bool AnalysisSession::intensity_as_absorbance(TripleAnalysis& analysis,
                                              VT_DataIO::RawData& absorbance) const
{
   const VT_DataIO::RawData& sample = all_data_[analysis.index];
   const char reference = parameters_[analysis.index].intensity_reference;
   if (!reference)
   {
      analysis.refusal = QCoreApplication::translate(
            "VT_Buoyancy", "its scans are intensities, not absorbances (a band shows as a dip), "
                           "and the run gives no reference intensity to convert them against");
      return false;
   }
   if (sample.channel == reference)
   {
      analysis.refusal = QCoreApplication::translate(
                               "VT_Buoyancy", "it holds the reference intensity of cell %1")
                               .arg(sample.cell);
      return false;
   }
   // The reference must match the sample's cell, wavelength and data type; the first such data set
   // is used.
   for (const VT_DataIO::RawData& other : all_data_)
      if (other.cell == sample.cell && other.channel == reference
          && other.wavelength == sample.wavelength && other.dataType() == sample.dataType())
      {
         QString problem;
         if (!absorbance_from_intensity(sample, other, absorbance, problem))
         {
            analysis.refusal = problem;
            return false;
         }
         analysis.step_note = QCoreApplication::translate(
                                    "VT_Buoyancy", "Absorbance from the intensities against the "
                                                   "reference intensity of channel %1.")
                                    .arg(QChar::fromLatin1(reference));
         return true;
      }
   analysis.refusal = QCoreApplication::translate(
                            "VT_Buoyancy", "its scans are intensities, and the reference channel "
                                           "%1 the run description names has no intensity scans "
                                           "at this wavelength")
                            .arg(QChar::fromLatin1(reference));
   return false;
}

void AnalysisSession::run_triple_analysis(TripleAnalysis& analysis,
                                          const AnalysisOptions& options) const
{
   const int t = analysis.index;
   VT_DataIO::RawData converted;
   // Only "RI" data is converted; `converted` then holds scans, which the next line uses to choose
   // it over the raw data.
   if (all_data_[t].dataType() == QLatin1String("RI") && !intensity_as_absorbance(analysis, converted))
      return;
   const VT_DataIO::RawData& data = converted.scanData.isEmpty() ? all_data_[t] : converted;
   const QVector<SpeedStep> steps = speed_steps_of(data);
   const StepChoice choice = choose_speed_step(steps, options.speed_rpm);
   if (choice.index < 0)
   {
      analysis.refusal = choice.problem;
      return;
   }
   // Appended after any conversion note, and trimmed so that an empty earlier note leaves no
   // leading space.
   if (!choice.note.isEmpty())
      analysis.step_note = (analysis.step_note + " " + choice.note).trimmed();
   analysis.chosen =
         analyse_step(t, data, steps[choice.index].scans, steps[choice.index].rpm, options);

   // The other steps of several scans, for the densities at each speed.
   if (!analysis.chosen.fit.fitted || analysis.chosen.fit.peaks.isEmpty())
      return;
   for (int s = 0; s < steps.size(); ++s)
   {
      if (s == choice.index || steps[s].scans.size() < kFewestStepScans)
         continue;
      StepAnalysis other = analyse_step(t, data, steps[s].scans, steps[s].rpm, options);
      // Only steps that are both fitted and at equilibrium enter `others`, so every density that
      // `save_points` gathers from them comes from an equilibrium step.
      if (other.fit.fitted && other.equilibrium.reached)
         analysis.others << other;
   }
}

// Loads a run without reading files; `clear()` leaves `folder_` empty, and the three vectors must
// be index-aligned for `analyse_triple` to accept a triple.
void AnalysisSession::set_run(const QVector<VT_DataIO::RawData>& data, const QStringList& triples,
                              const QVector<VT_SimulationParameters>& parameters,
                              const QString& run_id)
{
   clear();
   all_data_ = data;
   triples_ = triples;
   parameters_ = parameters;
   run_id_ = run_id;
   data_type_ = data.isEmpty() ? QString() : data.first().dataType();
}

void AnalysisSession::clear()
{
   all_data_.clear();
   triples_.clear();
   parameters_.clear();
   folder_.clear();
   run_id_.clear();
   data_type_.clear();
   problems_.clear();
   analyses_.clear();
   points_.clear();
}

TripleAnalysis AnalysisSession::analyse_triple(int index, const AnalysisOptions& options) const
{
   TripleAnalysis analysis;
   analysis.index = index;
   // All three per-triple vectors are bounds-checked, because `set_run` can pass vectors of
   // different lengths.
   if (index < 0 || index >= all_data_.size() || index >= triples_.size()
       || index >= parameters_.size())
   {
      analysis.refusal = QCoreApplication::translate("VT_Buoyancy", "the run has no such triple");
      return analysis;
   }
   analysis.triple = triples_[index];
   analysis.description = all_data_[index].description;
   run_triple_analysis(analysis, options);
   return analysis;
}

// The loop does not stop at the first match, so every kept entry for this triple is replaced. At
// most one problem line is added, checked in order: refusal, failed fit, then failed equilibrium.
void AnalysisSession::take_analysis(const TripleAnalysis& analysis)
{
   bool replaced = false;
   for (TripleAnalysis& kept : analyses_)
      if (kept.triple == analysis.triple)
      {
         kept = analysis;
         replaced = true;
      }
   if (!replaced)
      analyses_ << analysis;
   if (!analysis.refusal.isEmpty())
      problems_ << analysis.triple + ": " + QCoreApplication::translate("VT_Buoyancy", "not analysed: ") + analysis.refusal;
   else if (!analysis.chosen.fit.fitted)
      problems_ << analysis.triple + ": " + QCoreApplication::translate("VT_Buoyancy", "the band fit failed: ")
                         + analysis.chosen.fit.failure;
   else if (analysis.chosen.equilibrium.tested && !analysis.chosen.equilibrium.reached)
      problems_ << analysis.triple + ": " + QCoreApplication::translate("VT_Buoyancy", "equilibrium at %1 rpm ").arg(g(analysis.chosen.rpm))
                         + analysis.chosen.equilibrium.finding;
}

// Returns the first match; the pointer points into `analyses_` and is valid only until that vector
// next changes.
const TripleAnalysis* AnalysisSession::analysis_of(const QString& triple) const
{
   for (const TripleAnalysis& analysis : analyses_)
      if (analysis.triple == triple)
         return &analysis;
   return nullptr;
}

void AnalysisSession::analyse(const AnalysisOptions& options)
{
   // `problems_` is not cleared, so lines from `open_run` and from earlier calls stay ahead of the
   // ones added here.
   analyses_.clear();
   points_.clear();
   for (auto given = options.given_meniscus.cbegin(); given != options.given_meniscus.cend(); ++given)
   {
      bool in_run = false;
      for (const VT_DataIO::RawData& data : all_data_)
         in_run = in_run || data.cell == given.key();
      if (!in_run)
         problems_ << QCoreApplication::translate("VT_Buoyancy",
                                                  "a meniscus was given for cell %1, which the "
                                                  "run does not have")
                            .arg(given.key());
   }
   // The triples are independent: each is analysed on the thread pool.
   QVector<TripleAnalysis> done(std::min(all_data_.size(), triples_.size()));
   for (int t = 0; t < done.size(); ++t)
      done[t].index = t;
   // `analyse_triple` is const and writes only its own element, so the worker threads share the
   // members read-only; `blockingMap` returns only after every element is done, which keeps the
   // `options` reference valid.
   QtConcurrent::blockingMap(done, [this, &options](TripleAnalysis& analysis) {
      analysis = analyse_triple(analysis.index, options);
   });
   // Results are stored one by one after the parallel part, so problems and points follow the
   // triple order whatever order the threads finished in.
   for (const TripleAnalysis& analysis : done)
   {
      take_analysis(analysis);
      save_points(analysis, options);
   }
}

void AnalysisSession::save_points(const TripleAnalysis& analysis, const AnalysisOptions& options)
{
   const StepAnalysis& step = analysis.chosen;
   // Points are written only for triples that were analysed and fitted, one per band.
   if (!analysis.refusal.isEmpty() || !step.fit.fitted)
      return;
   const VT_SimulationParameters& cell = parameters_[analysis.index];
   for (int k = 0; k < step.fit.peaks.size(); ++k)
   {
      const PeakEstimate& band = step.fit.peaks[k];
      DataPoint point;
      point.name = QString("Peak #%1").arg(k + 1);
      point.description = analysis.description;
      point.dataset = run_id_;
      point.triple = analysis.triple;
      point.peakPosition = band.centre;
      point.peakPositionError = band.centre_error;
      point.peakDensity = step.densities[k];
      // The partial specific volume is taken as the reciprocal of the band density.
      point.peakVbar = 1.0 / point.peakDensity;
      point.peakDensityError = step.density_errors[k];
      point.temperature = step.temperature;
      point.bufferDensity = options.material.buffer_density;
      point.bottomAtRest = cell.bottom_position;
      point.meniscus = step.meniscus;
      point.bottom = step.conditions.bottom;
      point.speed = step.rpm;
      point.gradientMW = options.material.gradient_mw;
      point.dens_0 = options.material.loading_density;
      point.gradientVbar = options.material.gradient_vbar;
      point.stretch = step.stretch;
      point.automatic = true;
      point.meniscusSource = step.meniscus_source;
      point.meniscusError = step.meniscus_source == meniscus_source_given()
                                  ? std::numeric_limits<double>::quiet_NaN()
                                  : step.meniscus_error;
      point.stepScans = step.scans;
      point.bandWidth = band.width;
      point.bandWidthError = band.width_error;
      point.molecularWeight = step.weights[k].value;
      point.molecularWeightError = step.weights[k].error;

      QStringList& notes = point.analysisNotes;
      if (!step.meniscus_note.isEmpty())
         notes << QCoreApplication::translate("VT_Buoyancy", "Note: %1; the run description's meniscus was used.")
                        .arg(step.meniscus_note);
      if (!analysis.step_note.isEmpty())
         notes << analysis.step_note;
      if (step.equilibrium.tested)
         notes << (step.equilibrium.reached ? QString() : QCoreApplication::translate("VT_Buoyancy", "Warning: "))
                        + QCoreApplication::translate("VT_Buoyancy", "Equilibrium: %1.").arg(step.equilibrium.finding);

      // The same band at the other speeds at equilibrium: paired by rank when the steps
      // found as many bands, else by the nearest density.
      QVector<double> densities;
      QVector<double> errors;
      QVector<double> weights;
      QVector<double> weight_errors;
      QStringList per_speed;
      // The chosen step's own density joins the comparison only when its equilibrium test passed.
      if (step.equilibrium.reached)
      {
         densities << step.densities[k];
         errors << step.density_errors[k];
         weights << step.weights[k].value;
         weight_errors << step.weights[k].error;
         per_speed << QCoreApplication::translate("VT_Buoyancy", "%1 rpm: %2 ± %3").arg(g(step.rpm), g(step.densities[k]),
                                                        g(step.density_errors[k]));
      }
      for (const StepAnalysis& other : analysis.others)
      {
         int match = -1;
         // With equal band counts, bands are paired by rank. Otherwise the nearest density within
         // 0.01 is used: for a chosen 1.700, candidates 1.692 and 1.705 differ by 0.008 and 0.005,
         // so index 1 is taken, and a step with none that close is skipped.
         if (other.fit.peaks.size() == step.fit.peaks.size())
            match = k;
         else
            for (int j = 0; j < other.densities.size(); ++j)
               if (std::fabs(other.densities[j] - step.densities[k]) < kSameBandDensity
                   && (match < 0
                       || std::fabs(other.densities[j] - step.densities[k])
                                < std::fabs(other.densities[match] - step.densities[k])))
                  match = j;
         if (match < 0)
            continue;
         densities << other.densities[match];
         errors << other.density_errors[match];
         weights << other.weights[match].value;
         weight_errors << other.weights[match].error;
         per_speed << QCoreApplication::translate("VT_Buoyancy", "%1 rpm: %2 ± %3").arg(g(other.rpm), g(other.densities[match]),
                                                        g(other.density_errors[match]));
      }
      // A mean is formed only from two or more speeds; otherwise `meanDensity` is left as
      // `DataPoint` sets it.
      if (densities.size() >= 2)
      {
         const WeightedMean mean = weighted_mean(densities, errors);
         point.meanDensity = mean.value;
         point.meanDensityError = mean.error;
         notes << QCoreApplication::translate("VT_Buoyancy", "Density at each speed at equilibrium (g/ml): %1.").arg(per_speed.join("; "))
               << (mean.consistent
                         ? QCoreApplication::translate("VT_Buoyancy", "The densities agree (chi-square %1 for %2 degrees of freedom).")
                         : QCoreApplication::translate("VT_Buoyancy", "Warning: the densities at the different speeds do not agree "
                                      "(chi-square %1 for %2 degrees of freedom)."))
                        .arg(mean.chi_square, 0, 'g', 3)
                        .arg(mean.count - 1);
         // The weights use the same pairing; only their disagreement produces a note.
         const WeightedMean weight = weighted_mean(weights, weight_errors);
         if (!weight.consistent)
            notes << QCoreApplication::translate("VT_Buoyancy", "Note: the band is broader than a single species allows at some "
                                "speeds (the molecular weight from its width differs between the "
                                "speeds, chi-square %1): the band may hold material of several "
                                "densities, and the molecular weight is an apparent one.")
                           .arg(weight.chi_square, 0, 'g', 3);
      }
      points_ << point;
   }
}

// A refused triple adds three entries, location, reason and a line break; a triple with a failed
// fit or no bands adds the paragraphs from `triple_note_paragraphs`.
QStringList AnalysisSession::closing_notes() const
{
   QStringList closing;
   for (const TripleAnalysis& analysis : analyses_)
   {
      if (!analysis.refusal.isEmpty())
         closing << QCoreApplication::translate("VT_Buoyancy", "Sample location:\t") + analysis.triple
                 << QCoreApplication::translate("VT_Buoyancy", "This sample was not analysed: %1.").arg(analysis.refusal) << "\n";
      else if (!analysis.chosen.fit.fitted || analysis.chosen.fit.peaks.isEmpty())
         closing << triple_note_paragraphs(analysis.triple, analysis.chosen.fit.failure);
   }
   return closing;
}

// Reports the points and analyses from the most recent `analyse`.
QString AnalysisSession::report_text(const ReportHeader& header) const
{
   return report_plain_text(points_, header, closing_notes());
}
