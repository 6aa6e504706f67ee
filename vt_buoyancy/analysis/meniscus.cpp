// Locating the meniscus spike in scans; see meniscus.h.
#include "meniscus.h"

#include <QCoreApplication>

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include <algorithm>
#include <cmath>

namespace {
// The spike falls to half its height within this distance of its top, cm.
constexpr double kSpikeHalfWidth = 0.008;
// The edge model is fitted to the readings this close to the spike's top, cm.
constexpr double kEdgeReach = 0.016;
// Share of the reading spacing kept as the least standard error of one scan's meniscus:
// a real edge is not exactly the model's shape.
constexpr double kShapeShare = 0.1;

// The readings around the meniscus as an edge with a spike on it:
//   y(r) = a + b Φ((r − m)/e) + h exp(−(r − m)² / (2 s²)),
// the level a of the air, the step b to the solution (blurred over e), the spike of
// height h and width s at the meniscus m (Φ the normal distribution function).
// Parameters (a, b, h, m, s, e).
struct EdgeResiduals
{
   using Scalar = double;
   using InputType = Eigen::VectorXd;
   using ValueType = Eigen::VectorXd;
   using JacobianType = Eigen::MatrixXd;
   enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

   QVector<double> radius;
   QVector<double> reading;

   int inputs() const { return 6; }
   int values() const { return radius.size(); }

   static double model(const Eigen::VectorXd& p, double r)
   {
      const double x = (r - p[3]) / (std::fabs(p[4]) + 1e-6);
      const double edge = (r - p[3]) / (std::fabs(p[5]) + 1e-6);
      return p[0] + p[1] * 0.5 * std::erfc(-edge / std::sqrt(2.0)) + p[2] * std::exp(-0.5 * x * x);
   }

   int operator()(const Eigen::VectorXd& p, Eigen::VectorXd& f) const
   {
      for (int i = 0; i < radius.size(); ++i)
         f[i] = model(p, radius[i]) - reading[i];
      return 0;
   }
};

// The meniscus of one scan by the edge model, started from `start` (cm) with the spike's
// top value `top`, the air level `air` and the solution level `solution`; false when the
// fit does not settle near the start. `error` is its standard error from the fit.
bool fit_edge(const QVector<double>& radii, const QVector<double>& readings, double start,
              double top, double air, double solution, double spacing, double& radius,
              double& error)
{
   EdgeResiduals residuals;
   for (int i = 0; i < radii.size() && i < readings.size(); ++i)
      if (std::fabs(radii[i] - start) <= kEdgeReach && std::isfinite(readings[i]))
      {
         residuals.radius << radii[i];
         residuals.reading << readings[i];
      }
   const int n = residuals.radius.size();
   if (n < 9)
      return false;
   Eigen::VectorXd p(6);
   p << air, solution - air, top - 0.5 * (air + solution), start, spacing, 0.25 * spacing;
   Eigen::NumericalDiff<EdgeResiduals> functor(residuals);
   Eigen::LevenbergMarquardt<Eigen::NumericalDiff<EdgeResiduals>> solver(functor);
   solver.parameters.maxfev = 400;
   const int status = solver.minimize(p);
   if (status <= 0 || !p.allFinite() || std::fabs(p[3] - start) > 2.0 * spacing || !(p[2] > 0.0)
       || std::fabs(p[4]) > kSpikeHalfWidth)
      return false;

   // Standard error of m from σ² (JᵀJ)⁻¹, σ² = residual sum of squares / (n − 6).
   Eigen::VectorXd f(n);
   residuals(p, f);
   Eigen::MatrixXd jacobian(n, 6);
   functor.df(p, jacobian);
   // The blur of a sharp step between two readings does not change them: its column
   // is left out, and m's error is the one at the fitted blur.
   const Eigen::MatrixXd shape = jacobian.leftCols(5);
   const Eigen::MatrixXd normal = shape.transpose() * shape;
   const Eigen::FullPivLU<Eigen::MatrixXd> lu(normal);
   if (!lu.isInvertible())
      return false;
   const double variance = f.squaredNorm() / (n - 6) * lu.inverse()(3, 3);
   radius = p[3];
   error = std::sqrt(std::max(variance, 0.0) + std::pow(kShapeShare * spacing, 2));
   return true;
}

// Median of `values` (which it reorders); 0 when empty.
double median(QVector<double> values)
{
   if (values.isEmpty())
      return 0.0;
   const int middle = values.size() / 2;
   std::nth_element(values.begin(), values.begin() + middle, values.end());
   return values[middle];
}

// Reading noise from successive differences (which a smooth baseline and broad bands
// hardly change), robust against the spike: median |Δ| / (√2 · 0.6745).
double difference_noise(const QVector<double>& readings, int first, int last)
{
   QVector<double> differences;
   for (int i = std::max(first, 1); i <= last && i < readings.size(); ++i)
      if (std::isfinite(readings[i]) && std::isfinite(readings[i - 1]))
         differences << std::fabs(readings[i] - readings[i - 1]);
   return median(differences) / (std::sqrt(2.0) * 0.6745);
}
}  // namespace

