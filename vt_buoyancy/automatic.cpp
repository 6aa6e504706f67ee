// Automatic mode: the peaks of each triple are the material bands the run's analysis
// session found (automatic_fits.cpp runs the analyses). Every display computes the
// density (g/ml), vbar (ml/g), position (cm) and their standard errors for each peak and
// draws the fitted curve over the scans of the analysed step (the peaks are marked with
// the meniscus, exports.cpp); the session saves each triple's peaks once as data points.
// A change of the parameter fields after saving is shown, and "Re-evaluate" recomputes
// the saved points.
#include "automatic.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPen>
#include <QPushButton>
#include <QtDebug>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "density_uncertainty.h"
#include "molecular_weight.h"
#include "reports.h"
#include "vt_buoyancy.h"

namespace {
// Share of the data range left free on each side of an axis (as the scans have).
constexpr double kMarginDivisor = 30.0;
// Two parameter values count as the same when they agree to this share: a field text
// carries 6 significant digits.
constexpr double kSameParameter = 1e-5;

bool same_parameter(double a, double b)
{
   if (std::isnan(a) || std::isnan(b))
      return std::isnan(a) && std::isnan(b);
   return std::fabs(a - b) <= kSameParameter * std::max(std::fabs(a), std::fabs(b));
}

bool same_result(double a, double b)
{
   if (!std::isfinite(a) || !std::isfinite(b))
      return !std::isfinite(a) && !std::isfinite(b);
   return a == b;
}
}  // namespace

QString peak_name(int index)
{
   return QString("Peak #%1").arg(index + 1);
}

void VT_Buoyancy::create_peak_error_rows(QGridLayout* grid, int& row)
{
   auto add_row = [grid, &row](const QString& text, QLineEdit* field) {
      QLabel* label = vt_label(text, -1, 75);
      pair_label(label, field);
      grid->addWidget(label, row, 0, 1, 2);
      grid->addWidget(field, row++, 2, 1, 2);
   };
   peak_position_error_field = vt_lineedit("", -1, true);
   add_row(tr("Position std. error (cm):"), peak_position_error_field);
   peak_density_error_field = vt_lineedit("", -1, true);
   add_row(tr("Density std. error (g/ml):"), peak_density_error_field);
}

void VT_Buoyancy::create_fit_status_rows(QGridLayout* grid, int& row)
{
   fit_progress_line = vt_label("", -1, 50);
   fit_progress_line->setWordWrap(true);
   fit_progress_line->setAccessibleName(tr("Band fit progress"));
   grid->addWidget(fit_progress_line, row++, 0, 1, 4);
   saved_parameters_line = vt_label("", -1, 50);
   saved_parameters_line->setWordWrap(true);
   saved_parameters_line->setAccessibleName(tr("Parameters of the saved points"));
   grid->addWidget(saved_parameters_line, row++, 0, 1, 4);
   reevaluate_button = vt_pushbutton(tr("Re-evaluate"), false, 0);
   connect(reevaluate_button, &QPushButton::clicked, this, &VT_Buoyancy::reevaluate);
   grid->addWidget(reevaluate_button, row++, 0, 1, 4);

   // After the field's own slot has stored the value, compare with the saved points.
   for (QLineEdit* field : {meniscus_field, loading_density_field, buffer_density_field,
                            gradient_vbar_field, gradient_mw_field})
      connect(field, &QLineEdit::editingFinished, this,
              [this]() { check_saved_parameters(); });
}

void VT_Buoyancy::process_yfit(QVector<QVector<double>>& x, QVector<QVector<double>>& y)
{
   // A fitted curve handed back for the shown triple replaces the one its analysis drew.
   const QString triple = triple_selector->itemText(current_triple);
   QVector<double> x_last = x.isEmpty() ? QVector<double>() : x.last();
   QVector<double> y_last = y.isEmpty() ? QVector<double>() : y.last();
   const int common = qMin(x_last.size(), y_last.size());
   x_last.resize(common);
   y_last.resize(common);
   const TripleAnalysis* shown = session.analysis_of(triple);
   TripleAnalysis analysis = shown ? *shown : TripleAnalysis();
   analysis.index = current_triple;
   analysis.triple = triple;
   analysis.chosen.fit.curve_x = x_last;
   analysis.chosen.fit.curve_y = y_last;
   session.take_analysis(analysis);
}

