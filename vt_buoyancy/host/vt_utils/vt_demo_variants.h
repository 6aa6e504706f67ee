// Variants of the synthetic buoyant density runs for testing the analysis on runs it was
// not tuned on: a meniscus away from the one the run description implies, a check scan
// at low speed before the run, intensity instead of absorbance readings, and bands of
// matter placed by the density gradient (their centre where the gradient has their
// buoyant density, their width that of a single species of their molecular weight).
// Radii in cm, speeds in rpm, densities in g/ml, molecular weights in g/mol.
#pragma once

#include <QString>
#include <QVector>

#include <functional>

#include "vt_dataIO.h"

struct VT_DemoRunOptions;

// A band of matter given by what it is rather than where it lies.
struct VT_DemoDensityBand
{
  double density = 0.0;           // buoyant density, g/ml
  double molecular_weight = 0.0;  // g/mol
  double amplitude = 0.0;         // height at 40 000 rpm (the area is kept at other speeds)
};

// The gradient-forming material and buffer of the synthetic runs (the analysis's
// starting values).
constexpr double kDemoBufferDensity = 0.998234;   // g/ml
constexpr double kDemoGradientMW = 821.0;         // g/mol
constexpr double kDemoLoadingDensity = 1.2294;    // g/ml
constexpr double kDemoGradientVbar = 0.4831;      // ml/g

// Where a band of density `density` lies at `rpm` and how wide it is (Gaussian σ), in
// the self-forming gradient between `meniscus` and `bottom` (both at speed) at
// `temperature` °C. False when the density does not occur in the cell.
bool demoBandPlace(double density, double molecular_weight, double rpm, double temperature,
                   double meniscus, double bottom, double& centre, double& sigma);

// One band of a scan: centre, σ (cm) and height.
struct VT_DemoBandShape
{
  double centre = 0.0;
  double sigma = 0.0;
  double height = 0.0;
};

// The bands of a scan at `rpm`: the fixed bands (radius, σ at 40 000 rpm, height at
// 40 000 rpm; narrower and higher at higher speed with the same area) and then the
// density bands of the options placed by the gradient.
QVector<VT_DemoBandShape> demoBandShapes(const VT_DemoRunOptions& options,
                                         const QVector<double>& radii,
                                         const QVector<double>& widths,
                                         const QVector<double>& heights, double rpm,
                                         double temperature, double meniscus, double bottom);

// The true meniscus at rest of triple `triple`: the run description's nominal value
// moved by the options' meniscus offset.
double demoMeniscus(const VT_DemoRunOptions& options, int triple);

// Readings of an intensity run from absorbances: I = I₀ · 10^(−A).
void demoToIntensity(QVector<double>& readings);

// Readings of an interference run: the fringes carry an offset of their own in each scan
// (number `scan` of the cell), which the analysis must take as part of the baseline.
void demoToFringes(QVector<double>& readings, int scan);

// A check scan at the options' check speed before the run's first scan: the loaded
// solution still even over the column, the meniscus spike at that speed, with noise
// from `normal` (standard normal deviates). Nothing when no check speed is set.
void demoAddCheckScan(const VT_DemoRunOptions& options, double meniscus, double stretch_c0,
                      double stretch_c1, int triple, const std::function<double()>& normal,
                      VT_DataIO::RawData& data);

// What is wrong with the variant options, or empty.
QString demoVariantProblem(const VT_DemoRunOptions& options);

// Channel of the reference (solvent) intensity in an intensity run with a reference.
constexpr char kDemoReferenceChannel = 'B';

// The reference intensity of the cell of `sample` (an intensity triple): the full
// intensity with noise at every reading of every scan, in channel kDemoReferenceChannel.
VT_DataIO::RawData demoReferenceTriple(const VT_DemoRunOptions& options,
                                       const VT_DataIO::RawData& sample,
                                       const std::function<double()>& normal);
