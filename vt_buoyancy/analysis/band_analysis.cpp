// Band analysis of one triple: fit, choice of the material bands, refit, standard errors.
#include "band_analysis.h"

#include <QCoreApplication>
#include <QThread>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

#include "vt_band_fitter.h"

namespace {
// Start values of the band fitter: a baseline per scan, then kBandGroups bands of
// amplitude kStartAmplitude and width kStartWidth (cm) spread evenly over the radii.
constexpr int kBandSpacings = 25;  // the bands sit at the first 24 of 25 equal steps
constexpr double kStartBaseline = 0.3;
constexpr double kStartAmplitude = 1.0;
constexpr double kStartWidth = 0.015;

// Eigenvalues of the scaled normal matrix below this share of the largest are taken as
// directions the data do not determine.
constexpr double kSingularShare = 1e-12;

// Baseline line: readings more than kBaselineClip noise levels above it are left out of
// the next round; at most kBaselineRounds rounds.
constexpr double kBaselineClip = 3.0;
constexpr int kBaselineRounds = 20;

QString status_text(VT_Minimize::Status status, int max_evaluations)
{
   switch (status)
   {
   case VT_Minimize::NoData:
      return QCoreApplication::translate("VT_Buoyancy", "there were no readings to fit");
   case VT_Minimize::IterationLimit:
      return QCoreApplication::translate("VT_Buoyancy",
                                         "it did not converge within %1 model evaluations")
            .arg(max_evaluations);
   case VT_Minimize::Failed:
      return QCoreApplication::translate("VT_Buoyancy",
                                         "it diverged (the model could not be evaluated)");
   case VT_Minimize::Stopped:
      return QCoreApplication::translate("VT_Buoyancy", "it was stopped");
   case VT_Minimize::NotRun:
      return QCoreApplication::translate("VT_Buoyancy", "it was not run");
   case VT_Minimize::Converged:
      break;
   }
   return QString();
}

// The fitted curve of the last scan, as the fitter hands it over.
struct FittedCurve
{
   QVector<double> x;
   QVector<double> y;
};

// One run of the band fitter; the fitted curve of the last scan lands in x and y. The
// fitter's callback holds the curve it writes to, so that the kept fitter never reaches
// back into this function's frame.
QSharedPointer<VT_BandFitter> run_fit(const QVector<WavelengthScan>& scans,
                                      const QVector<double>& start, int groups,
                                      QVector<double>& x, QVector<double>& y)
{
   QSharedPointer<VT_BandFitter> fitter(new VT_BandFitter(
         scans, start.constData(), groups, start.size(), QString(), false));
   const QSharedPointer<FittedCurve> curve(new FittedCurve);
   // Delivered before Fit returns, in this thread.
   const QMetaObject::Connection delivery = QObject::connect(
         fitter.data(), &VT_Minimize::get_yfit,
         [curve](QVector<QVector<double>>& xs, QVector<QVector<double>>& ys) {
            curve->x = xs.isEmpty() ? QVector<double>() : xs.last();
            curve->y = ys.isEmpty() ? QVector<double>() : ys.last();
         });
   fitter->Fit();
   QObject::disconnect(delivery);
   x = curve->x;
   y = curve->y;
   return fitter;
}

QVector<FittedBand> bands_of(const VT_BandFitter& fitter)
{
   QVector<FittedBand> bands;
   for (int k = 0; k < fitter.group_count(); ++k)
      bands << FittedBand{fitter.amplitude(k), fitter.centre(k), fitter.width(k)};
   return bands;
}

void append_band(QVector<double>& parameters, const FittedBand& band)
{
   parameters << band.amplitude << band.centre << band.width;
}
}  // namespace

QVector<double> band_fit_start_parameters(int scan_count, double radius_min, double radius_max)
{
   QVector<double> parameters(scan_count, kStartBaseline);
   // centre_k = minR + step·k, the step and the product taken in single precision
   const float step = static_cast<float>((radius_max - radius_min) / kBandSpacings);
   for (int k = 0; k < kBandGroups; ++k)
   {
      parameters << kStartAmplitude
                 << radius_min + static_cast<double>(step * static_cast<float>(k))
                 << kStartWidth;
   }
   return parameters;
}

