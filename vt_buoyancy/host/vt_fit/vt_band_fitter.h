// Band fitter for the scans of one triple, on Qt Core alone (the window's fitter with a
// progress window, VT_ExtinctFitter, derives from it). Model, for scan s at radius r:
//
//   y_s(r) = b_s + sum_k a_k exp(-(r - c_k)^2 / (2 w_k^2))
//
// one baseline b_s per scan, then one group (amplitude a_k, centre c_k in cm, width
// w_k in cm) per Gaussian band, the bands shared by all scans. Parameter layout:
// b_0 … b_{n-1}, a_0, c_0, w_0, a_1, c_1, w_1, … (n = number of scans). Amplitudes
// are kept non-negative and widths at least minimum_width(): one and a half times
// the mean spacing of the readings, since a narrower band would fit single noisy
// readings rather than material.
#ifndef VT_BAND_FITTER_H
#define VT_BAND_FITTER_H

#include "vt_minimize.h"

class VT_BandFitter : public VT_Minimize
{
    Q_OBJECT

public:
    // parameters: parameter_count = scans + 3 * group_count start values in the layout
    // above. A count that does not match is corrected: missing values are filled with
    // a baseline of 0 and bands of zero amplitude, extra values are ignored.
    VT_BandFitter(const QVector<WavelengthScan>& scans, const double* parameters,
                     int group_count, int parameter_count, const QString& title,
                     bool show_progress, QObject* parent = nullptr);

    static constexpr double kMinimumWidth = 1e-4;  // cm; floor of minimum_width()

    int group_count() const { return group_count_; }
    int scan_count() const { return scans_.size(); }

    double minimum_width() const { return minimum_width_; }  // cm

    double baseline(int scan) const;
    double amplitude(int group) const;
    double centre(int group) const;
    double width(int group) const;

    double model(int scan, double radius) const override;

protected:
    Status minimise() override;  // Levenberg-Marquardt, in vt_extinct_fit.cpp

private:
    int group_count_;
    double minimum_width_;
};

#endif