void VT_Buoyancy::draw_fit(const QString& triple, const QString& last_title, double radius_min,
                           double radius_max, double value_min, double value_max)
{
   // A failed fit is not drawn, nor a fit over scans of another speed.
   const TripleAnalysis* analysis = fitted_analysis(triple);
   if (!analysis || analysed_speed(triple) != speed_selector->currentText())
      return;
   // Intensity scans are analysed as absorbance: that curve does not belong over them.
   if (current_data.dataType() == QLatin1String("RI"))
      return;

   const QVector<double> fit_x = analysis->chosen.fit.curve_x;
   const QVector<double> fit_y = analysis->chosen.fit.curve_y;
   const int fit_count = std::min(fit_x.size(), fit_y.size());
   QwtPlotCurve* fit_curve = vt_curve(data_plot, last_title + "-fit");
   fit_curve->setPen(QPen(Qt::cyan));
   fit_curve->setSamples(fit_x.constData(), fit_y.constData(), fit_count);
   for (int k = 0; k < fit_count; ++k)
   {
      value_min = std::min(value_min, fit_y[k]);
      value_max = std::max(value_max, fit_y[k]);
   }
   // Without drawn scans or fitted values the axes keep their scales.
   if (value_min <= value_max)
   {
      const double margin = (value_max - value_min) / kMarginDivisor;
      data_plot->setAxisScale(QwtPlot::yLeft, value_min - margin, value_max + margin);
   }
   if (radius_min <= radius_max)
   {
      const double margin = (radius_max - radius_min) / kMarginDivisor;
      data_plot->setAxisScale(QwtPlot::xBottom, radius_min - margin, radius_max + margin);
   }
}

void VT_Buoyancy::calc_points_auto(QString triple)
{
   const TripleAnalysis* analysis = fitted_analysis(triple);
   const QVector<PeakEstimate> estimates =
         analysis ? analysis->chosen.fit.peaks : QVector<PeakEstimate>();
   // The meniscus found in the data carries its error into the densities, while it is
   // the one shown.
   const double meniscus_error =
         analysis && std::fabs(analysis->chosen.meniscus - current_point.meniscus) < 1e-12
               ? analysis->chosen.meniscus_error
               : 0.0;
   QStringList names;
   peak_results[triple].clear();
   const GradientConditions conditions = shown_conditions();
   for (int i = 0; i < estimates.size(); ++i)
   {
      const double radius = estimates[i].centre;
      const QString name = peak_name(i);
      names << name;
      const double density = equilibrium_density(conditions, radius);
      const double density_error = density_standard_error(
            conditions, radius, estimates[i].centre_error, meniscus_error);
      peak_results[triple][name] =
            QStringList{number_text(density), number_text(1.0 / density), number_text(radius),
                        number_text(estimates[i].centre_error), number_text(density_error)};
      save_button->setEnabled(true);
   }

   peak_selector->disconnect(this);
   peak_selector->clear();
   if (names.isEmpty())
   {
      // A triple without peaks shows none, rather than the previous triple's.
      for (QLineEdit* field : {peak_density_field, peak_vbar_field, peak_position_field,
                               peak_position_error_field, peak_density_error_field})
         field->clear();
      return;
   }
   peak_selector->addItems(names);
   connect(peak_selector, SIGNAL(currentIndexChanged( int )), this, SLOT(new_peak ( int )));
   new_peak(0);
}

void VT_Buoyancy::new_peak(int index)
{
   const QString triple = triple_selector->itemText(current_triple);
   const QStringList texts =
         peak_results.value(triple).value(peak_selector->itemText(index));
   if (texts.size() < 3)
      return;
   peak_density_field->setText(texts[0]);
   peak_vbar_field->setText(texts[1]);
   peak_position_field->setText(texts[2]);
   // The standard errors, when the results carry them.
   peak_position_error_field->setText(texts.value(3));
   peak_density_error_field->setText(texts.value(4));
}

