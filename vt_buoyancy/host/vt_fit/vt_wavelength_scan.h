// Scan record handed to the peak fitter: readings as single-precision (radius in cm,
// value in the data's unit) pairs, plus a description naming where the scan comes from.
#pragma once

#include <QString>
#include <QVector>

struct Reading
{
  float radius = 0.0f;   // cm from the rotor centre
  float value = 0.0f;    // absorbance, fluorescence intensity or fringes
};

struct WavelengthScan
{
  QVector<Reading> readings;   // in ascending radius
  QString description;         // e.g. "Scan for triple 1 / A / 260"
};
