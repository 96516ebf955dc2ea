#pragma once
// What the subscription tests share: a fresh home with the shipped catalogue, instant
// animations, a shown window whose navigation stack holds a plain root, and small helpers over
// the user's subscriptions and the subscribed headline cache.
#include "data/ZYAppDataController.h"
#include "data/ZYDataController.h"
#include "data/ZYTopDataController.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace subscription_test {

struct Home {
    std::unique_ptr<testing::TestHome> home;
    std::unique_ptr<kit::ui::Window> window;
    kit::ui::NavigationController* nav = nullptr;

    bool start(bool tall = false)
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        home = std::make_unique<testing::TestHome>();
        testing::resetStores();
        ZYDataController::sharedDataController().checkAndCreateDatabase();
        kit::ui::Screen::setTall(tall);
        window = std::make_unique<kit::ui::Window>();
        nav = new kit::ui::NavigationController(new kit::ui::ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return QTest::qWaitForWindowExposed(window.get());
    }
    void stop()
    {
        window.reset();
        nav = nullptr;
        kit::ui::Screen::setTall(false);
        testing::resetStores();
        home.reset();
    }
    void push(kit::ui::ViewController* screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
};

inline qint32 schoolNamed(const QString& englishName)
{
    for (const ZYSchool& s : ZYDataController::sharedDataController().getAllSchools()) {
        if (s.E_Name == englishName)
            return s.IndexID;
    }
    return 0;
}

// A subscribed headline in the cache, so that a test sees it emptied.
inline void cacheSubscribedHeadline()
{
    const QJsonObject item{{"topIndexID", 7},     {"topTitle", "头条"},  {"topContent", "<p>正文</p>"},
                           {"topIntro", "简介"},  {"topPublishDate", 1000}, {"topURL", "http://www.plenx.example/top/7"}};
    ZYTopDataController::dataController().storeTopWithType(*ZYTop::topFromDictionary(item), ZYTopTypeSubscribed);
}

inline int cachedSubscribedHeadlines()
{
    return int(ZYTopDataController::dataController().allTopsWithType(ZYTopTypeSubscribed).size());
}

} // namespace subscription_test
