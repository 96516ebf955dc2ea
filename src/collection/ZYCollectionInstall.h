#pragma once

namespace kit::ui {
class ViewController;
}

// My collection, as the home screen opens it (null until it is built). ZYCollectionInstall.cpp.
kit::ui::ViewController* makeCollectionScreen();
void installCollectionOpeners();
void registerCollectionTourSteps(); // orders 600-649

// The school subscriptions, as the home screen opens them, and the subscribed feed's add
// screen. ZYSubscriptionInstall.cpp.
kit::ui::ViewController* makeSubscriptionScreen();
void installSubscriptionOpeners();
void registerSubscriptionTourSteps(); // orders 650-699