QVector<WavelengthScan> readings_inside_column(const QVector<WavelengthScan>& scans,
                                               double meniscus, double bottom)
{
   QVector<WavelengthScan> inside;
   for (const WavelengthScan& scan : scans)
   {
      WavelengthScan kept;
      kept.description = scan.description;
      for (const Reading& reading : scan.readings)
         if (reading.radius > meniscus + kColumnEdgeMargin
             && reading.radius < bottom - kColumnEdgeMargin)
            kept.readings << reading;
      inside << kept;
   }
   return inside;
}

LinearBaseline lower_baseline(const WavelengthScan& scan)
{
   QVector<bool> used(scan.readings.size(), true);
   LinearBaseline line;
   for (int round = 0; round < kBaselineRounds; ++round)
   {
      // Least-squares line through the readings in use.
      double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
      for (int i = 0; i < scan.readings.size(); ++i)
      {
         const Reading& r = scan.readings[i];
         if (!used[i] || !std::isfinite(r.radius) || !std::isfinite(r.value))
            continue;
         n += 1.0;
         sx += r.radius;
         sy += r.value;
         sxx += double(r.radius) * r.radius;
         sxy += double(r.radius) * r.value;
      }
      if (n < 2.0)
         break;
      const double determinant = n * sxx - sx * sx;
      line.slope = determinant != 0.0 ? (n * sxy - sx * sy) / determinant : 0.0;
      line.intercept = (sy - line.slope * sx) / n;

      // Noise from the readings below the line (bands only lie above it), as the
      // root mean square of their distance.
      double below_squares = 0.0;
      int below = 0;
      for (const Reading& r : scan.readings)
      {
         const double residual = r.value - line.at(r.radius);
         if (std::isfinite(residual) && residual < 0.0)
         {
            below_squares += residual * residual;
            ++below;
         }
      }
      if (below == 0)
         break;
      const double noise = std::sqrt(below_squares / below);
      bool changed = false;
      for (int i = 0; i < scan.readings.size(); ++i)
      {
         const Reading& r = scan.readings[i];
         const bool keep = r.value - line.at(r.radius) < kBaselineClip * noise;
         changed = changed || keep != used[i];
         used[i] = keep;
      }
      if (!changed)
         break;
   }
   return line;
}

WavelengthScan without_baseline(const WavelengthScan& scan, const LinearBaseline& line)
{
   WavelengthScan result = scan;
   for (Reading& reading : result.readings)
      reading.value = static_cast<float>(reading.value - line.at(reading.radius));
   return result;
}

QVector<double> centre_standard_errors(const VT_BandFitter& fitter,
                                       const QVector<WavelengthScan>& scans_fitted)
{
   return band_standard_errors(fitter, scans_fitted).centres;
}

BandStandardErrors band_standard_errors(const VT_BandFitter& fitter,
                                        const QVector<WavelengthScan>& scans_fitted)
{
   const int scans = fitter.scan_count();
   const int groups = fitter.group_count();
   const int parameters = scans + 3 * groups;
   const int readings = fitter.point_count();
   const QVector<double> missing(groups, std::numeric_limits<double>::quiet_NaN());
   BandStandardErrors errors{missing, missing};
   if (scans_fitted.size() != scans)
      return errors;
   if (readings <= parameters || fitter.status() != VT_Minimize::Converged)
      return errors;

   // Jacobian of the model in the physical parameters, with d = r − c_k and
   // g = exp(−d² / (2 w_k²)): ∂y/∂b_s = 1, ∂y/∂a_k = g, ∂y/∂c_k = a_k g d / w_k²,
   // ∂y/∂w_k = a_k g d² / w_k³.
   Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(readings, parameters);
   double sum_squares = 0.0;
   int row = 0;
   for (int s = 0; s < scans; ++s)
   {
      for (const Reading& reading : scans_fitted[s].readings)
      {
         // The fitter leaves out readings that are not finite numbers; so does this.
         if (!std::isfinite(reading.radius) || !std::isfinite(reading.value) || row >= readings)
            continue;
         const double r = reading.radius;
         jacobian(row, s) = 1.0;
         for (int k = 0; k < groups; ++k)
         {
            const double a = fitter.amplitude(k);
            const double w = fitter.width(k);
            const double d = r - fitter.centre(k);
            const double g = std::exp(-d * d / (2.0 * w * w));
            const int o = scans + 3 * k;
            jacobian(row, o) = g;
            jacobian(row, o + 1) = a * g * d / (w * w);
            jacobian(row, o + 2) = a * g * d * d / (w * w * w);
         }
         const double residual = fitter.model(s, r) - reading.value;
         sum_squares += residual * residual;
         ++row;
      }
   }

   // Columns scaled to unit length, so that the cut-off below compares like with like.
   Eigen::VectorXd scale(parameters);
   for (int j = 0; j < parameters; ++j)
   {
      const double norm = jacobian.col(j).norm();
      scale[j] = norm > 0.0 ? 1.0 / norm : 0.0;
   }
   const Eigen::MatrixXd scaled = jacobian * scale.asDiagonal();
   const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(scaled.transpose() * scaled);
   const Eigen::VectorXd values = eigen.eigenvalues();
   const double largest = values.maxCoeff();
   Eigen::VectorXd inverse_values(parameters);
   for (int j = 0; j < parameters; ++j)
      inverse_values[j] = values[j] > kSingularShare * largest ? 1.0 / values[j] : 0.0;
   const Eigen::MatrixXd pseudo_inverse =
         eigen.eigenvectors() * inverse_values.asDiagonal() * eigen.eigenvectors().transpose();

   const double variance = sum_squares / (readings - parameters);  // σ² of one reading
   // A parameter that does not touch the model is undetermined: no error.
   auto standard_error = [&](int j) {
      const double parameter_variance = variance * pseudo_inverse(j, j) * scale[j] * scale[j];
      return scale[j] != 0.0 && parameter_variance > 0.0
                   ? std::sqrt(parameter_variance)
                   : std::numeric_limits<double>::quiet_NaN();
   };
   for (int k = 0; k < groups; ++k)
   {
      errors.centres[k] = standard_error(scans + 3 * k + 1);
      errors.widths[k] = standard_error(scans + 3 * k + 2);
   }
   return errors;
}

