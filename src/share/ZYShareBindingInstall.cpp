#include "share/ZYShareInstall.h"

void installShareBindingOpeners() {}
void registerShareBindingTourSteps() {}
