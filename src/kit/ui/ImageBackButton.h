#pragma once
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"

namespace kit::ui {

// The screens' navigation-bar back button: the 48 x 29 "back_button.png" picture, named
// "backButton" and labelled "返回" so the script driver and screen readers find it alike.
Button* newImageBackButton();

// The back button in a bar item owned by the receiver; a touch calls the receiver's slot (a
// member function or a functor that lives as long as the receiver).
template <typename Receiver, typename Slot>
BarButtonItem* imageBackButton(Receiver* receiver, Slot slot)
{
    Button* button = newImageBackButton();
    QObject::connect(button, &Control::touchUpInside, receiver, slot);
    return new BarButtonItem(button, receiver);
}

} // namespace kit::ui
