#pragma once
// ActivityIndicatorView is declared with the other small controls.
#include "kit/ui/Switch.h"
