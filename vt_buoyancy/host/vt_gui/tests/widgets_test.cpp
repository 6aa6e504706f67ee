// Widget factory, plot frame, picker and source choice: the widgets carry the texts
// and states they were made with, and the picker and source choice emit through
// connections made by signature text.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <qwt_counter.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>

#include "vt_disk_db_controls.h"
#include "vt_gui_settings.h"
#include "vt_plot.h"
#include "vt_plot_picker.h"
#include "vt_settings.h"
#include "vt_widgets.h"

// Receives the picker's and the source choice's signals by signature text.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Each point picked, in plot coordinates.
    QVector<QPointF> points;
    // Each value carried by the changed(bool) signal.
    QVector<bool> sources;
public slots:
    // The slot text must match the cMouseUp signature for the string connect. Each point is stored
    // as a QPointF.
    void mouse ( const QwtDoublePoint& p ) { points.append(p); }
    void update_disk_db( bool db ) { sources.append(db); }
};

class WidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labelsCarryTextSizeAndWeight_data();
    void labelsCarryTextSizeAndWeight();
    void lineEditsAreReadOnlyWhenAsked_data();
    void lineEditsAreReadOnlyWhenAsked();
    void pushButtonsStartEnabledAsAsked();
    void counterComboAndRadioButton();
    void gridAndCurveAreAttachedToThePlot();
    void plotFrameHoldsTitledPlotAndZoomButton();
    void pickerEmitsPlotCoordinatesOfControlClick();
    void sourceChoiceEmitsOnlyForTheUser();

private:
    // Holds the settings file and the saved plot image. The directory is removed with the test
    // object.
    QTemporaryDir settings_dir_;
};

void WidgetsTest::initTestCase()
{
    QVERIFY(settings_dir_.isValid());
    // Settings are read and written here. The default choice checked at the end depends on the
    // Database click stored during this run.
    VT_Settings::setSettingsFile(settings_dir_.filePath("settings.ini"));
}

void WidgetsTest::labelsCarryTextSizeAndWeight_data()
{
    QTest::addColumn<bool>("banner");
    QTest::addColumn<int>("size_adjust");
    QTest::addColumn<int>("weight");
    // Weight is given as a raw number in some rows and as QFont::Normal in others, and is compared
    // unchanged.
    QTest::newRow("field label") << false << -1 << 75;
    QTest::newRow("plain label") << false << 0 << int(QFont::Normal);
    QTest::newRow("banner") << true << 0 << 75;
    QTest::newRow("large banner") << true << 2 << int(QFont::Normal);
}

void WidgetsTest::labelsCarryTextSizeAndWeight()
{
    QFETCH(bool, banner);
    QFETCH(int, size_adjust);
    QFETCH(int, weight);
    QScopedPointer<QLabel> label(banner ? VT_Widgets::vt_banner("Peak Parameters", size_adjust, weight)
                                        : VT_Widgets::vt_label("Scan Focus:", size_adjust, weight));
    QCOMPARE(label->text(), QString(banner ? "Peak Parameters" : "Scan Focus:"));
    // Point size is the global font size plus the adjustment. For example, a size of 10 with −1
    // gives 9.
    QCOMPARE(label->font().pointSize(), VT_GuiSettings::fontSize() + size_adjust);
    QCOMPARE(label->font().weight(), weight);
}

void WidgetsTest::lineEditsAreReadOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size_adjust");
    QTest::addColumn<bool>("read_only");
    // An empty, read-only field with a larger font.
    QTest::newRow("info field") << "" << 1 << true;
    QTest::newRow("meniscus field") << "0.0" << -1 << false;
    QTest::newRow("density field") << "1.2294" << -1 << false;
}

void WidgetsTest::lineEditsAreReadOnlyWhenAsked()
{
    QFETCH(QString, text);
    QFETCH(int, size_adjust);
    QFETCH(bool, read_only);
    QScopedPointer<QLineEdit> edit(VT_Widgets::vt_lineedit(text, size_adjust, read_only));
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->isReadOnly(), read_only);
    QCOMPARE(edit->font().pointSize(), VT_GuiSettings::fontSize() + size_adjust);
}

