// Plot frame: a vertical layout holding a row of plot tools above a new plot.
// The tools are a checkable zoom button (drag a rectangle to zoom, right click
// to step back, unchecking restores the full view), a button that saves the
// plot as an image, and an optional legend toggle.
#ifndef VT_PLOT_H
#define VT_PLOT_H

#include <QString>
#include <QVBoxLayout>

class QToolButton;
class QwtPlot;
class QwtPlotZoomer;

class VT_Plot : public QVBoxLayout
{
    Q_OBJECT

public:
    // plot receives the new plot, owned by the widget this layout is installed on.
    // with_legend adds a legend toggle; image_dir and image_name give the folder
    // and file name first offered when the plot is saved as an image (empty: the
    // working folder and the plot title).
    VT_Plot(QwtPlot*& plot, const QString& title, const QString& x_title, const QString& y_title,
            bool with_legend = false, const QString& image_dir = QString(),
            const QString& image_name = QString());

    QwtPlot* plot() const { return plot_; }
    QToolButton* zoom_button() const { return zoom_button_; }  // checkable: zoom on/off
    QToolButton* save_button() const { return save_button_; }  // save the plot as an image

    // Writes the plot to an image file (PNG, JPEG, SVG or PDF by suffix); true when written.
    bool save_image(const QString& file_name) const;

private slots:
    void zoom_toggled(bool on);
    void save_clicked();
    void legend_toggled(bool on);

private:
    QwtPlot* plot_;
    QToolButton* zoom_button_;
    QToolButton* save_button_;
    QToolButton* legend_button_ = nullptr;  // only with a legend
    QwtPlotZoomer* zoomer_ = nullptr;       // exists while zoom is on
    QString image_dir_;
    QString image_name_;
};

#endif
