// Least-squares fit of a model to one or more scans. VT_Minimize holds what every
// fit shares: the scans, the parameter vector, the result figures and the signal
// that hands over the fitted curves; a derived class supplies the model. Qt Core only:
// a window may show the progress through the three progress hooks.
#ifndef VT_MINIMIZE_H
#define VT_MINIMIZE_H

#include <QObject>
#include <QString>
#include <QVector>

#include "vt_wavelength_scan.h"

class VT_Minimize : public QObject
{
    Q_OBJECT

public:
    // How the last Fit ended.
    enum Status {
        NotRun,        // Fit has not been called
        NoData,        // no scan or no reading: nothing was fitted
        Converged,     // the sum of squares or the step became small enough
        IterationLimit,// stopped after the largest allowed number of model evaluations
        Failed,        // the model could not be evaluated (for example not finite)
        Stopped        // the user stopped the fit in the progress window
    };

    // scans: the data (readings that are not finite numbers are left out);
    // parameters: parameter_count start values; title: shown in the progress window;
    // show_progress: show a progress window while fitting.
    VT_Minimize(const QVector<WavelengthScan>& scans, const double* parameters,
                int parameter_count, const QString& title, bool show_progress,
                QObject* parent = nullptr);
    ~VT_Minimize() override;

    // Runs the fit from the current parameters. Before it returns it emits get_yfit
    // with, per scan, the radii and the fitted values, unless there was no data
    // (status NoData: no fit, no signal, parameters unchanged). True when converged.
    bool Fit();

    const QVector<double>& parameters() const { return parameters_; }
    Status status() const { return status_; }
    int iterations() const { return iterations_; }            // LM iterations of the last fit
    int evaluations() const { return evaluations_; }          // model evaluations
    double residual_rms() const { return residual_rms_; }     // root mean square residual
    int point_count() const;                                  // readings in all scans

    int max_evaluations = 2000;  // bound on model evaluations of one fit
    int progress_delay_ms = 400; // a fit shorter than this shows no progress window

    // The fitted model for scan s at the given radius with the current parameters.
    virtual double model(int scan, double radius) const = 0;

signals:
    // x[s], y[s]: radii and fitted values of scan s.
    void get_yfit(QVector<QVector<double> >& x, QVector<QVector<double> >& y);

protected:
    // Runs the minimisation on parameters_; sets iterations_, evaluations_ and returns
    // the final status (Converged, IterationLimit, Failed or Stopped).
    virtual Status minimise() = 0;

    // Progress of a fit with show_progress: begin_progress before the minimisation,
    // report_progress after each model evaluation (false: stop the fit), end_progress
    // after it. Without a window nothing is shown and the fit always goes on.
    virtual void begin_progress() {}
    virtual void end_progress() {}
    virtual bool report_progress() { return true; }

    QVector<WavelengthScan> scans_;
    QVector<double> parameters_;
    QString title_;
    bool show_progress_;
    Status status_ = NotRun;
    int iterations_ = 0;
    int evaluations_ = 0;
    double residual_rms_ = 0.0;
};

#endif
