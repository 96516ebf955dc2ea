#include "kit/ui/Font.h"

namespace kit::ui {

QString Font::familyName() { return QStringLiteral("Noto Sans CJK SC"); }

QString Font::emojiFamilyName() { return QStringLiteral("Noto Color Emoji"); }

QFont Font::fontWithNameSize(const QString& family, double points)
{
    QFont f(family);
    // Emoji typed into any field are drawn in colour rather than left to whatever face the
    // system's fallback finds first (or to empty boxes).
    f.setFamilies({family, emojiFamilyName()});
    // Points are logical pixels: pixel sizes keep text the size the layout tables give.
    f.setPixelSize(qMax(1, qRound(points)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont Font::systemFontOfSize(double points) { return fontWithNameSize(familyName(), points); }

QFont Font::boldSystemFontOfSize(double points)
{
    QFont f = systemFontOfSize(points);
    f.setBold(true);
    return f;
}

} // namespace kit::ui