bool locate_meniscus_in_scan(const QVector<double>& radii, const QVector<double>& readings,
                             double expected, double& radius, double& error)
{
   const int n = std::min(radii.size(), readings.size());
   int top = -1;
   for (int i = 0; i < n; ++i)
      if (std::fabs(radii[i] - expected) <= kMeniscusSearch && std::isfinite(readings[i])
          && (top < 0 || readings[i] > readings[top]))
         top = i;
   if (top < 2 || top > n - 3)
      return false;

   // Levels on both sides, 0.01 … 0.04 cm away from the top: air (or the column's
   // start) inside, the solution outside.
   QVector<double> inside;
   QVector<double> outside;
   for (int i = 0; i < n; ++i)
   {
      const double distance = radii[i] - radii[top];
      if (!std::isfinite(readings[i]))
         continue;
      if (distance <= -0.01 && distance >= -0.04)
         inside << readings[i];
      else if (distance >= 0.01 && distance <= 0.04)
         outside << readings[i];
   }
   if (inside.size() < 3 || outside.size() < 3)
      return false;
   const double noise = difference_noise(readings, 0, n - 1);
   const double clearance = kMeniscusClearance * std::max(noise, 1e-9);
   const double base = std::max(median(inside), median(outside));
   if (readings[top] - base < clearance)
      return false;
   // A spike, not a band: within kSpikeHalfWidth on each side it falls below half its
   // height (a band of matter is several times broader).
   const double half = base + 0.5 * (readings[top] - base);
   bool falls_inside = false;
   bool falls_outside = false;
   for (int i = 0; i < n; ++i)
   {
      const double distance = radii[i] - radii[top];
      if (std::fabs(distance) > kSpikeHalfWidth || !(readings[i] < half))
         continue;
      falls_inside = falls_inside || distance < 0.0;
      falls_outside = falls_outside || distance > 0.0;
   }
   if (!falls_inside || !falls_outside)
      return false;

   // Start from the vertex of the parabola through the top and its two neighbours, then
   // fit the edge with its spike: the parabola alone is pulled toward the solution by the
   // step under the spike.
   const double y0 = readings[top - 1];
   const double y1 = readings[top];
   const double y2 = readings[top + 1];
   const double curvature = y0 - 2.0 * y1 + y2;
   const double shift = curvature < 0.0 ? 0.5 * (y0 - y2) / curvature : 0.0;
   const double spacing = 0.5 * (radii[top + 1] - radii[top - 1]);
   const double vertex = radii[top] + std::clamp(shift, -0.5, 0.5) * spacing;
   if (fit_edge(radii, readings, vertex, readings[top], median(inside), median(outside), spacing,
                radius, error))
      return true;
   radius = vertex;
   error = spacing / 2.0;  // the top lies somewhere within half a spacing of the vertex
   return true;
}

MeniscusEstimate locate_meniscus(const VT_DataIO::RawData& data, const QVector<int>& scans,
                                 double expected)
{
   MeniscusEstimate estimate;
   QVector<double> found;
   double internal = 0.0;  // sum of the scans' own variances
   for (int index : scans)
   {
      if (index < 0 || index >= data.scanCount())
         continue;
      double radius = 0.0;
      double error = 0.0;
      if (locate_meniscus_in_scan(data.xvalues, data.scanData[index].readings, expected, radius,
                                  error))
      {
         found << radius;
         internal += error * error;
      }
   }
   if (found.isEmpty())
   {
      estimate.problem = QCoreApplication::translate(
                               "VT_Buoyancy", "no clear meniscus within %1 cm of %2 cm in the scans")
                               .arg(kMeniscusSearch)
                               .arg(expected, 0, 'g', 6);
      return estimate;
   }
   const int n = found.size();
   double sum = 0.0;
   for (double r : found)
      sum += r;
   const double mean = sum / n;
   double squares = 0.0;
   for (double r : found)
      squares += (r - mean) * (r - mean);
   // The larger of the scatter over the scans and the scans' own errors, for the mean.
   const double scatter_variance = n > 1 ? squares / (n - 1) / n : 0.0;
   const double internal_variance = internal / (double(n) * n);
   estimate.found = true;
   estimate.radius = mean;
   estimate.error = std::sqrt(std::max(scatter_variance, internal_variance));
   estimate.scans = found.size();
   return estimate;
}
