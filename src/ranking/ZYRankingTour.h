#pragma once

// The ranking center's tour steps (orders 500-599).
void registerRankingTour();
