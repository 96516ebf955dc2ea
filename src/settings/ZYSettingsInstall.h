#pragma once

namespace kit::ui {
class ViewController;
}

// The estimate form and the settings, as the home screen opens them (null until they are built).
kit::ui::ViewController* makeFreeEstimationScreen();
kit::ui::ViewController* makeSettingScreen(bool updateDatabaseAutomatically);
void installSettingsOpeners();
void registerSettingsTourSteps(); // orders 800-899
