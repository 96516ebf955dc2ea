#include "schools/ZYSchoolsInstall.h"

void installSchoolDetailOpeners() {}
void registerSchoolDetailTourSteps() {}
