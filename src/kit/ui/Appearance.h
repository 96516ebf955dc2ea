#pragma once

class QApplication;

namespace kit::ui {

// The app's look for a QApplication: the CJK face as the application font, plain palette, no
// desktop styling inside the window, Simplified Chinese as the default locale (dates in lists).
// Call once after the QApplication is made.
void installAppearance();

} // namespace kit::ui
