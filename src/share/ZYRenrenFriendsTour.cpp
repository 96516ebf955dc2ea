/*
 * Shoots the Renren friends dialog in three states: loaded, still loading, and loaded in a second
 * window. The step first obtains a token by letting the local network approve an authorization,
 * since the dialog is opened through a sharer that holds one. openDialog then asks the sharer for
 * the dialog and polls the navigation stack until a given test, pageShown or panelShown, holds.
 * The token is cleared at the end of a full run.
 */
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
    // The result is null when no entry has this key, and also when the sharer made for it is of
    // another class.
    for (const SHSSharerEntry& e : SHSConfig::loadEntries())
        if (e.key == QLatin1String("RenRen"))
            return qobject_cast<RenRenSharer*>(SHSSharerTable::sharerWithEntry(e, screen, nullptr, true));
    return nullptr;
}

SHSRenrenAddFridendsController* dialogOn(NavigationController* nav)
{
    return nav ? qobject_cast<SHSRenrenAddFridendsController*>(nav->topViewController()) : nullptr;
}

bool pageShown(SHSRenrenAddFridendsController* d)
{
    // A web view that has not begun its load is not loading either, so the URL must be non-empty
    // as well.
    return d->webView() && !d->webView()->isLoading() && !d->webView()->url().isEmpty();
}

bool panelShown(SHSRenrenAddFridendsController* d)
{
    // A panel that was taken down may still exist, so it counts only while it has a parent.
    return d->loadingView() && d->loadingView()->parentWidget();
}

// Opens the dialog over the screen and waits until `ready` holds for it.
bool openDialog(TourContext& ctx, RenRenSharer* sharer, NavigationController* nav,
                bool (*ready)(SHSRenrenAddFridendsController*))
{
    sharer->addFriends();
    ctx.settle();
    // The dialog is looked up anew at each poll, so the test never runs on a stale pointer and
    // simply fails while another screen is on top.
    const bool ok = ctx.driver().waitFor(
        [nav, ready] {
            SHSRenrenAddFridendsController* d = dialogOn(nav);
            return d && ready(d);
        },
        kLoadMs);
    ctx.settle(400); // the engine draws the page after the load
    return ok;
}

void leaveDialog(TourContext& ctx, NavigationController* nav)
{
    if (SHSRenrenAddFridendsController* d = dialogOn(nav))
        d->back();
    ctx.settle();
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
        // The end of the verification does not mean success, so isVerified() is asked as well once
        // the wait is over.
        const bool verified = ctx.driver().waitFor([sharer] { return !sharer->isVerifying(); }, kLoadMs) && sharer->isVerified();
        // Put back before the result is examined, so that the network no longer approves by itself
        // even when the step stops below.
        decideRenren(ctx, QStringLiteral("ask"));
        ctx.settle();
        if (!verified) {
            ctx.fail(QStringLiteral("no Renren token"));
            return;
        }
        NavigationController* nav = ctx.navigationController();
        if (openDialog(ctx, sharer, nav, pageShown))
            ctx.shot(QStringLiteral("745-share-renren-friends"));
        else
            ctx.fail(QStringLiteral("the friends dialog did not load"));
        leaveDialog(ctx, nav);

        // The page held a moment: "加载中" over the blank page; left while it loads.
        if (postToServiceAdmin(ctx, QStringLiteral("/admin/sns/renren/faults"),
                               QJsonObject{{QStringLiteral("endpoint"), QStringLiteral("dialog/friends")},
                                           {QStringLiteral("delayMs"), 4000}})) {
            // panelShown holds as soon as the panel is up, so the shot comes after about 400 ms of
            // settling, well inside the 4000 ms the page is held.
            if (openDialog(ctx, sharer, nav, panelShown))
                ctx.shot(QStringLiteral("745-share-renren-friends-loading"));
            else
                ctx.fail(QStringLiteral("no loading panel over the friends dialog"));
            leaveDialog(ctx, nav);
            postToServiceAdmin(ctx, QStringLiteral("/admin/sns/renren/faults/clear"), {});
        }

        ctx.withWindow(true, [&ctx](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            auto* binding = new ZYShareBindingViewController;
            nav->setViewControllers({new ViewController, binding});
            window->setRootViewController(nav);
            ctx.settle();
            RenRenSharer* tall = renrenSharer(binding);
            if (tall && openDialog(ctx, tall, nav, pageShown))
                ctx.shot(QStringLiteral("745-share-renren-friends-568"));
            else
                ctx.fail(QStringLiteral("the friends dialog did not load at 568"));
        });
        // Comes last because `tall` above starts no verification of its own and relies on the
        // authorization that `sharer` obtained.
        sharer->ClearToken();
    });
}
