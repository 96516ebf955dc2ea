#include "collection/ZYCollectionInstall.h"

kit::ui::ViewController* makeSubscriptionScreen() { return nullptr; }
void installSubscriptionOpeners() {}
void registerSubscriptionTourSteps() {}
