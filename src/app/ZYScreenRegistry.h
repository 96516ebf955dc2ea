#pragma once
#include <functional>

namespace kit::ui {
class ViewController;
}

// Makers of the screens the home screen opens, filled by the libraries that build them (the app
// installs them at start through installAppScreens()). A screen without a maker is not opened:
// its button does nothing. Main thread only.
class ZYScreenRegistry {
public:
    enum class Screen {
        SchoolCenter,       // ZYSchoolCenterViewController
        FreeEstimation,     // ZYSchoolEstimationViewController, comeFromHome true
        RankingCenter,      // ZYRankingCenterViewController
        SchoolSubscription, // ZYSubscriptionTableViewController
        MyCollection,       // ZYCollectionViewController
        Setting,            // ZYSettingTableViewController, grouped, updateDatabaseAutomatically given
    };
    struct Options {
        bool updateDatabaseAutomatically = false; // Setting only
    };
    using Maker = std::function<kit::ui::ViewController*(const Options&)>;

    static void setMaker(Screen screen, Maker maker);
    static bool hasMaker(Screen screen);
    // A new parentless screen, or null when no maker is installed.
    static kit::ui::ViewController* make(Screen screen);
    static kit::ui::ViewController* make(Screen screen, const Options& options);
    static void reset(); // tests

    // The makers of every screen library linked into the app.
    static void installAppScreens();
    // The tour steps of those libraries.
    static void registerScreenTourSteps();
};