void WidgetsTest::pushButtonsStartEnabledAsAsked()
{
    for (bool enabled : {true, false}) {
        QScopedPointer<QPushButton> button(VT_Widgets::vt_pushbutton("Run Details", enabled, 0));
        QCOMPARE(button->text(), QString("Run Details"));
        QCOMPARE(button->isEnabled(), enabled);
    }
}

void WidgetsTest::counterComboAndRadioButton()
{
    // The counter is built with 3 buttons and minimum, maximum and value all 0. The range is
    // widened below before 12 can be set.
    QScopedPointer<QwtCounter> counter(VT_Widgets::vt_counter(3, 0, 0, 0));
    QCOMPARE(counter->numButtons(), 3);
    QCOMPARE(counter->minimum(), 0.0);
    QCOMPARE(counter->maximum(), 0.0);
    QCOMPARE(counter->value(), 0.0);
    counter->setRange(1, 12);
    counter->setSingleStep(1);
    counter->setValue(12);
    QCOMPARE(counter->value(), 12.0);

    QScopedPointer<QComboBox> box(VT_Widgets::vt_comboBox());
    box->addItems({"1 / A / 260", "2 / A / 260"});
    QCOMPARE(box->count(), 2);

    QRadioButton* radio = nullptr;
    QWidget holder;
    // The button comes back through the reference and the layout is returned. holder takes the
    // layout, so the button lives and dies with holder.
    QGridLayout* layout = VT_Widgets::vt_radiobutton("Select meniscus", radio, true);
    holder.setLayout(layout);
    QVERIFY(radio != nullptr);
    QCOMPARE(radio->text(), QString("Select meniscus"));
    QVERIFY(radio->isChecked());
    // The radio button is the first item of the layout.
    QCOMPARE(layout->indexOf(radio), 0);
}

void WidgetsTest::gridAndCurveAreAttachedToThePlot()
{
    QwtPlot plot;
    QwtPlotGrid* grid = VT_Widgets::vt_grid(&plot);
    QwtPlotCurve* curve = VT_Widgets::vt_curve(&plot, "Raw Data at 120 seconds #0");
    QCOMPARE(grid->plot(), &plot);
    QCOMPARE(curve->plot(), &plot);
    QCOMPARE(curve->title().text(), QString("Raw Data at 120 seconds #0"));
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
}

void WidgetsTest::plotFrameHoldsTitledPlotAndZoomButton()
{
    QWidget window;
    QwtPlot* plot = nullptr;
    // VT_Plot is a layout that hands back its plot through the reference. The window owns it after
    // setLayout.
    auto* frame = new VT_Plot(plot, "Absorbance Data", "Radius (in cm)", "Absorbance", false, "", "");
    window.setLayout(frame);
    QVERIFY(plot != nullptr);
    QCOMPARE(frame->plot(), plot);
    QCOMPARE(plot->title().text(), QString("Absorbance Data"));
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString("Radius (in cm)"));
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), QString("Absorbance"));
    QVERIFY(frame->zoom_button()->isCheckable());
    QVERIFY(!frame->zoom_button()->isChecked());

    // The axes write numbers as the fields do, with a point, also in a German desktop.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A value with a tiny floating-point tail must still print as "6.1", using a point rather than
    // a comma.
    const QString x_label = plot->axisScaleDraw(QwtPlot::xBottom)->label(6.1000000000000005).text();
    const QString y_label = plot->axisScaleDraw(QwtPlot::yLeft)->label(0.25).text();
    QLocale::setDefault(before);
    QCOMPARE(x_label, QString("6.1"));
    QCOMPARE(y_label, QString("0.25"));

    // Zoom on and off returns to the full view.
    plot->setAxisScale(QwtPlot::xBottom, 5.7, 7.3);
    plot->setAxisScale(QwtPlot::yLeft, 0, 1.5);
    window.resize(700, 500);
    window.show();
    // Waiting for exposure gives the canvas its real size before the drag points are computed from
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    plot->replot();
    frame->zoom_button()->setChecked(true);
    QWidget* canvas = plot->canvas();
    const QPoint corner1(canvas->width() / 4, canvas->height() / 4);
    const QPoint corner2(canvas->width() / 2, canvas->height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, corner1);
    // The move carries the held left button, so the zoomer sees a drag between press and release.
    QMouseEvent move(QEvent::MouseMove, corner2, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, corner2);
    // The drag runs from a quarter to half the canvas width: x from about 5.7 + 0.25×1.6 = 6.1 to
    // 6.5. The new lower bound is therefore above 5.8.
    QVERIFY(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound() > 5.8);  // zoomed in
    frame->zoom_button()->setChecked(false);
    // Unchecking zoom restores exactly 5.7 to 7.3.
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 5.7);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 7.3);

    const QString image = QDir(settings_dir_.path()).filePath("plots/scan.png");
    // The plots subdirectory does not exist yet. A width above 100 pixels shows a real image was
    // written.
    QVERIFY(frame->save_image(image));
    QVERIFY(QImage(image).width() > 100);
}

