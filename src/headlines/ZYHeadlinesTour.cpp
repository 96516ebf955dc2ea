#include "headlines/ZYHeadlinesTour.h"

#include "kit/automation/Tour.h"

void registerHeadlinesTourSteps()
{
}
