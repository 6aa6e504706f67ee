// Shared part of every fit: data, parameters, the progress hooks and the hand-over of
// the fitted curves.
#include "vt_minimize.h"

#include <algorithm>
#include <cmath>

VT_Minimize::VT_Minimize(const QVector<WavelengthScan>& scans, const double* parameters,
                         int parameter_count, const QString& title, bool show_progress,
                         QObject* parent)
    : QObject(parent), scans_(scans), title_(title), show_progress_(show_progress)
{
    // A reading that is not a number (a detector dropout) would spoil every step of
    // the fit; it is left out, and the fitted curve skips its radius too.
    for (WavelengthScan& scan : scans_) {
        auto& readings = scan.readings;
        readings.erase(std::remove_if(readings.begin(), readings.end(),
                                      [](const Reading& r) {
                                          return !std::isfinite(r.radius)
                                                 || !std::isfinite(r.value);
                                      }),
                       readings.end());
    }
    if (parameters != nullptr && parameter_count > 0)
        parameters_ = QVector<double>(parameters, parameters + parameter_count);
}

VT_Minimize::~VT_Minimize() = default;

int VT_Minimize::point_count() const
{
    int count = 0;
    for (const WavelengthScan& scan : scans_)
        count += scan.readings.size();
    return count;
}

bool VT_Minimize::Fit()
{
    iterations_ = 0;
    evaluations_ = 0;
    if (scans_.isEmpty() || point_count() == 0 || parameters_.isEmpty()) {
        status_ = NoData;
        residual_rms_ = 0.0;
        return false;
    }

    if (show_progress_)
        begin_progress();

    const QVector<double> start = parameters_;
    status_ = minimise();
    for (double p : parameters_)
        if (!std::isfinite(p))
            status_ = Failed;
    if (status_ == Failed)
        parameters_ = start;  // a diverged fit leaves the start values, not garbage

    if (show_progress_)
        end_progress();

    // Root mean square residual and the fitted curve of every scan, at its own radii.
    QVector<QVector<double> > x(scans_.size());
    QVector<QVector<double> > y(scans_.size());
    double sum_squares = 0.0;
    for (int s = 0; s < scans_.size(); ++s) {
        const QVector<Reading>& readings = scans_[s].readings;
        x[s].reserve(readings.size());
        y[s].reserve(readings.size());
        for (const Reading& reading : readings) {
            const double fitted = model(s, reading.radius);
            x[s].append(reading.radius);
            y[s].append(fitted);
            sum_squares += (fitted - reading.value) * (fitted - reading.value);
        }
    }
    residual_rms_ = std::sqrt(sum_squares / point_count());

    emit get_yfit(x, y);
    return status_ == Converged;
}
