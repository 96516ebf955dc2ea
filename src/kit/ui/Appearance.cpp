#include "kit/ui/Appearance.h"

#include "kit/ui/Font.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>

namespace kit::ui {

void installAppearance()
{
    if (!qApp)
        return;
    QApplication::setFont(Font::systemFontOfSize(17));
    // Dates and numbers read the way a phone set to Simplified Chinese writes them.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, palette::text());
    p.setColor(QPalette::WindowText, palette::text());
    p.setColor(QPalette::Highlight, palette::barTint());
    p.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(p);
    QApplication::setStartDragDistance(8);
}

} // namespace kit::ui
