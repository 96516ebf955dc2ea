#pragma once

// The subscription screens' tour steps (orders 650-699).
void registerSubscriptionTour();
