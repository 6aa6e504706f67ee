// Plot picker that reports the released pick position in plot coordinates.
#include "vt_plot_picker.h"

#include <QPen>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

VT_PlotPicker::VT_PlotPicker(QwtPlot* plot)
    : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, plot->canvas())
{
    // Press starts the pick, dragging moves the rubber band, release selects.
    setStateMachine(new QwtPickerDragPointMachine);
    setTrackerMode(QwtPicker::ActiveOnly);
    setRubberBandPen(QPen(Qt::white, 1, Qt::DashLine));
    setTrackerPen(QPen(Qt::white));
    setEnabled(true);
    connect(this, qOverload<const QPointF&>(&QwtPlotPicker::selected), this,
            &VT_PlotPicker::point_selected);
}

void VT_PlotPicker::point_selected(const QPointF& point)
{
    emit cMouseUp(point);
}
