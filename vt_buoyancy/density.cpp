// Density calculations of the window: rotor stretch at the selected speed, the refresh
// of the experiment-parameter fields after a redraw, the density and vbar at the picked
// peak, and the slots behind the editable parameter fields. Every edit that the density
// depends on recomputes it at once; a field whose text is no number is marked, says
// what is wrong, and leaves the peak without a density until it is corrected.
#include "vt_buoyancy.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>

#include "buoyant_density.h"
#include "number_input.h"

bool VT_Buoyancy::has_triple() const
{
   return current_triple >= 0 && current_triple < simparams.size()
          && current_triple < meniscus_at_rest.size();
}

double VT_Buoyancy::calc_stretch()
{
   if (current_triple < 0 || current_triple >= simparams.size())
      return 0.0;
   const VT_SimulationParameters& parameters = simparams[current_triple];
   return rotor_stretch(parameters.rotorcoeffs[0], parameters.rotorcoeffs[1], current_rpm);
}

GradientConditions VT_Buoyancy::shown_conditions() const
{
   GradientConditions conditions;
   conditions.rpm = current_rpm;
   conditions.temperature = current_point.temperature;
   conditions.meniscus = current_point.meniscus;
   conditions.bottom = current_point.bottom;
   return with_material(conditions, shown_material());
}

double VT_Buoyancy::density_at(double radius) const
{
   return equilibrium_density(shown_conditions(), radius);
}

void VT_Buoyancy::update_fields()
{
   current_stretch = calc_stretch();
   stretch_field->setText(number_text(current_stretch));
   if (!has_triple())
      return;

   // Without a meniscus the next pick must be the meniscus, and the point has none.
   const double meniscus_rest = meniscus_at_rest[current_triple];
   if (meniscus_rest == 0.0)
   {
      meniscus_field->setText("0.0");
      mark_field(meniscus_field, QString());
      meniscus_radio->setChecked(true);
      meniscus_radio->setEnabled(false);
      peak_radio->setEnabled(false);
      current_point.meniscus = 0.0;
   }
   else
   {
      current_point.meniscus = meniscus_rest + current_stretch;
      show_number(meniscus_field, current_point.meniscus);
   }

   const double bottom_at_rest = simparams[current_triple].bottom_position;
   show_number(bottom_field, bottom_at_rest);
   current_point.bottom = bottom_at_rest + current_stretch;
   show_number(bottom_calc_field, current_point.bottom);

   temperature_field->setText(number_text(current_point.temperature));

   if (auto_mode)
      calc_points_auto(triple_selector->itemText(current_triple));
   else
      calc_points();
   mark_positions();
}

void VT_Buoyancy::calc_points()
{
   const double peak_position = current_point.peakPosition;
   if (peak_position == 0.0)
   {
      peak_density_field->setText("0");
      peak_vbar_field->setText("0");
      peak_position_field->setText("0");
      mark_field(peak_position_field, QString());
      save_button->setEnabled(false);
      pick_problem.clear();
      show_problems();
      return;
   }

   // No density from marked fields or from picks in the wrong order.
   pick_problem = cell_order_problem(current_point.meniscus, peak_position, current_point.bottom);
   double density = std::numeric_limits<double>::quiet_NaN();
   if (pick_problem.isEmpty() && !has_marked_fields())
      density = density_at(peak_position);
   const double vbar = 1.0 / density;
   peak_density_field->setText(number_text(density));
   peak_vbar_field->setText(number_text(vbar));
   show_number(peak_position_field, peak_position);
   // A density without a value ("n/a") is not worth saving.
   save_button->setEnabled(std::isfinite(density) && std::isfinite(vbar));
   show_problems();
}

// Input checks.

bool VT_Buoyancy::read_field(QLineEdit* field, double* value)
{
   const NumberInput input = read_number(field->text());
   mark_field(field, input.problem);
   if (input.ok)
      *value = input.value;
   return input.ok;
}

void VT_Buoyancy::mark_field(QLineEdit* field, const QString& problem)
{
   const QString label = field->accessibleName();
   const QString shown = problem.isEmpty() ? QString() : label + ": " + problem;
   if (field->property("input_problem").toString() == shown)
      return;
   field->setProperty("input_problem", shown);
   field->setToolTip(shown);
   field->setAccessibleDescription(shown);
   field->setStyleSheet(problem.isEmpty()
                              ? QString()
                              : QStringLiteral("QLineEdit { background: #ffd0d0; color: black; "
                                               "border: 2px solid #c00000; }"));
   show_problems();
}

