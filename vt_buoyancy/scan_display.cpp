// Scan display and position picking: the scans of the selected triple at the selected
// speed step (the focused scan in red; in the automatic window the fitted curve in cyan
// and the peaks found), and a pick on the plot taken as meniscus or peak radius (cm).
#include "vt_buoyancy.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <algorithm>

#include "buoyant_density.h"
#include "vt_plot.h"

namespace {
// Start values of the running ranges: any reading widens them.
constexpr double kRangeStart = 1e99;
// Share of the data range left free on each side of an axis.
constexpr double kMarginDivisor = 30.0;

void set_axis_with_margin(QwtPlot* plot, int axis, double minimum, double maximum)
{
   const double margin = (maximum - minimum) / kMarginDivisor;
   plot->setAxisScale(axis, minimum - margin, maximum + margin);
}
}  // namespace

void VT_Buoyancy::plot_scan(double value)
{
   const QString triple = triple_selector->itemText(current_triple);
   current_scan = static_cast<int>(value);

   const int point_count = current_data.pointCount();
   const int scan_count = current_data.scanCount();
   QVector<double> x(point_count);
   QVector<double> y(point_count);

   data_plot->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
   v_line = nullptr;

   const QString speed_text = speed_selector->currentText();
   current_rpm = speed_text.toDouble();

   double radius_min = kRangeStart;
   double radius_max = -kRangeStart;
   double value_min = kRangeStart;
   double value_max = -kRangeStart;
   int drawn = 0;
   QString last_title;

   for (int i = 0; i < scan_count; ++i)
   {
      const VT_DataIO::Scan& scan = current_data.scanData[i];
      if (QString::number(scan.rpm, 'g', 6) != speed_text)
         continue;

      const int readings = std::min(point_count, scan.readings.size());
      for (int j = 0; j < readings; ++j)
      {
         x[j] = current_data.xvalues[j];
         y[j] = scan.readings[j];
         radius_min = std::min(radius_min, x[j]);
         radius_max = std::max(radius_max, x[j]);
         value_min = std::min(value_min, y[j]);
         value_max = std::max(value_max, y[j]);
      }

      last_title = tr("Raw Data at ") + number_text(scan.seconds) + tr(" seconds") + " #"
                   + QString::number(i);
      QwtPlotCurve* curve = vt_curve(data_plot, last_title);
      curve->setSamples(x.constData(), y.constData(), readings);

      // The focus counts the scans drawn at this speed, so that the counter's range
      // reaches every one of them.
      if (drawn == current_scan - 1)
      {
         current_point.temperature = scan.temperature;
         curve->setPen(QPen(Qt::red));
         // Drawn above the other scans so that the focus stays in sight.
         curve->setZ(curve->z() + 1.0);
      }

      set_axis_with_margin(data_plot, QwtPlot::yLeft, value_min, value_max);
      set_axis_with_margin(data_plot, QwtPlot::xBottom, radius_min, radius_max);
      ++drawn;
   }

   // May re-enter this slot through the counter's value change; the last call draws.
   scan_counter->setMinimum(1);
   scan_counter->setMaximum(drawn);

   // The fitted curve (automatic.cpp); the peaks are marked with the meniscus
   // (mark_positions, through update_fields).
   if (auto_mode)
      draw_fit(triple, last_title, radius_min, radius_max, value_min, value_max);

   data_plot->replot();

   // The analysis's result saves the triple's points when it arrives (automatic_fits.cpp).
   if (auto_mode && !session.analysis_of(triple))
      fit_triple(triple, radius_min, radius_max);

   update_fields();
}

void VT_Buoyancy::draw_vline(double radius)
{
   const QwtScaleDiv& scale = data_plot->axisScaleDiv(QwtPlot::yLeft);
   const double upper = scale.upperBound();
   const double lower = scale.lowerBound();
   const double inset = (upper - lower) / kMarginDivisor;

   const double xs[2] = {radius, radius};
   const double ys[2] = {upper - inset, lower + inset};
   v_line = vt_curve(data_plot, "V-Line");
   // The pick line follows the mouse; the legend names the marks it leaves. Taken off
   // the plot and put back, so that the legend forgets its entry.
   v_line->detach();
   v_line->setItemAttribute(QwtPlotItem::Legend, false);
   v_line->attach(data_plot);
   v_line->setSamples(xs, ys, 2);
   v_line->setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   data_plot->replot();
}

void VT_Buoyancy::mouse(const QwtDoublePoint& point)
{
   const double radius = point.x();

   if (meniscus_radio->isChecked())
   {
      meniscus_field->setText(number_text(radius));
      // Stored at rest, so that it follows later speed changes.
      if (has_triple())
         meniscus_at_rest[current_triple] = radius - calc_stretch();
      current_point.meniscus = radius;
      meniscus_radio->setEnabled(true);
      peak_radio->setEnabled(true);
      // The peak density follows the new meniscus at once.
      if (has_triple())
         update_fields();
   }
   else
   {
      current_point.peakPosition = radius;
      write_button->setEnabled(true);
      calc_points();
   }

   if (plot_frame->zoom_button()->isChecked())
      plot_frame->zoom_button()->setChecked(false);

   // The line of the latest pick stays until the next pick or redraw.
   if (v_line)
   {
      v_line->detach();
      delete v_line;
      v_line = nullptr;
   }
   draw_vline(radius);
   mark_positions();
}
