#pragma once
#include <QFont>
#include <QSizeF>
#include <QString>

// The largest point size, from the font's own downwards in whole points, at which `text`
// wrapped at word boundaries into size.width() is no taller than size.height() and no single
// word is wider than size.width(). Never below kMinimumFontSize: a text that cannot fit at any
// size gets the floor rather than an unreadable (or zero) size.
constexpr double kMinimumFontSize = 6;
double fontSizeWithFontConstrainedToSize(const QString& text, const QFont& font, const QSizeF& size);
