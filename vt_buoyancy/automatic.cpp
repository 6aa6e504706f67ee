// Automatic mode: the peaks of each triple are the material bands its band fit found
// (automatic_fits.cpp runs the fits). Every display computes the density (g/ml), vbar
// (ml/g), position (cm) and their standard errors for each peak and draws the fitted
// curve over the scans of its speed (the peaks are marked with the meniscus, exports.cpp);
// each triple's peaks are saved once as data points. A change of the
// parameter fields after saving is shown, and "Re-evaluate" recomputes the saved points.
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

#include "density_uncertainty.h"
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
   const QString triple = triple_selector->itemText(current_triple);
   QVector<double> x_last = x.isEmpty() ? QVector<double>() : x.last();
   QVector<double> y_last = y.isEmpty() ? QVector<double>() : y.last();
   const int common = qMin(x_last.size(), y_last.size());
   x_last.resize(common);
   y_last.resize(common);
   xfit_data[triple] = x_last;
   yfit_data[triple] = y_last;

   qDebug().noquote() << QString("Size x, y passed: %1, %2").arg(x.size()).arg(y.size());
   qDebug().noquote() << QString("Size xfit_data, yfit_data for triple: %1, %2, %3")
                               .arg(triple)
                               .arg(xfit_data.size())
                               .arg(yfit_data.size());
}

void VT_Buoyancy::draw_fit(const QString& triple, const QString& last_title, double radius_min,
                           double radius_max, double value_min, double value_max)
{
   // A failed fit is not drawn, nor a fit over scans of another speed.
   if (!triple_fitted.value(triple, false) || fit_failures.contains(triple)
       || fitted_speed.value(triple, speed_selector->currentText()) != speed_selector->currentText())
      return;

   const QVector<double> fit_x = xfit_data.value(triple);
   const QVector<double> fit_y = yfit_data.value(triple);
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
   const QVector<PeakEstimate> estimates = peak_estimates.value(triple);
   QStringList names;
   peak_results[triple].clear();
   const GradientConditions conditions = shown_conditions();
   for (int i = 0; i < estimates.size(); ++i)
   {
      const double radius = estimates[i].centre;
      const QString name = peak_name(i);
      names << name;
      const double density = equilibrium_density(conditions, radius);
      const double density_error =
            density_standard_error(conditions, radius, estimates[i].centre_error);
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
   const int index = fit_conditions.value(point.triple).index;
   if (index >= 0 && index < meniscus_at_rest.size() && fit_conditions.contains(point.triple))
      conditions.meniscus = meniscus_at_rest[index] + point.stretch;
   conditions.bottom = point.bottom;
   conditions.buffer_density = current_point.bufferDensity;
   conditions.loading_density = current_point.dens_0;
   conditions.gradient_mw = current_point.gradientMW;
   conditions.gradient_vbar = current_point.gradientVbar;
   return conditions;
}

// Saves every peak of `triple` as a data point, by radius, with the conditions of the
// triple's fitted scans and the window's gradient parameters as they are now. A density
// without a value stays missing (NaN), never 0.
void VT_Buoyancy::save_auto(QString triple)
{
   const QVector<PeakEstimate> estimates = peak_estimates.value(triple);
   const TripleRunConditions run = fit_conditions.value(triple);
   for (int i = 0; i < estimates.size(); ++i)
   {
      DataPoint point = current_point;
      point.name = peak_name(i);
      point.triple = triple;
      point.description = run.description;
      point.dataset = run.dataset;
      point.temperature = run.temperature;
      point.speed = run.rpm;
      point.stretch = run.stretch;
      point.bottomAtRest = run.bottom_at_rest;
      point.bottom = run.bottom_at_rest + run.stretch;
      point.meniscus = run.index < meniscus_at_rest.size()
                             ? meniscus_at_rest[run.index] + run.stretch
                             : current_point.meniscus;
      point.automatic = true;
      point.peakPosition = estimates[i].centre;
      point.peakPositionError = estimates[i].centre_error;
      const GradientConditions conditions = current_conditions_for(point);
      point.peakDensity = equilibrium_density(conditions, point.peakPosition);
      point.peakVbar = 1.0 / point.peakDensity;
      point.peakDensityError =
            density_standard_error(conditions, point.peakPosition, point.peakPositionError);
      qDebug().noquote() << "Saving_auto: current_triple index -- " + QString::number(run.index);
      dpoints.append(point);
   }
   triple_saved[triple] = true;
   refresh_points_list();
}

int VT_Buoyancy::check_saved_parameters()
{
   if (!auto_mode)
      return 0;
   int stale = 0;
   int automatic = 0;
   for (const DataPoint& point : dpoints)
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
   for (DataPoint& point : dpoints)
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
      updated.peakDensity = equilibrium_density(conditions, point.peakPosition);
      updated.peakVbar = 1.0 / updated.peakDensity;
      updated.peakDensityError =
            density_standard_error(conditions, point.peakPosition, point.peakPositionError);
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

QStringList VT_Buoyancy::closing_notes() const
{
   QStringList closing;
   for (const QString& triple : triples)
      if (fit_failures.contains(triple)
          || (triple_fitted.value(triple) && peak_estimates.value(triple).isEmpty()))
         closing << triple_note_paragraphs(triple, fit_failures.value(triple));
   return closing;
}

QString VT_Buoyancy::report_text() const
{
   return report_plain_text(dpoints, current_report_header(dpoints), closing_notes());
}

void VT_Buoyancy::write_auto()
{
   open_report();
}