void WidgetsTest::pickerEmitsPlotCoordinatesOfControlClick()
{
    QwtPlot plot;
    plot.setAxisScale(QwtPlot::xBottom, 5.7, 7.3);
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 1.5);
    plot.resize(600, 400);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.replot();

    VT_PlotPicker picker(&plot);
    picker.setRubberBand(QwtPicker::VLineRubberBand);
    // Only a Control+left click selects, which the plain click below checks.
    picker.setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::ControlModifier);
    Receiver receiver;
    QVERIFY(QObject::connect(&picker, SIGNAL(cMouseUp( const QwtDoublePoint& )), &receiver,
                             SLOT(mouse ( const QwtDoublePoint& ))));

    QWidget* canvas = plot.canvas();
    // Pixel position of the point (6.5, 0.75), from the axis transforms.
    const QPoint at(qRound(plot.transform(QwtPlot::xBottom, 6.5)),
                    qRound(plot.transform(QwtPlot::yLeft, 0.75)));

    // Without Control nothing is picked.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(receiver.points.size(), 0);

    QTest::mousePress(canvas, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(receiver.points.size(), 1);
    // The tolerance is one pixel. For example, a 580-pixel-wide canvas gives 1.6/580 ≈ 0.0028 cm.
    const double pixel_x = (7.3 - 5.7) / canvas->width();   // one pixel in cm
    const double pixel_y = 1.5 / canvas->height();
    QVERIFY(std::fabs(receiver.points[0].x() - 6.5) <= pixel_x);
    QVERIFY(std::fabs(receiver.points[0].y() - 0.75) <= pixel_y);
}

void WidgetsTest::sourceChoiceEmitsOnlyForTheUser()
{
    QWidget holder;
    // The control starts on Disk. holder owns it after setLayout.
    auto* choice = new VT_Disk_DB_Controls(VT_Disk_DB_Controls::Disk);
    holder.setLayout(choice);
    Receiver receiver;
    QVERIFY(QObject::connect(choice, SIGNAL(changed ( bool )), &receiver,
                             SLOT(update_disk_db( bool ))));
    QVERIFY(!choice->db());

    choice->set_db();
    QVERIFY(choice->db());
    choice->set_disk();
    QVERIFY(!choice->db());
    // set_db and set_disk change the state but emit nothing.
    QCOMPARE(receiver.sources.size(), 0);

    auto buttons = holder.findChildren<QRadioButton*>();
    QCOMPARE(buttons.size(), 2);
    // The order of findChildren is not relied on. The Database button is found by its text.
    QRadioButton* db_button = buttons[0]->text() == "Database" ? buttons[0] : buttons[1];
    db_button->click();
    QCOMPARE(receiver.sources, QVector<bool>{true});
    QVERIFY(choice->db());

    // The user's last choice is where a default choice starts next time.
    QWidget other;
    // Default starts from the stored last user choice, which is the Database click above.
    auto* next = new VT_Disk_DB_Controls(VT_Disk_DB_Controls::Default);
    other.setLayout(next);
    QVERIFY(next->db());
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
