#pragma once
#include <QColor>
#include <QFont>
#include <QString>

namespace kit::ui {

// Fonts in points (Qt logical pixels), in the app's CJK face.
class Font {
public:
    static QString familyName();                  // "Noto Sans CJK SC"
    static QString emojiFamilyName();             // "Noto Color Emoji", every font's fallback
    static QFont systemFontOfSize(double points);
    static QFont boldSystemFontOfSize(double points);
    static QFont fontWithNameSize(const QString& family, double points);
};

// Colours given the phone's way, components 0..1.
inline QColor colorWithRGB(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The app's palette (see resources/images/README.md).
namespace palette {
inline QColor barTint() { return colorWithRGB(0.39, 0.72, 0.62); }     // #63B89E
inline QColor barTintDark() { return QColor(0x3F, 0x8F, 0x78); }
inline QColor barTintDeep() { return QColor(0x2C, 0x6B, 0x59); }
inline QColor barTintLight() { return QColor(0xA8, 0xDB, 0xCB); }
inline QColor barTintPale() { return QColor(0xE6, 0xF4, 0xEF); }
inline QColor text() { return QColor(0x22, 0x22, 0x22); }
inline QColor secondaryText() { return QColor(0x88, 0x88, 0x88); }
inline QColor separator() { return QColor(0xE0, 0xE0, 0xE0); }
inline QColor groupedBackground() { return QColor(0xEE, 0xF1, 0xF0); }
inline QColor selectionBlue() { return QColor(0x0B, 0x7C, 0xE8); }
inline QColor selectionGray() { return QColor(0xC8, 0xC8, 0xC8); }
inline QColor badgeRed() { return QColor(0xE5, 0x3B, 0x2F); }
} // namespace palette

} // namespace kit::ui
