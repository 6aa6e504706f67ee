// The progress window of the band fitter: shown after progress_delay_ms while a fit
// runs, with a "Stop" button that ends the fit.
#include "vt_extinctfitter.h"

#include <QApplication>
#include <QProgressDialog>

VT_ExtinctFitter::VT_ExtinctFitter(const QVector<WavelengthScan>& scans, const double* parameters,
                                   int group_count, int parameter_count, const QString& title,
                                   bool show_progress, QObject* parent)
    : VT_BandFitter(scans, parameters, group_count, parameter_count, title, show_progress, parent)
{
}

VT_ExtinctFitter::~VT_ExtinctFitter()
{
    delete progress_;
}

void VT_ExtinctFitter::begin_progress()
{
    // The texts keep the translation context of the shared fitting code.
    progress_ = new QProgressDialog(
        QCoreApplication::translate("VT_Minimize", "Fitting %1 ...")
            .arg(title_.isEmpty() ? QCoreApplication::translate("VT_Minimize", "the scans") : title_),
        QCoreApplication::translate("VT_Minimize", "Stop"), 0, max_evaluations);
    progress_->setWindowTitle(QCoreApplication::translate("VT_Minimize", "Band fit"));
    progress_->setMinimumDuration(progress_delay_ms);
    progress_->setAttribute(Qt::WA_DeleteOnClose, false);
}

void VT_ExtinctFitter::end_progress()
{
    delete progress_;
    progress_ = nullptr;
}

bool VT_ExtinctFitter::report_progress()
{
    if (progress_ == nullptr)
        return true;
    progress_->setValue(qMin(evaluations_, max_evaluations));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !progress_->wasCanceled();
}
