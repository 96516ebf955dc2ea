/*
 * Lowers a font size one point at a time in two passes: first until the wrapped text fits the
 * height, then until each word fits the width. The second pass continues from the size the first
 * one reached, so the size never rises again.
 */
#include "app/chrome/AdjustFontSize.h"

#include "kit/ui/Text.h"

#include <QRegularExpression>

using namespace kit::ui;

namespace {

// Fonts of the kit carry their size in pixels (one pixel per point); others in points.
double pointSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }

QFont withSize(QFont font, double size)
{
    // Pixel sizes are whole numbers of at least 1, hence the rounding and the lower bound.
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(size)));
    else
        font.setPointSizeF(size);
    return font;
}

} // namespace

double fontSizeWithFontConstrainedToSize(const QString& text, const QFont& font, const QSizeF& size)
{
    double s = pointSize(font);
    if (s <= kMinimumFontSize)
        return s;
    const double w = size.width();
    const double h = size.height();

    for (;;) {
        const double height = sizeWithFontConstrainedToSize(text, withSize(font, s), QSizeF(w, 0)).height();
        // Stops before a step would cross the floor: 6.5 stays 6.5, because 5.5 is under 6.
        if (height == 0 || height <= h || s - 1 < kMinimumFontSize)
            break;
        s -= 1;
    }

    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    const QStringList words = text.split(kSpace, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        for (;;) {
            const double width = sizeWithFont(word, withSize(font, s)).width();
            if (width == 0 || width <= w || s - 1 < kMinimumFontSize)
                break;
            s -= 1;
        }
    }
    return s;
}
