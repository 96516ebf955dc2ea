/*
 * Hands out the ranking center's screen and registers its tour steps; it installs no openers.
 */
#include "ranking/ZYRankingInstall.h"

#include "ranking/ZYRankingCenterViewController.h"
#include "ranking/ZYRankingTour.h"

kit::ui::ViewController* makeRankingCenterScreen() { return new ZYRankingCenterViewController; }

void installRankingOpeners() {}

void registerRankingTourSteps() { registerRankingTour(); }
