#pragma once
// Header-only: the tests that include it link the data and UI libraries themselves.
// A fresh home with the shipped catalogue installed, instant animations, and a shown window
// whose navigation stack holds a plain root screen, for the screen tests above the catalogue.
#include "data/ZYDataController.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "support/ShowInNavigation.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace testing {

struct NavigationHome {
    std::unique_ptr<TestHome> home;
    std::unique_ptr<kit::ui::Window> window;
    kit::ui::NavigationController* nav = nullptr;

    // `settings`: user settings written before anything reads them.
    bool start(bool tall = false, const QJsonObject& settings = {})
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        home = std::make_unique<TestHome>();
        if (!settings.isEmpty())
            home->writeUserSettings(settings);
        resetStores();
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        kit::ui::Screen::setTall(tall);
        return showInNavigation(window, new kit::ui::ViewController, nav);
    }
    void stop()
    {
        window.reset();
        nav = nullptr;
        kit::ui::Screen::setTall(false);
        resetStores();
        home.reset();
    }
    void push(kit::ui::ViewController* screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
};

} // namespace testing
