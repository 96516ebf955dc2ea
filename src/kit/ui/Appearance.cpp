#include "kit/ui/Appearance.h"

#include "kit/ui/Font.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

namespace kit::ui {

namespace {

// Fusion, with the phone's small round dots for secret text instead of the face's large disc.
class PhoneStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installAppearance()
{
    if (!qApp)
        return;
    QApplication::setFont(Font::systemFontOfSize(17));
    // Dates and numbers read the way a phone set to Simplified Chinese writes them.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new PhoneStyle(fusion));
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
