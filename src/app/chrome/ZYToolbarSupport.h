#pragma once
#include <QString>

namespace kit::ui {
class ImageView;
class Toolbar;
} // namespace kit::ui

// Puts the named picture behind the toolbar's items, just above the bar's own background
// (index 1 on system versions above 4, index 0 before), stretching in width; the toolbar's
// background colour becomes clear. Returns the picture's view (owned by the toolbar).
kit::ui::ImageView* setToolbarBackgroundImageToolbar(const QString& imageName, kit::ui::Toolbar* toolbar);
// The same, unless the toolbar already shows its picture (the stack's one toolbar keeps it once
// given); returns the picture's view either way.
kit::ui::ImageView* ensureToolbarBackgroundImage(const QString& imageName, kit::ui::Toolbar* toolbar);
