#pragma once
// What the estimate and settings tests share: the headline tests' in-process content service
// (an empty data folder, a fresh home with frozen clock and fresh stores, instant animations),
// and a window with the app's navigation stack to show the screens in.
#include "app/chrome/SCNavigationBar.h"
#include "headlines/HeadlinesFixture.h"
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

// The headline tests' service, with the shared sniffer fresh too.
struct Service : headlines_test::Service {
    bool start()
    {
        ZYDataSniffer::resetForTesting();
        return headlines_test::Service::start();
    }
    void stop()
    {
        headlines_test::Service::stop();
        ZYDataSniffer::resetForTesting();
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

// How a screen's request can fail without the network being at fault, or with it.
enum class Failure { Dropped, TooLarge, ServiceDown };

// Makes the next answers to `verb` fail so (ServiceDown stops the whole service), and gives the
// notice's detail the screens should show for it.
inline QString makeFail(Service& service, const QString& verb, Failure kind)
{
    plenx::service::Fault f;
    switch (kind) {
    case Failure::Dropped:
        f.dropConnection = true;
        break;
    case Failure::TooLarge:
        f.replaceBody = true;
        f.body = "{}";
        f.padBytes = 9 << 20; // past the 8 MiB answer limit
        break;
    case Failure::ServiceDown: {
        const int port = service.server->port();
        service.server->stop();
        return QStringLiteral("本机内容服务（127.0.0.1:%1）未运行").arg(port);
    }
    }
    service.fault(verb, f);
    return {};
}

inline QList<kit::ProgressHUD*> huds(QWidget* view) { return kit::ProgressHUD::allHUDsForView(view); }

} // namespace settings_test

Q_DECLARE_METATYPE(settings_test::Failure)