namespace {
// The readings of `scans` inside the column with each scan's sloping baseline taken off;
// `last_line` is the last scan's line.
QVector<WavelengthScan> prepared_scans(const QVector<WavelengthScan>& scans, double meniscus,
                                       double bottom, LinearBaseline& last_line)
{
   QVector<WavelengthScan> prepared = readings_inside_column(scans, meniscus, bottom);
   for (WavelengthScan& scan : prepared)
   {
      last_line = lower_baseline(scan);
      scan = without_baseline(scan, last_line);
   }
   return prepared;
}
}  // namespace

QVector<PeakEstimate> refit_bands(const WavelengthScan& scan, const QVector<PeakEstimate>& start,
                                  double meniscus, double bottom)
{
   LinearBaseline line;
   const QVector<WavelengthScan> scans = prepared_scans({scan}, meniscus, bottom, line);
   QVector<double> parameters{0.0};
   for (const PeakEstimate& band : start)
      parameters << band.amplitude << band.centre << band.width;
   QVector<double> curve_x;
   QVector<double> curve_y;
   const QSharedPointer<VT_BandFitter> fit =
         run_fit(scans, parameters, start.size(), curve_x, curve_y);
   QVector<PeakEstimate> bands;
   if (fit->status() != VT_Minimize::Converged)
      return bands;
   const BandStandardErrors errors = band_standard_errors(*fit, scans);
   for (int k = 0; k < start.size(); ++k)
      bands << PeakEstimate{fit->centre(k), errors.centres.value(k), fit->amplitude(k),
                            fit->width(k), errors.widths.value(k)};
   std::sort(bands.begin(), bands.end(),
             [](const PeakEstimate& a, const PeakEstimate& b) { return a.centre < b.centre; });
   return bands;
}

