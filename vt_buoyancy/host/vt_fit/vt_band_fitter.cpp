// Gaussian bands over one baseline per scan: parameters, model and accessors.
// The minimisation itself is in vt_extinct_fit.cpp.
#include "vt_band_fitter.h"

#include <algorithm>
#include <cmath>

VT_BandFitter::VT_BandFitter(const QVector<WavelengthScan>& scans, const double* parameters,
                                   int group_count, int parameter_count, const QString& title,
                                   bool show_progress, QObject* parent)
    : VT_Minimize(scans, parameters, parameter_count, title, show_progress, parent),
      group_count_(qMax(0, group_count)), minimum_width_(kMinimumWidth)
{
    // Smallest band width: 1.5 mean reading spacings of the densest scan.
    for (const WavelengthScan& scan : scans_) {
        const int n = scan.readings.size();
        if (n < 2)
            continue;
        const double spacing =
            std::fabs(scan.readings.last().radius - scan.readings.first().radius) / (n - 1);
        if (spacing > 0.0)
            minimum_width_ = std::max(minimum_width_, std::min(1.5 * spacing, 0.01));
    }

    // Missing start values: a baseline of 0 and bands of zero amplitude (width 1 mm
    // so that the model stays defined); values beyond the layout are dropped.
    const int wanted = scans_.size() + 3 * group_count_;
    const int given = parameters_.size();
    parameters_.resize(wanted);
    for (int i = given; i < wanted; ++i) {
        const int band_slot = (i - scans_.size()) % 3;
        parameters_[i] = (i >= scans_.size() && band_slot == 2) ? 0.1 : 0.0;
    }
    // Amplitudes start non-negative and widths positive.
    for (int k = 0; k < group_count_; ++k) {
        double& a = parameters_[scans_.size() + 3 * k];
        double& w = parameters_[scans_.size() + 3 * k + 2];
        a = std::fabs(a);
        w = std::fabs(w);
        if (w < minimum_width_)
            w = minimum_width_;
    }
}

double VT_BandFitter::baseline(int scan) const { return parameters_.value(scan); }

double VT_BandFitter::amplitude(int group) const
{
    return parameters_.value(scans_.size() + 3 * group);
}

double VT_BandFitter::centre(int group) const
{
    return parameters_.value(scans_.size() + 3 * group + 1);
}

double VT_BandFitter::width(int group) const
{
    return parameters_.value(scans_.size() + 3 * group + 2);
}

double VT_BandFitter::model(int scan, double radius) const
{
    // y_s(r) = b_s + sum_k a_k exp(-(r - c_k)^2 / (2 w_k^2))
    double y = baseline(scan);
    for (int k = 0; k < group_count_; ++k) {
        const double w = width(k);
        const double d = radius - centre(k);
        y += amplitude(k) * std::exp(-d * d / (2.0 * w * w));
    }
    return y;
}
