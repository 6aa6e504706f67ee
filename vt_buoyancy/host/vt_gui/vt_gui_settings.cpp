// Fonts and colours shared by every vt_gui window.
#include "vt_gui_settings.h"

#include <QSettings>
#include <memory>

#include "vt_settings.h"

namespace {

// Starts from the default palette, sets the window, text, field and button roles from the four
// colours, and gives every palette the same highlight and the same greyed texts for disabled
// widgets.
QPalette palette_of(const QColor& window, const QColor& text, const QColor& base,
                    const QColor& button)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // AlternateBase, used by lists with alternating rows, is the field colour made slightly
    // darker.
    p.setColor(QPalette::AlternateBase, base.darker(106));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6d, 0xb5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    return p;
}

const QColor kFrame(0xe6, 0xe9, 0xee);      // light grey-blue window background
const QColor kInk(0x1c, 0x1f, 0x24);        // text
const QColor kField(0xff, 0xff, 0xff);      // editable field background
const QColor kReadOnly(0xef, 0xf1, 0xf4);   // read-only field background
const QColor kButton(0xd3, 0xda, 0xe4);     // push button face
const QColor kBanner(0x3a, 0x55, 0x7a);     // banner background

// The host layer's store: the INI file the settings point at, else the user's native store.
std::unique_ptr<QSettings> store()
{
    // A new QSettings is built on every call, so each read sees what the last write synced; with
    // no settings file name the native store under the vt_buoyancy and vt_gui names is used.
    const QString ini = VT_Settings::settingsFile();
    auto settings = !ini.isEmpty()
        ? std::make_unique<QSettings>(ini, QSettings::IniFormat)
        : std::make_unique<QSettings>(QStringLiteral("vt_buoyancy"), QStringLiteral("vt_gui"));
    settings->setAtomicSyncRequired(true);  // rewritten through a temporary file, never in place
    return settings;
}

}  // namespace

// Keys live under the "vt_gui/" group, so "data_source_db" is stored as "vt_gui/data_source_db",
// apart from the host layer's other keys.
QVariant VT_GuiSettings::value(const QString& key, const QVariant& fallback)
{
    return store()->value(QStringLiteral("vt_gui/") + key, fallback);
}

void VT_GuiSettings::setValue(const QString& key, const QVariant& value)
{
    auto settings = store();
    settings->setValue(QStringLiteral("vt_gui/") + key, value);
    // sync writes the value out at once instead of when the temporary QSettings is destroyed.
    settings->sync();
}

QString VT_GuiSettings::fontFamily() { return QStringLiteral("DejaVu Sans"); }

int VT_GuiSettings::fontSize() { return 10; }

QFont VT_GuiSettings::font(int size_adjust, int weight)
{
    // The size never drops below 6 points: with the base size 10, an adjustment of -6 gives 6
    // rather than 4.
    QFont f(fontFamily(), qMax(6, fontSize() + size_adjust), weight);
    return f;
}

QPalette VT_GuiSettings::frameColor() { return palette_of(kFrame, kInk, kField, kButton); }

// Labels use the window colour as their base too, so their background matches the frame.
QPalette VT_GuiSettings::labelColor() { return palette_of(kFrame, kInk, kFrame, kButton); }

QPalette VT_GuiSettings::bannerColor()
{
    // White text on the banner colour, with the field and button roles in that same colour.
    return palette_of(kBanner, Qt::white, kBanner, kBanner);
}

QPalette VT_GuiSettings::editColor() { return palette_of(kFrame, kInk, kField, kButton); }

QPalette VT_GuiSettings::readOnlyColor() { return palette_of(kFrame, kInk, kReadOnly, kButton); }

QPalette VT_GuiSettings::pushbColor() { return palette_of(kFrame, kInk, kField, kButton); }

QPalette VT_GuiSettings::normalColor() { return palette_of(kFrame, kInk, kField, kButton); }

QColor VT_GuiSettings::plotCanvas() { return QColor(0x1e, 0x24, 0x2e); }

QColor VT_GuiSettings::plotCurve() { return QColor(0xf2, 0xd0, 0x4b); }

QColor VT_GuiSettings::plotMajorGrid() { return QColor(0x5a, 0x63, 0x70); }

QColor VT_GuiSettings::plotMinorGrid() { return QColor(0x38, 0x3f, 0x4a); }
