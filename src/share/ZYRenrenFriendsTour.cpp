#include "share/ZYRenrenFriendsTour.h"

#include "share/ZYShareBindingViewController.h"

#include "app/chrome/LoadingView.h"
#include "common/ShareService/RenRenSharer.h"
#include "common/ShareService/SHSRenrenAddFridendsController.h"
#include "common/ShareService/SHSSharerTable.h"
#include "common/ShareService/oauth/SHSConfig.h"
#include "app/chrome/SCNavigationBar.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebView.h"

#include <QJsonObject>

using namespace kit::automation;
using namespace kit::ui;

namespace {

constexpr int kLoadMs = 15000;

bool decideRenren(TourContext& ctx, const QString& decision)
{
    return postToServiceAdmin(ctx, QStringLiteral("/admin/sns/renren/decision"),
                              QJsonObject{{QStringLiteral("decision"), decision}});
}

// The network's sharer, owned by `screen` and reporting to nobody (no notices over the shot).
RenRenSharer* renrenSharer(ViewController* screen)
{
    for (const SHSSharerEntry& e : SHSConfig::loadEntries())
        if (e.key == QLatin1String("RenRen"))
            return qobject_cast<RenRenSharer*>(SHSSharerTable::sharerWithEntry(e, screen, nullptr, true));
    return nullptr;
}

SHSRenrenAddFridendsController* dialogOn(NavigationController* nav)
{
    return nav ? qobject_cast<SHSRenrenAddFridendsController*>(nav->topViewController()) : nullptr;
}

// Opens the dialog over the screen and waits for its page; false when it did not come up.
bool openDialog(TourContext& ctx, RenRenSharer* sharer, NavigationController* nav)
{
    sharer->addFriends();
    ctx.settle();
    const bool loaded = ctx.driver().waitFor(
        [nav] {
            SHSRenrenAddFridendsController* d = dialogOn(nav);
            return d && d->webView() && !d->webView()->isLoading() && !d->webView()->url().isEmpty();
        },
        kLoadMs);
    ctx.settle(400); // the engine draws the page after the load
    return loaded;
}

} // namespace

void registerRenrenFriendsTour()
{
    Tour::registerStep(745, QStringLiteral("share-renren-friends"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        auto* screen = new ZYShareBindingViewController;
        ctx.push(screen);
        RenRenSharer* sharer = renrenSharer(screen);
        if (!sharer) {
            ctx.fail(QStringLiteral("no Renren sharer"));
            return;
        }
        // A real token from the local network: its authorize page approves at once.
        if (!decideRenren(ctx, QStringLiteral("approve"))) {
            ctx.fail(QStringLiteral("the local network is not reachable"));
            return;
        }
        sharer->beginOAuthVerification();
        const bool verified = ctx.driver().waitFor([sharer] { return !sharer->isVerifying(); }, kLoadMs) && sharer->isVerified();
        decideRenren(ctx, QStringLiteral("ask"));
        ctx.settle();
        if (!verified) {
            ctx.fail(QStringLiteral("no Renren token"));
            return;
        }
        NavigationController* nav = ctx.navigationController();
        if (openDialog(ctx, sharer, nav))
            ctx.shot(QStringLiteral("745-share-renren-friends"));
        else
            ctx.fail(QStringLiteral("the friends dialog did not load"));

        // The page held a moment: "加载中" over the blank page.
        if (SHSRenrenAddFridendsController* d = dialogOn(nav))
            d->back();
        ctx.settle();
        if (postToServiceAdmin(ctx, QStringLiteral("/admin/sns/renren/faults"),
                               QJsonObject{{QStringLiteral("endpoint"), QStringLiteral("dialog/friends")},
                                           {QStringLiteral("delayMs"), 4000}})) {
            sharer->addFriends();
            ctx.settle();
            if (ctx.driver().waitFor(
                    [nav] {
                        SHSRenrenAddFridendsController* d = dialogOn(nav);
                        return d && d->loadingView() && d->loadingView()->parentWidget();
                    },
                    kLoadMs))
                ctx.shot(QStringLiteral("745-share-renren-friends-loading"));
            else
                ctx.fail(QStringLiteral("no loading panel over the friends dialog"));
            // Left while it loads: the load stops with the screen.
            if (SHSRenrenAddFridendsController* d = dialogOn(nav))
                d->back();
            ctx.settle();
            postToServiceAdmin(ctx, QStringLiteral("/admin/sns/renren/faults/clear"), {});
        }

        ctx.withWindow(true, [&ctx](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            auto* binding = new ZYShareBindingViewController;
            nav->setViewControllers({new ViewController, binding});
            window->setRootViewController(nav);
            ctx.settle();
            RenRenSharer* tall = renrenSharer(binding);
            if (tall && openDialog(ctx, tall, nav))
                ctx.shot(QStringLiteral("745-share-renren-friends-568"));
            else
                ctx.fail(QStringLiteral("the friends dialog did not load at 568"));
        });
        sharer->ClearToken();
    });
}
