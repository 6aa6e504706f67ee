// Plot picker: a pick on the plot canvas (press, optional drag, release with the
// button and modifiers of the picker's MouseSelect1 pattern) emits cMouseUp with
// the released position in plot coordinates (x on the bottom axis, y on the left).
#ifndef VT_PLOT_PICKER_H
#define VT_PLOT_PICKER_H

#include <qwt_compat.h>
#include <qwt_plot_picker.h>

class QwtPlot;

class VT_PlotPicker : public QwtPlotPicker
{
    Q_OBJECT

public:
    explicit VT_PlotPicker(QwtPlot* plot);

signals:
    // QwtDoublePoint is spelled out so that connections by signature text find it.
    void cMouseUp(const QwtDoublePoint& point);

private slots:
    void point_selected(const QPointF& point);
};

#endif
