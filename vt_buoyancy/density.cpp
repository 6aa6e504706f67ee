// Density calculations of the window: rotor stretch at the selected speed, the refresh
// of the experiment-parameter fields after a redraw, the density and vbar at the picked
// peak, and the slots behind the editable parameter fields.
#include "vt_buoyancy.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "buoyant_density.h"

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

double VT_Buoyancy::density_at(double radius) const
{
   GradientConditions conditions;
   conditions.rpm = current_rpm;
   conditions.temperature = current_point.temperature;
   conditions.meniscus = current_point.meniscus;
   conditions.bottom = current_point.bottom;
   conditions.buffer_density = current_point.bufferDensity;
   conditions.loading_density = current_point.dens_0;
   conditions.gradient_mw = current_point.gradientMW;
   conditions.gradient_vbar = current_point.gradientVbar;
   return equilibrium_density(conditions, radius);
}

void VT_Buoyancy::update_fields()
{
   current_stretch = calc_stretch();
   stretch_field->setText(number_text(current_stretch));
   if (!has_triple())
      return;

   // Without a meniscus the next pick must be the meniscus.
   const double meniscus_rest = meniscus_at_rest[current_triple];
   if (meniscus_rest == 0.0)
   {
      meniscus_field->setText("0.0");
      meniscus_radio->setChecked(true);
      meniscus_radio->setEnabled(false);
      peak_radio->setEnabled(false);
   }
   else
   {
      current_point.meniscus = meniscus_rest + current_stretch;
      meniscus_field->setText(number_text(current_point.meniscus));
   }

   const double bottom_at_rest = simparams[current_triple].bottom_position;
   bottom_field->setText(number_text(bottom_at_rest));
   current_point.bottom = bottom_at_rest + current_stretch;
   bottom_calc_field->setText(number_text(current_point.bottom));

   temperature_field->setText(number_text(current_point.temperature));

   if (auto_mode)
      calc_points_auto(triple_selector->itemText(current_triple));
   else
      calc_points();
}

void VT_Buoyancy::calc_points()
{
   const double peak_position = current_point.peakPosition;
   if (peak_position == 0.0)
   {
      peak_density_field->setText("0");
      peak_vbar_field->setText("0");
      peak_position_field->setText("0");
      save_button->setEnabled(false);
      return;
   }

   const double density = density_at(peak_position);
   const double vbar = 1.0 / density;
   peak_density_field->setText(number_text(density));
   peak_vbar_field->setText(number_text(vbar));
   peak_position_field->setText(number_text(peak_position));
   // A density without a value ("n/a") is not worth saving.
   save_button->setEnabled(std::isfinite(density) && std::isfinite(vbar));
}

// Field slots: a text that is not a number reads as 0. None of them recomputes; the
// next calc_points or save takes the new values.

void VT_Buoyancy::update_meniscus()
{
   // Before a run is loaded there is no triple for the meniscus to belong to.
   if (!has_triple())
      return;
   meniscus_at_rest[current_triple] = meniscus_field->text().toDouble() - current_stretch;
}

void VT_Buoyancy::update_bottom()
{
   // The bottom at rest comes from the triple's cell parameters; the next field refresh
   // shows it again.
}

void VT_Buoyancy::update_bottom_calc()
{
   // The speed-corrected bottom is read from its field when a point is saved.
}

void VT_Buoyancy::update_dens_0()
{
   current_point.dens_0 = loading_density_field->text().toDouble();
}

void VT_Buoyancy::update_bufferDensity()
{
   current_point.bufferDensity = buffer_density_field->text().toDouble();
}

void VT_Buoyancy::update_vbar()
{
   current_point.gradientVbar = gradient_vbar_field->text().toDouble();
}

void VT_Buoyancy::update_MW()
{
   current_point.gradientMW = gradient_mw_field->text().toDouble();
}

void VT_Buoyancy::update_peakName()
{
   current_point.name = peak_name_field->text();
}
