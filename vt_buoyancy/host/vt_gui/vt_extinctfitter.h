// The band fitter of the windows: VT_BandFitter (Gaussian bands over one baseline per
// scan, see vt_band_fitter.h) with a progress window that has a "Stop" button when it is
// asked for one.
#ifndef VT_EXTINCTFITTER_H
#define VT_EXTINCTFITTER_H

#include <QPointer>

#include "vt_band_fitter.h"

class QProgressDialog;

class VT_ExtinctFitter : public VT_BandFitter
{
    Q_OBJECT

public:
    VT_ExtinctFitter(const QVector<WavelengthScan>& scans, const double* parameters,
                     int group_count, int parameter_count, const QString& title,
                     bool show_progress, QObject* parent = nullptr);
    ~VT_ExtinctFitter() override;

protected:
    void begin_progress() override;
    void end_progress() override;
    bool report_progress() override;

private:
    QPointer<QProgressDialog> progress_;  // exists while a fit with progress runs
};

#endif
