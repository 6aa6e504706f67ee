// Levenberg-Marquardt fit of the band model (Eigen's solver, MINPACK's method with a
// pivoting QR, and an analytic Jacobian). Kept in its own file: the solver templates
// compile slowly.
//
// The solver works on internal parameters that keep the model physical without
// bounds: a_k = q_k^2 (amplitude never negative) and w_k = sqrt(v_k^2 + w_min^2)
// (width never below w_min, the fitter's minimum_width()). With r = radius,
// d = r - c_k and g = exp(-d^2 / (2 w_k^2)):
//
//   dy/db_s = 1 (rows of scan s)     dy/dq_k = 2 q_k g
//   dy/dc_k = a_k g d / w_k^2        dy/dv_k = a_k g d^2 v_k / w_k^4
#include "vt_band_fitter.h"

#include <Eigen/Core>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <cmath>
#include <functional>

namespace {

// A band adds nothing measurable beyond this many widths from its centre
// (exp(-kReach^2 / 2) < 1e-14), so it is not evaluated there.
constexpr double kReach = 8.0;

// Residuals (model minus reading) of all scans, one row per reading, in scan order.
struct BandResiduals : Eigen::DenseFunctor<double>
{
    BandResiduals(int inputs, int values) : Eigen::DenseFunctor<double>(inputs, values) {}

    Eigen::VectorXd radius;   // per row, cm
    Eigen::VectorXd reading;  // per row
    Eigen::VectorXi scan;     // per row, scan index
    int scan_count = 0;
    int group_count = 0;
    double min_width2 = 0.0;  // square of the smallest band width, cm^2
    std::function<bool()> keep_going;  // false: the user stopped the fit

    int operator()(const Eigen::VectorXd& p, Eigen::VectorXd& f) const
    {
        for (int i = 0; i < values(); ++i) {
            double y = p[scan[i]];
            for (int k = 0; k < group_count; ++k) {
                const int o = scan_count + 3 * k;
                const double a = p[o] * p[o];
                const double w2 = p[o + 2] * p[o + 2] + min_width2;
                const double d = radius[i] - p[o + 1];
                if (d * d < kReach * kReach * w2)
                    y += a * std::exp(-d * d / (2.0 * w2));
            }
            f[i] = y - reading[i];
        }
        return keep_going() ? 0 : -1;
    }

    int df(const Eigen::VectorXd& p, Eigen::MatrixXd& jac) const
    {
        jac.setZero();
        for (int i = 0; i < values(); ++i) {
            jac(i, scan[i]) = 1.0;
            for (int k = 0; k < group_count; ++k) {
                const int o = scan_count + 3 * k;
                const double q = p[o];
                const double a = q * q;
                const double v = p[o + 2];
                const double w2 = v * v + min_width2;
                const double d = radius[i] - p[o + 1];
                if (d * d >= kReach * kReach * w2)
                    continue;
                const double g = std::exp(-d * d / (2.0 * w2));
                jac(i, o) = 2.0 * q * g;
                jac(i, o + 1) = a * g * d / w2;
                jac(i, o + 2) = a * g * d * d * v / (w2 * w2);
            }
        }
        return 0;
    }
};

}  // namespace

VT_Minimize::Status VT_BandFitter::minimise()
{
    BandResiduals residuals(scans_.size() + 3 * group_count_, point_count());
    residuals.scan_count = scans_.size();
    residuals.group_count = group_count_;
    const double min_width2 = minimum_width() * minimum_width();
    residuals.min_width2 = min_width2;
    const int rows = point_count();
    residuals.radius.resize(rows);
    residuals.reading.resize(rows);
    residuals.scan.resize(rows);
    int row = 0;
    for (int s = 0; s < scans_.size(); ++s)
        for (const Reading& reading : scans_[s].readings) {
            residuals.radius[row] = reading.radius;
            residuals.reading[row] = reading.value;
            residuals.scan[row] = s;
            ++row;
        }
    int evaluations = 0;
    bool stopped = false;  // the solver does not report a stop during its first evaluation
    residuals.keep_going = [this, &evaluations, &stopped]() {
        evaluations_ = ++evaluations;
        stopped = stopped || !report_progress();
        return !stopped;
    };

    // Internal parameters from the physical ones.
    Eigen::VectorXd p(residuals.inputs());
    for (int s = 0; s < scans_.size(); ++s)
        p[s] = parameters_[s];
    for (int k = 0; k < group_count_; ++k) {
        const int o = scans_.size() + 3 * k;
        p[o] = std::sqrt(std::fabs(parameters_[o]));
        p[o + 1] = parameters_[o + 1];
        p[o + 2] = std::sqrt(qMax(0.0, parameters_[o + 2] * parameters_[o + 2] - min_width2));
    }

    Eigen::LevenbergMarquardt<BandResiduals> solver(residuals);
    solver.setMaxfev(max_evaluations);
    solver.setFtol(1e-5);   // relative reduction of the sum of squares per step
    solver.setXtol(1e-6);   // relative change of the parameters
    const Eigen::LevenbergMarquardtSpace::Status outcome = solver.minimize(p);
    iterations_ = static_cast<int>(solver.iterations());
    evaluations_ = static_cast<int>(solver.nfev());

    // Physical parameters from the internal ones.
    for (int s = 0; s < scans_.size(); ++s)
        parameters_[s] = p[s];
    for (int k = 0; k < group_count_; ++k) {
        const int o = scans_.size() + 3 * k;
        parameters_[o] = p[o] * p[o];
        parameters_[o + 1] = p[o + 1];
        parameters_[o + 2] = std::sqrt(p[o + 2] * p[o + 2] + min_width2);
    }

    if (stopped)
        return Stopped;
    switch (outcome) {
    case Eigen::LevenbergMarquardtSpace::RelativeReductionTooSmall:
    case Eigen::LevenbergMarquardtSpace::RelativeErrorTooSmall:
    case Eigen::LevenbergMarquardtSpace::RelativeErrorAndReductionTooSmall:
    case Eigen::LevenbergMarquardtSpace::CosinusTooSmall:
    case Eigen::LevenbergMarquardtSpace::FtolTooSmall:
    case Eigen::LevenbergMarquardtSpace::XtolTooSmall:
    case Eigen::LevenbergMarquardtSpace::GtolTooSmall:
        return Converged;  // no further progress possible at machine precision counts too
    case Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation:
        return IterationLimit;
    case Eigen::LevenbergMarquardtSpace::UserAsked:
        return Stopped;
    default:
        return Failed;
    }
}
