#include "share/ZYShareInstall.h"

void installShareEditorOpeners() {}
void registerShareEditorTourSteps() {}