BandFitOutcome analyse_bands(const BandFitRequest& request)
{
   BandFitOutcome outcome;
   outcome.triple = request.triple;
   outcome.generation = request.generation;

   // The fit sees the readings inside the column with each scan's sloping baseline
   // taken off; the drawn curve gets the last scan's line back.
   LinearBaseline last_line;
   QVector<WavelengthScan> scans =
         prepared_scans(request.scans, request.meniscus, request.bottom, last_line);
   int readings = 0;
   double radius_min = std::numeric_limits<double>::max();
   double radius_max = std::numeric_limits<double>::lowest();
   for (const WavelengthScan& scan : scans)
      for (const Reading& reading : scan.readings)
      {
         ++readings;
         radius_min = std::min(radius_min, double(reading.radius));
         radius_max = std::max(radius_max, double(reading.radius));
      }
   outcome.reading_count = readings;

   if (request.scans.isEmpty())
   {
      outcome.failure = QCoreApplication::translate("VT_Buoyancy", "no scan was drawn at the selected speed");
      return outcome;
   }
   const int parameter_count = scans.size() + 3 * kBandGroups;
   if (readings < parameter_count)
   {
      outcome.failure = QCoreApplication::translate("VT_Buoyancy", "only %1 readings lie between the meniscus (%2 cm) and the bottom "
                           "(%3 cm), fewer than the %4 fit parameters")
                              .arg(readings)
                              .arg(request.meniscus, 0, 'g', 6)
                              .arg(request.bottom, 0, 'g', 6)
                              .arg(parameter_count);
      return outcome;
   }

   // First fit: evenly spread start bands, as many as the fitter takes.
   QVector<double> curve_x;
   QVector<double> curve_y;
   const QSharedPointer<VT_BandFitter> survey =
         run_fit(scans, band_fit_start_parameters(scans.size(), radius_min, radius_max),
                 kBandGroups, curve_x, curve_y);
   if (survey->status() != VT_Minimize::Converged)
   {
      outcome.failure = QCoreApplication::translate("VT_Buoyancy", "the band fit failed: %1")
                              .arg(status_text(survey->status(), survey->max_evaluations));
      return outcome;
   }

   // Bands must lie among the fitted readings.
   BandCriteria criteria;
   criteria.meniscus = std::max(request.meniscus + kColumnEdgeMargin, radius_min);
   criteria.bottom = std::min(request.bottom - kColumnEdgeMargin, radius_max);
   criteria.residual_rms = survey->residual_rms();
   const QVector<FittedBand> fitted = bands_of(*survey);
   const QVector<FittedBand> selected = select_bands(fitted, criteria);

   QSharedPointer<VT_BandFitter> final_fit = survey;
   if (!selected.isEmpty())
   {
      // Second fit: the chosen bands alone, over the broad bands that carry the
      // baseline's slope, so that each band is one parameter group with a clean
      // covariance.
      QVector<double> start;
      for (int s = 0; s < scans.size(); ++s)
         start << survey->baseline(s);
      for (const FittedBand& band : selected)
         append_band(start, band);
      int groups = selected.size();
      for (const FittedBand& band : fitted)
         if (band.width > criteria.widest_band && band.amplitude >= criteria.residual_rms)
         {
            append_band(start, band);
            ++groups;
         }
      final_fit = run_fit(scans, start, groups, curve_x, curve_y);
      if (final_fit->status() != VT_Minimize::Converged)
      {
         outcome.failure = QCoreApplication::translate("VT_Buoyancy", "the fit with the %1 bands found failed: %2")
                                 .arg(selected.size())
                                 .arg(status_text(final_fit->status(),
                                                  final_fit->max_evaluations));
         return outcome;
      }

      criteria.residual_rms = final_fit->residual_rms();
      const BandStandardErrors band_errors = band_standard_errors(*final_fit, scans);
      const QVector<double>& errors = band_errors.centres;
      double highest = 0.0;
      for (int k = 0; k < selected.size(); ++k)
         highest = std::max(highest, final_fit->amplitude(k));
      for (int k = 0; k < selected.size(); ++k)
      {
         const FittedBand band{final_fit->amplitude(k), final_fit->centre(k),
                               final_fit->width(k)};
         // A band the data do not locate within its own width is not taken.
         if (!is_narrow_and_inside(band, criteria) || !is_significant(band, criteria, highest)
             || !(errors.value(k) < band.width))
            continue;
         outcome.peaks << PeakEstimate{band.centre, errors.value(k), band.amplitude, band.width,
                                       band_errors.widths.value(k)};
      }
      std::sort(outcome.peaks.begin(), outcome.peaks.end(),
                [](const PeakEstimate& a, const PeakEstimate& b) { return a.centre < b.centre; });
   }

   outcome.fitted = true;
   outcome.residual_rms = final_fit->residual_rms();
   for (int i = 0; i < curve_x.size() && i < curve_y.size(); ++i)
      curve_y[i] += last_line.at(curve_x[i]);
   outcome.curve_x = curve_x;
   outcome.curve_y = curve_y;
   if (!request.keep_fitter)
      return outcome;  // the fitters end in the thread that made them
   if (QCoreApplication::instance() && final_fit->thread() == QThread::currentThread())
      final_fit->moveToThread(QCoreApplication::instance()->thread());
   outcome.fitter = final_fit;
   return outcome;
}
