#include "share/ZYShareBindingTour.h"

#include "share/ZYShareBindingViewController.h"

#include "common/ShareService/SHSAuthorizationWebController.h"
#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "app/chrome/SCNavigationBar.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "kit/web/WebView.h"

#include <QJsonObject>
#include <QPointer>

using namespace kit::automation;
using namespace kit::ui;

namespace {

constexpr int kLoadMs = 15000;
// The position is the table row: decide() and fault() pick a server by the same number that the
// steps tap, so the order has to match the screen's, with sina at 0 and renren at 3.
const QStringList kServers{QStringLiteral("sina"), QStringLiteral("tencent"), QStringLiteral("qzone"),
                           QStringLiteral("renren")};

// The local networks decide, fail or hold on request (the content service's admin interface);
// a service elsewhere refuses and the steps shoot what they can.
bool adminSend(TourContext& ctx, const QString& path, const QJsonObject& body)
{
    return postToServiceAdmin(ctx, path, body);
}

bool decide(TourContext& ctx, int row, const QString& decision)
{
    return adminSend(ctx, QStringLiteral("/admin/sns/%1/decision").arg(kServers.at(row)),
                     QJsonObject{{QStringLiteral("decision"), decision}});
}

// The steps use it in two ways: status 0 with a delay of 3000 to hold an answer, and status 503
// with no delay to make it fail.
bool fault(TourContext& ctx, int row, const QString& endpoint, int status, int delayMs)
{
    return adminSend(ctx, QStringLiteral("/admin/sns/%1/faults").arg(kServers.at(row)),
                     QJsonObject{{QStringLiteral("endpoint"), endpoint}, {QStringLiteral("status"), status},
                                 {QStringLiteral("delayMs"), delayMs}});
}

// Results are ignored, so calling it when the admin interface refuses, or when nothing was
// changed, does no more than send the requests.
void restoreNetworks(TourContext& ctx)
{
    for (int row = 0; row < 4; ++row) {
        decide(ctx, row, QStringLiteral("ask"));
        adminSend(ctx, QStringLiteral("/admin/sns/%1/faults/clear").arg(kServers.at(row)), {});
    }
}

// Stored authorizations as a step wants them, everything removed when it ends.
class BoundScope {
public:
    explicit BoundScope(ZYShareBindingViewController* screen, const QList<int>& rows)
        : m_screen(screen)
    {
        for (int row : rows)
            bind(row);
    }
    // Clears the token of every network on the screen, not just of the rows that were bound. The
    // screen may be gone before the scope ends, and the guarded pointer is null then.
    ~BoundScope()
    {
        if (m_screen)
            for (SHSOAuthSharerProtocol* s : m_screen->snsArray())
                s->ClearToken();
    }

private:
    void bind(int row)
    {
        // value() gives null for a row beyond the list, so such a row is left out.
        SHSOAuthSharerProtocol* s = m_screen->snsArray().value(row);
        if (!s)
            return;
        const QString name = s->name();
        SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessToken")), QStringLiteral("tour-token"));
        SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessTokenSecret")), QStringLiteral("tour-secret"));
        // An hour ahead, so that the entry does not count as expired while the step runs.
        SHSTokenStore::setExpireTime(name, SHSTokenStore::now() + 3600);
        SHSTokenStore::setOpenId(name, QStringLiteral("TOUR"));
    }
    QPointer<ZYShareBindingViewController> m_screen;
};

ZYShareBindingViewController* pushScreen(TourContext& ctx)
{
    auto* screen = new ZYShareBindingViewController;
    ctx.push(screen);
    return screen;
}

SHSAuthorizationWebController* authorizationPage(TourContext& ctx)
{
    // Asks the driver for the stack in front, so the page is found even when it is not on the
    // binding screen's own stack.
    NavigationController* front = ctx.driver().frontNavigationController();
    return front ? qobject_cast<SHSAuthorizationWebController*>(front->topViewController()) : nullptr;
}

bool waitForPage(TourContext& ctx)
{
    const bool loaded = ctx.driver().waitFor(
        [&ctx] {
            SHSAuthorizationWebController* p = authorizationPage(ctx);
            return p && p->webView() && !p->webView()->isLoading() && !p->webView()->url().isEmpty();
        },
        kLoadMs);
    ctx.settle(400); // the engine draws the page after the load
    return loaded;
}

void cancelPage(TourContext& ctx)
{
    if (SHSAuthorizationWebController* p = authorizationPage(ctx))
        p->cancel();
    ctx.settle();
}

} // namespace

