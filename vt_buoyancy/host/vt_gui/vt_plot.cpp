// Plot frame: tool row (zoom, save image, legend) above a new plot.
#include "vt_plot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QRegExp>
#include <QTemporaryDir>
#include <QToolButton>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_draw.h>
#include <qwt_text.h>

#include "vt_atomic_write.h"
#include "vt_gui_settings.h"

namespace {
QToolButton* tool_button(const QString& text, const QString& tip, bool checkable)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setFont(VT_GuiSettings::font(-1));
    button->setPalette(VT_GuiSettings::pushbColor());
    button->setAutoRaise(false);
    return button;
}

// Axis labels in the number format of the fields and reports (a decimal point and six
// significant digits whatever the language), not in the desktop's format.
class PointScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override
    {
        // Qwt places ticks by floating-point steps: 6.1 may arrive as 6.1000000000000005.
        return QwtText(QString::number(qFuzzyIsNull(value) ? 0.0 : value, 'g', 6));
    }
};

QwtText axis_text(const QString& text)
{
    QwtText t(text);
    t.setFont(VT_GuiSettings::font(0, QFont::Bold));
    return t;
}
}  // namespace

VT_Plot::VT_Plot(QwtPlot*& plot, const QString& title, const QString& x_title,
                 const QString& y_title, bool with_legend, const QString& image_dir,
                 const QString& image_name)
    : image_dir_(image_dir), image_name_(image_name)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(2);

    // tools
    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    zoom_button_ = tool_button(tr("Zoom"), tr("Zoom on: drag a rectangle to zoom in, "
                                              "right click to zoom out; off: full view"), true);
    save_button_ = tool_button(tr("Save Image..."), tr("Save the plot as PNG, SVG or PDF"), false);
    tools->addWidget(zoom_button_);
    tools->addWidget(save_button_);
    if (with_legend) {
        legend_button_ = tool_button(tr("Legend"), tr("Show or hide the legend"), true);
        tools->addWidget(legend_button_);
        connect(legend_button_, &QToolButton::toggled, this, &VT_Plot::legend_toggled);
    }
    tools->addStretch(1);
    addLayout(tools);

    // plot
    plot_ = new QwtPlot(QwtText(title));
    plot_->setAutoReplot(false);
    plot_->setAxisTitle(QwtPlot::xBottom, axis_text(x_title));
    plot_->setAxisTitle(QwtPlot::yLeft, axis_text(y_title));
    for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft, QwtPlot::xTop, QwtPlot::yRight})
        plot_->setAxisScaleDraw(axis, new PointScaleDraw);
    plot_->setCanvasBackground(VT_GuiSettings::plotCanvas());
    plot_->setPalette(VT_GuiSettings::frameColor());
    plot_->setAutoFillBackground(true);
    addWidget(plot_, 1);
    plot = plot_;

    connect(zoom_button_, &QToolButton::toggled, this, &VT_Plot::zoom_toggled);
    connect(save_button_, &QToolButton::clicked, this, &VT_Plot::save_clicked);
}

void VT_Plot::zoom_toggled(bool on)
{
    if (on) {
        // The zoomer takes the scales as they are now as its full view.
        zoomer_ = new QwtPlotZoomer(QwtPlot::xBottom, QwtPlot::yLeft, plot_->canvas());
        zoomer_->setRubberBandPen(QPen(Qt::red, 1, Qt::DotLine));
        zoomer_->setTrackerPen(QPen(Qt::white));
        zoomer_->setTrackerMode(QwtPicker::AlwaysOn);
        zoomer_->setZoomBase(true);
    } else if (zoomer_ != nullptr) {
        zoomer_->zoom(0);  // back to the full view
        delete zoomer_;
        zoomer_ = nullptr;
        plot_->replot();
    }
}

void VT_Plot::save_clicked()
{
    QString name = image_name_.isEmpty() ? plot_->title().text() : image_name_;
    name.replace(QRegExp(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("plot");
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".png");
    const QString folder = image_dir_.isEmpty() ? QDir::currentPath() : image_dir_;
    const QString file = QFileDialog::getSaveFileName(
        plot_, tr("Save Plot Image"), QDir(folder).filePath(name),
        tr("Images (*.png *.jpg *.svg *.pdf)"));
    if (file.isEmpty())
        return;
    if (!save_image(file))
        QMessageBox::warning(plot_, tr("Image Not Saved"),
                             tr("The plot could not be written to\n%1.").arg(file));
}

bool VT_Plot::save_image(const QString& file_name) const
{
    // The renderer writes only to a named file: let it draw into a scratch folder, then
    // put the finished image in place in one step, so that a failed or interrupted save
    // leaves the previous image as it was.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString drawn = scratch.filePath(QStringLiteral("image.") + QFileInfo(file_name).suffix());
    QwtPlotRenderer renderer;
    renderer.renderDocument(plot_, drawn, QSizeF(200, 140), 110);
    QFile image(drawn);
    if (!image.open(QIODevice::ReadOnly) || image.size() == 0)
        return false;
    QString error;
    return vt_write_file_atomically(file_name, image.readAll(), error);
}

void VT_Plot::legend_toggled(bool on)
{
    plot_->insertLegend(on ? new QwtLegend : nullptr, QwtPlot::RightLegend);
    plot_->replot();
}
