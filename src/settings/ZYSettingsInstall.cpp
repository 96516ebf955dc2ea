#include "settings/ZYSettingsInstall.h"

kit::ui::ViewController* makeFreeEstimationScreen() { return nullptr; }
kit::ui::ViewController* makeSettingScreen(bool) { return nullptr; }
void installSettingsOpeners() {}
void registerSettingsTourSteps() {}
