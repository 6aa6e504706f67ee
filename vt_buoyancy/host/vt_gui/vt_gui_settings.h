// The one look of every vt_gui window: fonts, palettes and plot colours.
// Colours are plain palettes so a window applies them with setPalette().
#ifndef VT_GUI_SETTINGS_H
#define VT_GUI_SETTINGS_H

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QVariant>

class VT_GuiSettings
{
public:
    static QString fontFamily();    // family of every text in the layer
    static int fontSize();          // base point size; widgets adjust it by a few points

    // font of the base size plus size_adjust points with the given weight (QFont::Weight)
    static QFont font(int size_adjust = 0, int weight = QFont::Normal);

    static QPalette frameColor();   // window and dialog background
    static QPalette labelColor();   // plain labels
    static QPalette bannerColor();  // section banners
    static QPalette editColor();    // editable fields
    static QPalette readOnlyColor();// read-only fields
    static QPalette pushbColor();   // push buttons
    static QPalette normalColor();  // combo boxes, counters, radio buttons

    static QColor plotCanvas();     // plot background
    static QColor plotCurve();      // default curve pen
    static QColor plotMajorGrid();  // grid lines at major ticks
    static QColor plotMinorGrid();  // grid lines at minor ticks

    // Choices the layer remembers between sessions (last data source, last folders),
    // kept in the same settings store as the host layer's other settings.
    static QVariant value(const QString& key, const QVariant& fallback = QVariant());
    static void setValue(const QString& key, const QVariant& value);
};

#endif
