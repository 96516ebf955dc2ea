/*
 * Builds the white-titled picture button that resets a filter and returns it with no touch handler
 * connected, which is left to the caller.
 */
#include "app/chrome/ZYFilterResetButton.h"

#include "kit/ui/Button.h"

using namespace kit::ui;

Button* makeFilterResetButton(double viewHeight)
{
    // In a view 460 high the button spans y 414 to 444, leaving 16 below it.
    auto* button = new Button(Button::Type::Custom, QRectF(8, viewHeight - 46, 64, 30));
    button->setObjectName(QStringLiteral("resetButton"));
    button->setBackgroundImage(QStringLiteral("search_reset_button_normal.png"), ControlStateNormal);
    button->setBackgroundImage(QStringLiteral("search_reset_button_highlighted.png"), ControlStateHighlighted);
    for (ControlState state : {ControlStateNormal, ControlStateHighlighted}) {
        button->setTitle(QStringLiteral("重置"), state);
        button->setTitleColor(Qt::white, state);
    }
    button->setAutoresizingMask(FlexibleTopMargin);
    return button;
}
