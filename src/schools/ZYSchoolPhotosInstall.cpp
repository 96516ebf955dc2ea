#include "schools/ZYSchoolsInstall.h"

void installSchoolPhotosOpeners() {}
void registerSchoolPhotosTourSteps() {}
