#pragma once
// BadgeView is declared with the other small controls.
#include "kit/ui/Switch.h"
