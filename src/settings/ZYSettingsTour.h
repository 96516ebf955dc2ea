#pragma once

// The tour steps of the estimate form and of the settings screens (orders 800-899).
void registerEstimateTourSteps();
void registerSettingScreensTourSteps();