void VT_Buoyancy::show_number(QLineEdit* field, double value)
{
   field->setText(number_text(value));
   mark_field(field, QString());
}

bool VT_Buoyancy::has_marked_fields() const
{
   for (const QLineEdit* field : {meniscus_field, bottom_field, bottom_calc_field,
                                  loading_density_field, buffer_density_field,
                                  gradient_vbar_field, gradient_mw_field, peak_position_field})
      if (field && !field->property("input_problem").toString().isEmpty())
         return true;
   return false;
}

void VT_Buoyancy::show_problems()
{
   if (!problem_label)
      return;
   QStringList problems;
   for (const QLineEdit* field : {meniscus_field, bottom_field, bottom_calc_field,
                                  loading_density_field, buffer_density_field,
                                  gradient_vbar_field, gradient_mw_field, peak_position_field})
   {
      const QString problem = field ? field->property("input_problem").toString() : QString();
      if (!problem.isEmpty())
         problems << problem;
   }
   if (!pick_problem.isEmpty())
      problems << pick_problem;
   problem_label->setText(problems.join("\n"));
   problem_label->setVisible(!problems.isEmpty());
}

void VT_Buoyancy::clear_picks()
{
   current_point.peakPosition = 0.0;
   current_point.meniscus = 0.0;
   meniscus_field->setText("0.0");
   mark_field(meniscus_field, QString());
   peak_position_field->setText("0");
   mark_field(peak_position_field, QString());
   peak_density_field->setText("0");
   peak_vbar_field->setText("0");
   save_button->setEnabled(false);
   pick_problem.clear();
   show_problems();
}

// Field slots: each reads its field; a text that is no number marks the field. Every
// accepted value recomputes the fields and the peak density at once, so that a saved
// point always matches what the fields show.

void VT_Buoyancy::update_meniscus()
{
   double meniscus = 0.0;
   const bool ok = read_field(meniscus_field, &meniscus);
   // Before a run is loaded there is no triple for the meniscus to belong to.
   if (!has_triple())
      return;
   if (ok)
   {
      meniscus_at_rest[current_triple] = meniscus - current_stretch;
      if (meniscus != 0.0)
      {
         meniscus_radio->setEnabled(true);
         peak_radio->setEnabled(true);
      }
      update_fields();
   }
   else
   {
      calc_points();
   }
}

void VT_Buoyancy::update_bottom()
{
   double bottom = 0.0;
   const bool ok = read_field(bottom_field, &bottom);
   if (!has_triple())
      return;
   // A corrected bottom at rest replaces the cell's for this triple.
   if (ok)
   {
      simparams[current_triple].bottom_position = bottom;
      update_fields();
   }
   else
   {
      calc_points();
   }
}

void VT_Buoyancy::update_bottom_calc()
{
   double bottom = 0.0;
   const bool ok = read_field(bottom_calc_field, &bottom);
   if (!has_triple())
      return;
   // The bottom at speed is kept as the bottom at rest of this triple.
   if (ok)
   {
      simparams[current_triple].bottom_position = bottom - current_stretch;
      update_fields();
   }
   else
   {
      calc_points();
   }
}

void VT_Buoyancy::update_dens_0()
{
   double value = 0.0;
   if (read_field(loading_density_field, &value))
      current_point.dens_0 = value;
   update_fields();
}

void VT_Buoyancy::update_bufferDensity()
{
   double value = 0.0;
   if (read_field(buffer_density_field, &value))
      current_point.bufferDensity = value;
   update_fields();
}

void VT_Buoyancy::update_vbar()
{
   double value = 0.0;
   if (read_field(gradient_vbar_field, &value))
      current_point.gradientVbar = value;
   update_fields();
}

void VT_Buoyancy::update_MW()
{
   double value = 0.0;
   if (read_field(gradient_mw_field, &value))
      current_point.gradientMW = value;
   update_fields();
}

void VT_Buoyancy::update_peakName()
{
   current_point.name = peak_name_field->text();
}

void VT_Buoyancy::update_peak_position()
{
   double radius = 0.0;
   if (read_field(peak_position_field, &radius))
   {
      current_point.peakPosition = radius;
      update_fields();
      if (!has_triple())
         calc_points();
      return;
   }
   peak_density_field->setText(number_text(std::numeric_limits<double>::quiet_NaN()));
   peak_vbar_field->setText(number_text(std::numeric_limits<double>::quiet_NaN()));
   save_button->setEnabled(false);
}
