#pragma once
// Header-only: the tests that include it link the data library themselves.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"

namespace testing {

// Drops the three shared stores, so their next use opens them again under the current home.
inline void resetStores()
{
    ZYDataController::resetForTesting();
    ZYAppDataController::resetForTesting();
    ZYTopDataController::resetForTesting();
}

} // namespace testing
