// DataPoint: one saved peak result of the buoyancy analysis, without widgets, so that
// reports and exports can be written by code that has no window. Lengths in cm,
// densities in g/ml, vbar in ml/g, speed in rpm, temperature in °C, molecular weight in
// g/mol. A density or vbar that has no value is a quiet NaN; every writer shows a value
// that is not finite as missing.
#ifndef DATA_POINT_H
#define DATA_POINT_H

#include <QString>
#include <QStringList>

#include <limits>

// Where the peak lies, its density and vbar, and every parameter that went into the
// calculation. A plain value record; saving appends a copy. A number that could not be
// computed (a density or vbar where the formula has no value) is a quiet NaN: missing,
// written "n/a" (number_text) and never as 0.
struct DataPoint
{
   QString name;               // peak name or label
   QString description;        // sample description of the triple's data
   QString dataset;            // run identifier of the loaded experiment
   QString triple;             // "cell / channel / wavelength" of the triple
   double peakPosition = 0.0;  // radius of the peak, cm
   double peakDensity = 0.0;   // buoyant density at the peak, g/ml
   double peakVbar = 0.0;      // partial specific volume at the peak, ml/g
   double temperature = 0.0;   // run temperature, °C
   double bufferDensity = 0.0; // buffer density, g/ml
   double bottomAtRest = 0.0;  // cell bottom position at rest, cm
   double meniscus = 0.0;      // meniscus position at speed, cm
   double bottom = 0.0;        // cell bottom position at speed, cm
   double speed = 0.0;         // rotor speed, rpm
   double gradientMW = 0.0;    // molecular weight of the gradient-forming material, g/mol
   double dens_0 = 0.0;        // loading density of the gradient-forming material, g/ml
   double gradientVbar = 0.0;  // vbar of the gradient-forming material, ml/g
   double stretch = 0.0;       // rotor stretch at the speed, cm
   // Standard errors of a peak found by the band fit (missing, NaN, for a picked peak).
   double peakPositionError = std::numeric_limits<double>::quiet_NaN();  // cm
   double peakDensityError = std::numeric_limits<double>::quiet_NaN();   // g/ml
   bool automatic = false;     // found by the band fit; "Re-evaluate" recomputes it

   // What a point of the run analysis (analysis_session.h) was analysed from and what its
   // band says; empty or missing for a picked point and one of the window's automatic mode.
   QString meniscusSource;     // "data", "run description" or "given"
   double meniscusError = std::numeric_limits<double>::quiet_NaN();   // cm
   int stepScans = 0;          // scans of the analysed speed step
   double bandWidth = std::numeric_limits<double>::quiet_NaN();       // Gaussian σ, cm
   double bandWidthError = std::numeric_limits<double>::quiet_NaN();  // cm
   double molecularWeight = std::numeric_limits<double>::quiet_NaN();       // g/mol
   double molecularWeightError = std::numeric_limits<double>::quiet_NaN();  // g/mol
   // Weighted mean of the band's densities over the speed steps at equilibrium, g/ml.
   double meanDensity = std::numeric_limits<double>::quiet_NaN();
   double meanDensityError = std::numeric_limits<double>::quiet_NaN();
   QStringList analysisNotes;  // equilibrium, densities per speed, heterogeneity
};

#endif
