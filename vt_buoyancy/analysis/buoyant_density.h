// Rotor stretch and the equilibrium density of a self-forming density gradient, without
// widgets. Radii in cm, speeds in rpm, densities in g/ml, vbar in ml/g, molecular weight
// in g/mol, temperature in °C. number_text is the one way numbers become field texts.
#ifndef BUOYANT_DENSITY_H
#define BUOYANT_DENSITY_H

#include <QString>

// Everything the density at one radius depends on.
struct GradientConditions
{
   double rpm = 0.0;              // rotor speed, rpm
   double temperature = 0.0;      // °C
   double meniscus = 0.0;         // m, meniscus at speed, cm
   double bottom = 0.0;           // b, cell bottom at speed, cm
   double buffer_density = 0.0;   // ρ_b, g/ml
   double loading_density = 0.0;  // ρ_0, density of the loaded mixture, g/ml
   double gradient_mw = 0.0;      // M of the gradient-forming material, g/mol
   double gradient_vbar = 0.0;    // v̄ of the gradient-forming material, ml/g
};

// Rotor stretch in cm at `rpm`: c0 × rpm + c1 × rpm², with c0 in cm/rpm and c1 in cm/rpm².
double rotor_stretch(double c0, double c1, double rpm);

// K = M (1 − ρ_b v̄) ω² / (2 R T) of the gradient-forming material, in cm⁻².
double gradient_constant(const GradientConditions& c);

// Equilibrium density at `radius`:
//   ρ = ρ_b + (ρ_0 − ρ_b) K (b² − m²) exp(K (r² − m²)) / (exp(K (b² − m²)) − 1),
// the buffer density plus an excess distributed as exp(K r²) whose mean over r² between
// meniscus and bottom is the loading excess ρ_0 − ρ_b. Not a number where the
// expression is 0/0 (K = 0 or b = m).
double equilibrium_density(const GradientConditions& c, double radius);

// Why meniscus m, peak p and bottom b (cm, at speed) give no density, or empty when
// 0 < m < p < b. A peak of 0 means that no peak has been picked: only m < b is checked
// then. A meniscus of 0 means that none has been picked.
QString cell_order_problem(double meniscus, double peak, double bottom);

// A number as a field or report text: 6 significant digits, general format; "n/a" for a
// value that is not a finite number.
QString number_text(double value);

#endif
