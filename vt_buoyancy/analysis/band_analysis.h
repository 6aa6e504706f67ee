// The band analysis of one triple's scan, without widgets, safe to run off the GUI
// thread: the band fitter on the readings inside the solution column, the choice of the
// material bands, a second fit with those bands alone, and each band centre's standard
// error from that fit's covariance. Radii in cm, readings in the data's unit.
#ifndef BAND_ANALYSIS_H
#define BAND_ANALYSIS_H

#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "band_selection.h"
#include "vt_wavelength_scan.h"

class VT_BandFitter;

struct BandFitRequest
{
   QString triple;                  // "cell / channel / wavelength"
   QVector<WavelengthScan> scans;   // the scans to fit (the triple's last drawn scan)
   double meniscus = 0.0;           // cm, at speed
   double bottom = 0.0;             // cm, at speed
   quint64 generation = 0;          // the load the request belongs to
   bool keep_fitter = true;         // hand the final fitter over to the main thread
};

// One material band found by the analysis.
struct PeakEstimate
{
   double centre = 0.0;        // cm
   double centre_error = 0.0;  // standard error of the centre, cm
   double amplitude = 0.0;     // data unit
   double width = 0.0;         // Gaussian σ, cm
   double width_error = 0.0;   // standard error of the width, cm
};

struct BandFitOutcome
{
   QString triple;
   quint64 generation = 0;
   bool fitted = false;             // the fit converged; peaks and curve are valid
   QString failure;                 // why the fit failed (empty when fitted)
   QVector<double> curve_x;         // fitted curve of the last scan, cm
   QVector<double> curve_y;
   QVector<PeakEstimate> peaks;     // sorted by centre
   double residual_rms = 0.0;       // of the final fit
   int reading_count = 0;           // readings inside the column that were fitted
   QSharedPointer<VT_BandFitter> fitter;  // the final fit, for inspection (when kept)
};

// Number of start bands of the first fit.
constexpr int kBandGroups = 24;

// scan_count baselines of 0.3, then kBandGroups bands (amplitude 1, centre in cm, width
// 0.015 cm) whose centres start at radius_min in steps of (radius_max − radius_min)/25,
// the step and its multiples in single precision: scan_count + 72 values.
QVector<double> band_fit_start_parameters(int scan_count, double radius_min, double radius_max);

// Readings are kept clear of the meniscus and the bottom by this distance, cm: the
// meniscus shows as a sharp spike, and the bottom reflects.
constexpr double kColumnEdgeMargin = 0.02;

// The readings of `scans` strictly inside (meniscus + margin, bottom − margin).
QVector<WavelengthScan> readings_inside_column(const QVector<WavelengthScan>& scans,
                                               double meniscus, double bottom);

// A straight line under the bands of a scan: value = intercept + slope · radius.
struct LinearBaseline
{
   double intercept = 0.0;  // data unit
   double slope = 0.0;      // data unit per cm
   double at(double radius) const { return intercept + slope * radius; }
};

// The gradient material's sloping baseline of one scan: a least-squares line refitted
// to the readings that do not stand above it by more than three times the noise (the
// noise taken from the readings below the line), so that bands do not lift it.
LinearBaseline lower_baseline(const WavelengthScan& scan);

// The scan with `line` taken off every reading.
WavelengthScan without_baseline(const WavelengthScan& scan, const LinearBaseline& line);

// Standard errors of the band centres of a converged band fit on `scans_fitted` (the
// scans the fitter was given), from its covariance σ² (JᵀJ)⁺ with σ² = residual sum of
// squares / (readings − parameters). Not a number for a centre the data do not determine.
QVector<double> centre_standard_errors(const VT_BandFitter& fitter,
                                       const QVector<WavelengthScan>& scans_fitted);

// Standard errors of the band centres and widths, as centre_standard_errors.
struct BandStandardErrors
{
   QVector<double> centres;  // cm, one per band group
   QVector<double> widths;   // cm, one per band group
};
BandStandardErrors band_standard_errors(const VT_BandFitter& fitter,
                                        const QVector<WavelengthScan>& scans_fitted);

// The bands `start` fitted again to the one scan `scan` alone (readings inside the
// column, its baseline taken off as in analyse_bands), each with its standard errors,
// by centre; empty when the fit fails. For comparing the scans of a speed step.
QVector<PeakEstimate> refit_bands(const WavelengthScan& scan, const QVector<PeakEstimate>& start,
                                  double meniscus, double bottom);

// Runs the whole analysis. Creates its fitters in the calling thread; the returned
// fitter is handed over to the application's main thread.
BandFitOutcome analyse_bands(const BandFitRequest& request);

#endif
