// Synthetic buoyant density equilibrium runs: Gaussian bands of banded material at
// chosen radii over a sloping baseline, with measurement noise, a small temperature
// drift and several scans at each of several rotor speeds. Deterministic for a seed.
#pragma once

#include <QString>
#include <QVector>

#include "vt_demo_variants.h"

// One band given explicitly: where it lies, how wide and how high it is.
struct VT_DemoBand
{
  double radius = 0.0;     // centre, cm
  double width = 0.0;      // Gaussian sigma at 40 000 rpm, cm (scales as 1/rpm)
  double amplitude = 0.0;  // peak height at 40 000 rpm (the area is kept at other speeds)
};

struct VT_DemoRunOptions
{
  QString run_id = "demo_buoyancy";
  int triples = 3;                          // cells 1 … triples, channel A
  QVector<double> speeds = {40000.0, 50000.0, 60000.0};   // rpm, one speed step each
  int scans_per_speed = 4;
  QVector<double> first_bands = {6.5, 6.63, 6.72};          // band radii of cell 1, cm
  QVector<double> other_bands = {6.51, 6.622, 6.722, 6.8};  // band radii of other cells, cm
  double meniscus_first = 6.045;            // cm, cell 1
  double meniscus_other = 6.01;             // cm, other cells
  double bottom_at_rest = 7.2;              // cm
  double radial_step = 0.002;               // cm between readings
  double baseline = 0.3;                    // absorbance at the meniscus
  double band_width_at_40k = 0.018;         // Gaussian sigma at 40 000 rpm, cm (scales as 1/rpm)
  double noise = 0.004;                     // standard deviation of the reading noise
  double start_temperature = 20.0;          // °C
  double temperature_drift = 0.2;           // °C over the whole run
  double wavelength = 260.0;                // nm
  QString data_type = "RA";
  QString experiment_type = "Buoyancy";
  unsigned seed = 1;
  // When not empty, every triple gets exactly these bands (first_bands, other_bands and
  // the drawn heights are not used).
  QVector<VT_DemoBand> bands;
  // Readings start this far (cm) before the meniscus at rest, so that the air and the
  // meniscus (a sharp spike, moving out with the rotor stretch) are in the scans; 0:
  // readings start 0.02 cm beyond the meniscus.
  double air_before_meniscus = 0.0;
  int radial_points = 0;                    // number of radii; 0: set by radial_step
  // Variants for held-out tests (vt_demo_variants.h):
  double meniscus_offset = 0.0;             // cm the true meniscus lies beyond meniscus_first/other
  double check_scan_rpm = 0.0;              // > 0: one scan at this speed first in each cell
  QVector<VT_DemoDensityBand> density_bands;  // bands placed by the gradient, in every triple
  bool intensity_reference = false;         // intensity runs: a reference channel per cell
};

// Writes the run directory `parent_directory`/<run id>: its description file and one
// data file per triple. Returns false with a message when it cannot.
bool makeDemoRun(const VT_DemoRunOptions& options, const QString& parent_directory,
                 QString& run_directory, QString& error);

// Time (s since the start of the run) of scan `scan` (0-based) of speed step `step` in
// triple `triple`, when every step holds `scans_per_speed` scans: strictly increasing
// over the steps and scans of a triple for any number of scans per step.
double demoScanSeconds(int step, int scan, int scans_per_speed, int triple);
