#include "share/ZYShareBindingTour.h"

void registerShareBindingTour()
{
}
