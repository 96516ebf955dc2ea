#include "ranking/ZYRankingInstall.h"

kit::ui::ViewController* makeRankingCenterScreen() { return nullptr; }
void installRankingOpeners() {}
void registerRankingTourSteps() {}
