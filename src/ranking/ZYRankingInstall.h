#pragma once

namespace kit::ui {
class ViewController;
}

// The ranking center, as the home screen opens it (null until it is built).
kit::ui::ViewController* makeRankingCenterScreen();
void installRankingOpeners();
void registerRankingTourSteps(); // orders 500-599
