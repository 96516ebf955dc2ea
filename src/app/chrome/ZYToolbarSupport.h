#pragma once
#include <QString>

namespace kit::ui {
class Button;
class ImageView;
class Toolbar;
class View;
} // namespace kit::ui

// Puts the named picture behind the toolbar's items, just above the bar's own background
// (index 1 on system versions above 4, index 0 before), stretching in width; the toolbar's
// background colour becomes clear. Returns the picture's view (owned by the toolbar).
kit::ui::ImageView* setToolbarBackgroundImageToolbar(const QString& imageName, kit::ui::Toolbar* toolbar);
// The same, unless the toolbar already shows its picture (the stack's one toolbar keeps it once
// given); returns the picture's view either way.
kit::ui::ImageView* ensureToolbarBackgroundImage(const QString& imageName, kit::ui::Toolbar* toolbar);

// A screen's own bottom toolbar (not the stack's): black translucent with the "tool_bar" picture,
// along the foot of `root`, and its share button ("share_no_icon.png", named "shareButton"),
// made for the caller to connect and put among the items.
struct ZYShareToolbar {
    kit::ui::Toolbar* toolbar = nullptr;
    kit::ui::Button* shareButton = nullptr;
};
ZYShareToolbar makeShareToolbar(kit::ui::View* root, const QString& objectName);