void registerShareBindingTour()
{
    Tour::registerStep(700, QStringLiteral("share-binding-unbound"), [](TourContext& ctx) {
        settleLaunchChecks(ctx);
        pushScreen(ctx);
        ctx.shot(QStringLiteral("700-share-binding-unbound"));
        ctx.withWindow(true, [&ctx](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            nav->setViewControllers({new ViewController, new ZYShareBindingViewController});
            window->setRootViewController(nav);
            ctx.settle();
            ctx.shot(QStringLiteral("700-share-binding-unbound-568"));
        });
    });

    Tour::registerStep(701, QStringLiteral("share-binding-bound"), [](TourContext& ctx) {
        ZYShareBindingViewController* screen = pushScreen(ctx);
        BoundScope bound(screen, {0, 2});
        screen->tableView()->reloadData();
        ctx.settle();
        ctx.shot(QStringLiteral("701-share-binding-bound"));
    });

    Tour::registerStep(702, QStringLiteral("share-binding-unbind-alert"), [](TourContext& ctx) {
        ZYShareBindingViewController* screen = pushScreen(ctx);
        BoundScope bound(screen, {1});
        screen->tableView()->reloadData();
        ctx.settle();
        TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath(IndexPath{0, 1});
        if (!cell || !ctx.driver().tap(cell->accessoryView())) {
            ctx.fail(QStringLiteral("no unbind button on a bound row"));
            return;
        }
        ctx.shot(QStringLiteral("702-share-binding-unbind-alert"));
        ctx.driver().tap(QStringLiteral("取消"));
    });

    const QStringList pages{QStringLiteral("703-share-authorize-sina"), QStringLiteral("704-share-authorize-tencent"),
                            QStringLiteral("705-share-authorize-qzone"), QStringLiteral("706-share-authorize-renren")};
    for (int row = 0; row < 4; ++row) {
        Tour::registerStep(703 + row, pages.at(row).mid(4), [row, name = pages.at(row)](TourContext& ctx) {
            ZYShareBindingViewController* screen = pushScreen(ctx);
            screen->tableView()->tapRowAtIndexPath(IndexPath{0, row});
            ctx.settle();
            if (!waitForPage(ctx)) {
                ctx.fail(QStringLiteral("the authorization page did not load"));
                cancelPage(ctx);
                return;
            }
            ctx.shot(name);
            cancelPage(ctx);
            ctx.driver().waitFor([screen] { return screen->loadingView() == nullptr; }, 3000);
        });
    }

    Tour::registerStep(707, QStringLiteral("share-binding-notices"), [](TourContext& ctx) {
        settleLaunchChecks(ctx); // run alone, the launch's update alert would cover the notices
        ZYShareBindingViewController* screen = pushScreen(ctx);
        // The request-token step held: "加载中".
        if (fault(ctx, 1, QStringLiteral("request_token"), 0, 3000)) {
            screen->tableView()->tapRowAtIndexPath(IndexPath{0, 1});
            ctx.settle();
            ctx.shot(QStringLiteral("707-share-binding-loading"));
            ctx.driver().waitFor([&ctx] { return authorizationPage(ctx) != nullptr; }, kLoadMs);
            cancelPage(ctx);
            ctx.driver().waitFor([screen] { return screen->loadingView() == nullptr; }, 3000);
        }
        struct Case {
            int row;
            const char* decision;
            const char* title;
            const char* shot;
        };
        // "page": the authorization page does not load; its screen stays with the network
        // notice until the user cancels.
        const Case cases[] = {{3, "approve", "用户授权成功", "707-share-binding-success"},
                              {2, "deny", "用户授权取消", "707-share-binding-cancelled"},
                              {3, "wrong-state", "用户授权失败", "707-share-binding-failed"},
                              {3, "page", "用户授权取消", "707-share-binding-page-cancelled"}};
        for (const Case& c : cases) {
            const bool pageFails = QLatin1String(c.decision) == QLatin1String("page");
            const bool arranged = pageFails ? fault(ctx, c.row, QStringLiteral("authorize"), 503, 0)
                                            : decide(ctx, c.row, QString::fromLatin1(c.decision));
            if (!arranged)
                continue;
            screen->tableView()->tapRowAtIndexPath(IndexPath{0, c.row});
            if (pageFails) {
                if (!ctx.driver().waitForText(QStringLiteral("请检查您的网络是否正常"), kLoadMs) || !authorizationPage(ctx))
                    ctx.fail(QStringLiteral("a failed authorization page left its screen or gave no notice"));
                ctx.settle(300);
                ctx.shot(QStringLiteral("707-share-binding-page-failed"));
                cancelPage(ctx);
            }
            const QString title = QString::fromUtf8(c.title);
            if (!ctx.driver().waitFor([screen, title] { return screen->loadingView() && screen->loadingView()->title() == title; },
                                      kLoadMs))
                ctx.fail(QStringLiteral("no notice ") + title);
            ctx.settle(300);
            ctx.shot(QString::fromLatin1(c.shot));
            ctx.driver().waitFor([screen] { return screen->loadingView() == nullptr; }, 3000);
            for (SHSOAuthSharerProtocol* s : screen->snsArray())
                s->ClearToken();
            screen->tableView()->reloadData();
            restoreNetworks(ctx);
        }
        restoreNetworks(ctx);
    });
}
