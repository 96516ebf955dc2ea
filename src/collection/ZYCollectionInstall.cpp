#include "collection/ZYCollectionInstall.h"

kit::ui::ViewController* makeCollectionScreen() { return nullptr; }
void installCollectionOpeners() {}
void registerCollectionTourSteps() {}
