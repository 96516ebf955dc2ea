#pragma once
// What the estimate and settings tests share: the in-process content service on a loopback
// port over an empty data folder, a fresh home with frozen clock and fresh stores, instant
// animations, and a window with the app's navigation stack to show the screens in.
#include "app/chrome/SCNavigationBar.h"
#include "data/sniffer/ZYDataSniffer.h"
#include "headlines/service/ZYContentService.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/OverlayTiming.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/platform/HttpRequest.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"
#include "support/Stores.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace settings_test {

struct Service {
    QTemporaryDir data;
    std::unique_ptr<testing::ServiceHome> serving;
    plenx::service::ContentServer* server = nullptr; // owned by serving

    bool start()
    {
        kit::ui::Animation::setAnimationsEnabled(false);
        kit::OverlayTiming::setAnimationScale(0);
        serving = std::make_unique<testing::ServiceHome>(data.path());
        server = serving->server();
        if (!serving->isServing())
            return false;
        testing::resetStores();
        ZYDataSniffer::resetForTesting();
        return true;
    }
    void stop()
    {
        ZYContentService::setRequestTimeoutSeconds(0);
        if (server)
            server->stop();
        ZYDataSniffer::resetForTesting();
        testing::resetStores();
        server = nullptr;
        serving.reset();
    }
    void fault(const QString& verb, const plenx::service::Fault& f) { server->setFault(verb, f); }
};

// A window whose navigation stack holds a plain root screen with the given screen above it.
struct Screen {
    std::unique_ptr<kit::ui::Window> window;
    kit::ui::NavigationController* nav = nullptr;
    kit::ui::ViewController* root = nullptr;

    void show(kit::ui::ViewController* screen, bool animated = false)
    {
        window = std::make_unique<kit::ui::Window>();
        nav = new kit::ui::NavigationController(nullptr, SCNavigationBar::customizedBar());
        root = new kit::ui::ViewController;
        nav->setViewControllers({root});
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        if (screen)
            nav->pushViewController(screen, animated);
        QApplication::processEvents();
    }
    kit::ui::ViewController* top() const { return nav ? nav->topViewController() : nullptr; }
    int depth() const { return nav ? int(nav->viewControllers().size()) : 0; }
    void close()
    {
        // Alerts and notices left by a case go with the window.
        window.reset();
        nav = nullptr;
        root = nullptr;
    }
};

inline QList<kit::ProgressHUD*> huds(QWidget* view) { return kit::ProgressHUD::allHUDsForView(view); }

} // namespace settings_test