GradientConditions VT_Buoyancy::current_conditions_for(const DataPoint& point) const
{
   GradientConditions conditions;
   conditions.rpm = point.speed;
   conditions.temperature = point.temperature;
   conditions.meniscus = point.meniscus;
   const int index = triples.indexOf(point.triple);
   if (index >= 0 && index < meniscus_at_rest.size() && meniscus_at_rest[index] != 0.0)
      conditions.meniscus = meniscus_at_rest[index] + point.stretch;
   conditions.bottom = point.bottom;
   return with_material(conditions, shown_material());
}

// Saves every peak of the session's analysis of `triple` as a data point, by radius,
// with the conditions of the analysed step and the window's gradient parameters as they
// are now. A density without a value stays missing (NaN), never 0.
void VT_Buoyancy::save_auto(QString triple)
{
   const TripleAnalysis* analysis = fitted_analysis(triple);
   if (!analysis)
      return;
   AnalysisOptions options;
   options.material = shown_material();
   session.save_points(*analysis, options);
   refresh_points_list();
}

int VT_Buoyancy::check_saved_parameters()
{
   if (!auto_mode)
      return 0;
   int stale = 0;
   int automatic = 0;
   for (const DataPoint& point : session.data_points())
   {
      if (!point.automatic)
         continue;
      ++automatic;
      const GradientConditions now = current_conditions_for(point);
      if (!same_parameter(point.meniscus, now.meniscus)
          || !same_parameter(point.bufferDensity, now.buffer_density)
          || !same_parameter(point.dens_0, now.loading_density)
          || !same_parameter(point.gradientMW, now.gradient_mw)
          || !same_parameter(point.gradientVbar, now.gradient_vbar))
         ++stale;
   }
   reevaluate_button->setEnabled(stale > 0);
   if (stale > 0)
      saved_parameters_line->setText(
            tr("%1 of %2 saved points use earlier parameter values; \"Re-evaluate\" "
               "recomputes them with the fields as they are now.")
                  .arg(stale)
                  .arg(automatic));
   return stale;
}

void VT_Buoyancy::reevaluate()
{
   int changed = 0;
   for (DataPoint& point : session.points())
   {
      if (!point.automatic)
         continue;
      const GradientConditions conditions = current_conditions_for(point);
      DataPoint updated = point;
      updated.meniscus = conditions.meniscus;
      updated.bufferDensity = conditions.buffer_density;
      updated.dens_0 = conditions.loading_density;
      updated.gradientMW = conditions.gradient_mw;
      updated.gradientVbar = conditions.gradient_vbar;
      // A meniscus typed in place of the one the analysis used is a given one.
      if (updated.meniscus != point.meniscus)
      {
         updated.meniscusSource = meniscus_source_given();
         updated.meniscusError = std::numeric_limits<double>::quiet_NaN();
      }
      const double meniscus_error =
            std::isfinite(updated.meniscusError) ? updated.meniscusError : 0.0;
      updated.peakDensity = equilibrium_density(conditions, point.peakPosition);
      updated.peakVbar = 1.0 / updated.peakDensity;
      updated.peakDensityError = density_standard_error(conditions, point.peakPosition,
                                                        point.peakPositionError, meniscus_error);
      const MolecularWeightResult weight = band_molecular_weight_with_error(
            conditions, point.peakPosition, point.peakPositionError, point.bandWidth,
            point.bandWidthError, meniscus_error);
      updated.molecularWeight = weight.value;
      updated.molecularWeightError = weight.error;
      const bool differs = !same_result(updated.peakDensity, point.peakDensity)
                           || !same_result(updated.peakDensityError, point.peakDensityError)
                           || updated.meniscus != point.meniscus
                           || updated.bufferDensity != point.bufferDensity
                           || updated.dens_0 != point.dens_0
                           || updated.gradientMW != point.gradientMW
                           || updated.gradientVbar != point.gradientVbar;
      if (differs)
      {
         point = updated;
         ++changed;
      }
   }
   reevaluate_button->setEnabled(false);
   saved_parameters_line->setText(tr("Re-evaluated the saved points: %n changed.", nullptr, changed));
   refresh_points_list();
   if (has_triple())
      calc_points_auto(triple_selector->itemText(current_triple));
}

QString VT_Buoyancy::report_text() const
{
   return session.report_text(current_report_header(session.data_points()));
}

void VT_Buoyancy::write_auto()
{
   open_report();
}
