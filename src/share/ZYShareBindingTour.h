#pragma once

// The binding screen's tour steps (orders 700-749).
void registerShareBindingTour();
