#include "schools/ZYSchoolsInstall.h"

kit::ui::ViewController* makeSchoolCenterScreen() { return nullptr; }
void installSchoolCenterOpeners() {}
void registerSchoolCenterTourSteps() {}
