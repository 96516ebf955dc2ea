#pragma once

namespace kit::ui {
class Button;
}

// The filter screens' "重置" key at the bottom of the left column of a view `viewHeight` high,
// staying at the bottom as the view grows.
kit::ui::Button* makeFilterResetButton(double viewHeight);
