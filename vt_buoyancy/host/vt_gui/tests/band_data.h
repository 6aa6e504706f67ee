// Synthetic scans for the band fitter: Gaussian bands over a baseline, with
// reproducible normal noise.
#ifndef BAND_DATA_H
#define BAND_DATA_H

#include <QVector>
#include <cmath>
#include <random>

#include "vt_wavelength_scan.h"

struct Band
{
    double amplitude;
    double centre;  // cm
    double width;   // cm, Gaussian sigma
};

inline WavelengthScan band_scan(int points, double first_radius, double last_radius,
                                double baseline, const QVector<Band>& bands, double noise,
                                unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    WavelengthScan scan;
    scan.description = "synthetic scan";
    for (int i = 0; i < points; ++i) {
        const double r = first_radius + (last_radius - first_radius) * i / (points - 1);
        double y = baseline;
        for (const Band& b : bands)
            y += b.amplitude * std::exp(-(r - b.centre) * (r - b.centre) / (2 * b.width * b.width));
        y += noise * gauss(generator);
        scan.readings.append(Reading{static_cast<float>(r), static_cast<float>(y)});
    }
    return scan;
}

// The start values the automatic window hands over: baselines 0.3 and 24 bands of
// amplitude 1, width 0.015 cm, evenly spread from the smallest radius.
inline QVector<double> window_start_values(int scans, double min_r, double max_r)
{
    QVector<double> start(scans, 0.3);
    const float step = static_cast<float>((max_r - min_r) / 25.0);
    for (int k = 0; k < 24; ++k)
        start << 1.0 << min_r + static_cast<float>(step * k) << 0.015;
    return start;
}

#endif
