// Window base class and widget factory: every window of the program builds its
// labels, fields, buttons, selectors and plot items here so they share one look.
#ifndef VT_WIDGETS_H
#define VT_WIDGETS_H

#include <QFont>
#include <QFrame>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QwtCounter;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;

class VT_Widgets : public QFrame
{
    Q_OBJECT

public:
    // set_position: place the window near the top left of the screen when shown
    explicit VT_Widgets(bool set_position = true, QWidget* parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    // Texts: size_adjust is added to the base point size, weight is a QFont weight (75 = bold).
    static QLabel* vt_label(const QString& text, int size_adjust = 0, int weight = QFont::Normal);
    static QLabel* vt_banner(const QString& text, int size_adjust = 0, int weight = QFont::Bold);
    static QLineEdit* vt_lineedit(const QString& text = QString(), int size_adjust = 0,
                                  bool read_only = false);
    static QPushButton* vt_pushbutton(const QString& text, bool enabled = true, int size_adjust = 0);
    static QComboBox* vt_comboBox();

    // A counter with buttons_per_side step buttons (1 to 3) on each side of its field.
    static QwtCounter* vt_counter(int buttons_per_side, double minimum = 0.0, double maximum = 0.0,
                                  double value = 0.0);

    // A layout holding a new radio button with the given text; the button is returned in button.
    static QGridLayout* vt_radiobutton(const QString& text, QRadioButton*& button,
                                       bool checked = false);

    // Plot items, attached to the plot, which owns them.
    static QwtPlotGrid* vt_grid(QwtPlot* plot);
    static QwtPlotCurve* vt_curve(QwtPlot* plot, const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool set_position_;   // move to the default place on the first show
    bool placed_ = false; // the first show has happened
};

#endif
