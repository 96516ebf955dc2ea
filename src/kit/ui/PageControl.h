#pragma once
// PageControl is declared with the other small controls.
#include "kit/ui/Switch.h"
