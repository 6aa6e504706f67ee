// Window base class and the widget factory: one font, one palette per kind of widget.
#include "vt_widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include "vt_gui_settings.h"

// Windows built on this frame fill their background with the frame palette and use the base font,
// so the window has the common look before any child widget is added.
VT_Widgets::VT_Widgets(bool set_position, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), set_position_(set_position)
{
    setPalette(VT_GuiSettings::frameColor());
    setAutoFillBackground(true);
    setFont(VT_GuiSettings::font());
}

void VT_Widgets::showEvent(QShowEvent* event)
{
    // A new top-level window starts near the top left corner instead of wherever
    // the window system puts it, so that several windows of a session line up.
    if (set_position_ && !placed_ && isWindow())
        move(50, 50);
    // This is set on the first show whether or not the window moved, so the move happens at most
    // once per object: a window hidden and shown again stays where the user left it, and a widget
    // first shown while embedded is never moved later.
    placed_ = true;
    QFrame::showEvent(event);
}

QLabel* VT_Widgets::vt_label(const QString& text, int size_adjust, int weight)
{
    // Filling its own background makes the label show the label palette instead of its parent's
    // frame colour.
    auto* label = new QLabel(text);
    label->setFrameStyle(QFrame::NoFrame);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    label->setMargin(2);
    label->setFont(VT_GuiSettings::font(size_adjust, weight));
    label->setPalette(VT_GuiSettings::labelColor());
    label->setAutoFillBackground(true);
    return label;
}

QLabel* VT_Widgets::vt_banner(const QString& text, int size_adjust, int weight)
{
    auto* banner = new QLabel(text);
    // A raised panel with centred text, unlike a plain label, which has no frame and is
    // left-aligned.
    banner->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    banner->setAlignment(Qt::AlignCenter);
    banner->setMargin(3);
    banner->setFont(VT_GuiSettings::font(size_adjust, weight));
    banner->setPalette(VT_GuiSettings::bannerColor());
    banner->setAutoFillBackground(true);
    return banner;
}

QLineEdit* VT_Widgets::vt_lineedit(const QString& text, int size_adjust, bool read_only)
{
    auto* edit = new QLineEdit(text);
    edit->setFont(VT_GuiSettings::font(size_adjust));
    edit->setReadOnly(read_only);
    // Read-only fields get their own palette, so the user can tell them apart from fields that
    // take input.
    edit->setPalette(read_only ? VT_GuiSettings::readOnlyColor() : VT_GuiSettings::editColor());
    edit->setAutoFillBackground(true);
    // With the cursor at 0, a text longer than the field shows its start rather than its end.
    edit->setCursorPosition(0);
    return edit;
}

QPushButton* VT_Widgets::vt_pushbutton(const QString& text, bool enabled, int size_adjust)
{
    auto* button = new QPushButton(text);
    button->setFont(VT_GuiSettings::font(size_adjust));
    button->setPalette(VT_GuiSettings::pushbColor());
    // Without this, in a dialog a focused button becomes the default and Enter in any field would
    // press it.
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    return button;
}

QComboBox* VT_Widgets::vt_comboBox()
{
    auto* box = new QComboBox;
    box->setFont(VT_GuiSettings::font());
    box->setPalette(VT_GuiSettings::normalColor());
    // The box widens to its longest entry.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QwtCounter* VT_Widgets::vt_counter(int buttons_per_side, double minimum, double maximum,
                                   double value)
{
    auto* counter = new QwtCounter;
    // Out-of-range counts are clamped: 5 gives 3 buttons per side and 0 gives 1.
    counter->setNumButtons(qBound(1, buttons_per_side, 3));
    counter->setFont(VT_GuiSettings::font());
    counter->setPalette(VT_GuiSettings::normalColor());
    counter->setAutoFillBackground(true);
    // The range is set before the value, so the value is checked against this range and not the
    // counter's previous one.
    counter->setRange(minimum, maximum);
    counter->setValue(value);
    return counter;
}

QGridLayout* VT_Widgets::vt_radiobutton(const QString& text, QRadioButton*& button, bool checked)
{
    button = new QRadioButton(text);
    button->setFont(VT_GuiSettings::font());
    button->setPalette(VT_GuiSettings::normalColor());
    button->setAutoFillBackground(true);
    button->setChecked(checked);

    auto* layout = new QGridLayout;
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(button, 0, 0);
    return layout;
}

QwtPlotGrid* VT_Widgets::vt_grid(QwtPlot* plot)
{
    // Major and minor lines on both axes, with pen width 0, which draws one pixel wide at any
    // zoom.
    auto* grid = new QwtPlotGrid;
    grid->enableX(true);
    grid->enableY(true);
    grid->enableXMin(true);
    grid->enableYMin(true);
    grid->setMajorPen(VT_GuiSettings::plotMajorGrid(), 0, Qt::DashLine);
    grid->setMinorPen(VT_GuiSettings::plotMinorGrid(), 0, Qt::DotLine);
    grid->attach(plot);
    return grid;
}

QwtPlotCurve* VT_Widgets::vt_curve(QwtPlot* plot, const QString& title)
{
    auto* curve = new QwtPlotCurve(title);
    curve->setPen(VT_GuiSettings::plotCurve(), 1);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    // The title is entered in the plot's legend when the plot has one.
    curve->setItemAttribute(QwtPlotItem::Legend, true);
    curve->attach(plot);
    return curve;
}
