#include "schools/ZYSchoolsInstall.h"

#include "schools/ZYSchoolCenterTour.h"
#include "schools/ZYSchoolCenterViewController.h"

kit::ui::ViewController* makeSchoolCenterScreen() { return new ZYSchoolCenterViewController(); }

// The school center opens the detail through ZYScreenOpeners; it installs no opener of its own.
void installSchoolCenterOpeners() {}

void registerSchoolCenterTourSteps() { ZYSchoolCenterTour::registerSteps(); }
