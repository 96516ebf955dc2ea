/*
 * Creates the custom-type button without passing a parent, its picture, object name and
 * accessibility label already set for imageBackButton() to connect.
 */
#include "kit/ui/ImageBackButton.h"

namespace kit::ui {

Button* newImageBackButton()
{
    auto* button = new Button(Button::Type::Custom, QRectF(0, 0, 48, 29));
    button->setObjectName(QStringLiteral("backButton"));
    button->setAccessibilityLabel(QStringLiteral("返回"));
    button->setBackgroundImage(QStringLiteral("back_button.png"));
    return button;
}

} // namespace kit::ui
