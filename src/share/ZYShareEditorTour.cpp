/*
 * Registers the tour's steps for the share editor, which take pictures of it and drive real
 * bindings and shares against the local networks. Steps push a fresh editor and act on it by
 * touches, while posts to the service admin decide how the networks' pages and endpoints answer.
 * Tokens, decisions and delays outlive a step: 753 binds the networks, 754 and 755 build on that,
 * and unbindAll restores the start after 755 and 757. Networks are plain indexes 0 to 3, shared by
 * kServers, kTextEndpoints and toggleOf.
 */
#include "share/ZYShareInstall.h"

#include "share/ZYShareButton.h"
#include "share/ZYShareEditViewController.h"

#include "app/chrome/SCNavigationBar.h"
#include "common/ShareService/SHSOAuthSharerProtocol.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "kit/automation/ServiceAdmin.h"
#include "kit/automation/Tour.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <memory>

using namespace kit::automation;
using namespace kit::ui;

namespace {

// Upper bound for waits that depend on a network's answer. It must stay well above the 2000 ms
// delays set in steps 755 and 757.
constexpr int kNetworkMs = 15000;
const QStringList kServers{QStringLiteral("sina"), QStringLiteral("tencent"), QStringLiteral("qzone"),
                           QStringLiteral("renren")};
// Where each network's text share lands, held a moment for the sharing picture.
const QStringList kTextEndpoints{QStringLiteral("statuses/update.json"), QStringLiteral("t/add"),
                                 QStringLiteral("share/add_share"), QStringLiteral("status.set")};

ZYShareButton* toggleOf(ZYShareEditViewController* editor, int network)
{
    // Same order as kServers. The index is not checked, so callers must pass 0 to 3.
    ZYShareButton* toggles[] = {editor->sinaButton(), editor->qqButton(), editor->zoneButton(), editor->renrenButton()};
    return toggles[network];
}

bool decide(TourContext& ctx, int network, const QString& decision)
{
    // Network 2 with "approve" posts {"decision": "approve"} to /admin/sns/qzone/decision. The
    // result tells whether the service took it, which is how callers notice that it is not the
    // local one.
    return postToServiceAdmin(ctx, QStringLiteral("/admin/sns/%1/decision").arg(kServers.at(network)),
                              QJsonObject{{QStringLiteral("decision"), decision}});
}

// Binds the networks as a user does from the editor: a touch on an unbound toggle opens the
// network's authorization page, which the local networks approve at once. False when the
// service is not the local one (nothing to approve the pages) or a network did not bind.
bool bindFromEditor(TourContext& ctx, ZYShareEditViewController* editor, const QList<int>& networks)
{
    // A network that does not bind is recorded and the loop goes on, so one run names all that
    // failed. An unreachable service ends it at once, without a failure.
    bool all = true;
    for (int n : networks) {
        ZYShareButton* toggle = toggleOf(editor, n);
        // Already selected means bound by an earlier step. Touching it again would deselect it.
        if (!toggle || toggle->shareSelected())
            continue;
        if (!decide(ctx, n, QStringLiteral("approve")))
            return false;
        // The last page's "授权成功" covers the toggles until it goes.
        ctx.driver().waitForNoText(QStringLiteral("授权成功"), 3000);
        // Two conditions must hold together: the toggle is selected, and the tour's own navigation
        // controller is in front again, so the authorization page is gone before the next touch. A
        // tap that fails skips the wait.
        const bool bound = ctx.driver().tap(toggle) && ctx.driver().waitFor(
            [&ctx, toggle] { return toggle->shareSelected() && ctx.driver().frontNavigationController() == ctx.navigationController(); },
            kNetworkMs);
        decide(ctx, n, QStringLiteral("ask")); // a service that lives on asks again
        if (!bound) {
            ctx.fail(QStringLiteral("%1 did not bind from the editor").arg(kServers.at(n)));
            all = false;
        }
    }
    ctx.driver().waitForNoText(QStringLiteral("授权成功"), 3000);
    ctx.settle();
    return all;
}

// Everything the binding steps did, undone: no network bound, every page asks again.
void unbindAll(TourContext& ctx, ZYShareEditViewController* editor)
{
    // A network without configuration has no sharer, hence the null test.
    for (SHSOAuthSharerProtocol* s : {editor->sinaWeiboSharer(), editor->tencentWeiboSharer(),
                                      editor->tencentZoneSharer(), editor->renrenSharer()})
        if (s)
            s->ClearToken();
    // The faults are cleared too, because the delays set by steps 755 and 757 would otherwise slow
    // later requests.
    for (int n = 0; n < 4; ++n) {
        decide(ctx, n, QStringLiteral("ask"));
        postToServiceAdmin(ctx, QStringLiteral("/admin/sns/%1/faults/clear").arg(kServers.at(n)), {});
    }
}

const QString kText = QStringLiteral("【最头条】哈佛大学公布2027届录取结果，国际学生比例创新高 http://www.plenx.example/top/12");

// As the headline reader opens it.
ZYShareEditViewController* makeEditor(const QString& text)
{
    auto* editor = new ZYShareEditViewController;
    editor->setSharedText(text);
    // Any type but 4 makes ZYShareEditViewController::share() send text only to QQ Zone. No
    // picture is set, and the dictionary has no "images" entry, so that setter is not called.
    editor->setSourceType(5);
    editor->setSharedDictionary({{QStringLiteral("title"), QStringLiteral("哈佛大学公布2027届录取结果，国际学生比例创新高")},
                                 {QStringLiteral("url"), QStringLiteral("http://www.plenx.example/top/12")},
                                 {QStringLiteral("summary"), kText}});
    return editor;
}

// Each step may run alone (--tour-only): the launch's update alert must not cover the editor.
ZYShareEditViewController* pushEditor(TourContext& ctx, const QString& text)
{
    // Must come before the push, so that an alert raised at launch is dealt with while the editor
    // is not yet on screen.
    settleLaunchChecks(ctx);
    ZYShareEditViewController* editor = makeEditor(text);
    ctx.push(editor);
    return editor;
}

} // namespace

// Only registers; the lambdas run later, one per step. They capture nothing from here and take all
// they need from the context.
void registerShareEditorTourSteps()
{
    Tour::registerStep(750, QStringLiteral("share-editor-empty"), [](TourContext& ctx) {
        pushEditor(ctx, QString());
        ctx.shot(QStringLiteral("750-share-editor-empty"));
    });
    Tour::registerStep(751, QStringLiteral("share-editor-text"), [](TourContext& ctx) {
        pushEditor(ctx, kText);
        ctx.shot(QStringLiteral("751-share-editor-text"));
        ctx.withWindow(true, [&ctx](Window* window) {
            auto* nav = new NavigationController(nullptr, SCNavigationBar::customizedBar());
            // The blank controller underneath makes the editor the second on the stack, as after a
            // push. This window has its own navigation controller, so the editor is set up here
            // and not through pushEditor.
            nav->setViewControllers({new ViewController, makeEditor(kText)});
            window->setRootViewController(nav);
            ctx.settle();
            ctx.shot(QStringLiteral("751-share-editor-text-568"));
        });
    });
    Tour::registerStep(752, QStringLiteral("share-editor-over-limit"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, QString());
        // The editor opens empty and the long text goes into the inner text edit afterwards, so
        // the over-limit state comes from a change to the text and not from viewWillAppear.
        editor->textView()->textEdit()->setPlainText(kText.repeated(3));
        ctx.settle();
        ctx.shot(QStringLiteral("752-share-editor-over-limit"));
    });
    // The networks stay bound for the steps up to the result, which unbinds them.
    Tour::registerStep(753, QStringLiteral("share-editor-selected"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        bindFromEditor(ctx, editor, {0, 1, 2, 3});
        // The guard matters: if the network did not bind, a tap would start an authorization and
        // put its page over the picture.
        if (editor->zoneButton()->shareSelected())
            ctx.driver().tap(editor->zoneButton()); // bound, but not in this share
        ctx.settle();
        ctx.shot(QStringLiteral("753-share-editor-selected"));
    });
    Tour::registerStep(754, QStringLiteral("share-editor-no-account"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        // Only selected toggles are touched, since touching an unselected one would select it or
        // open its page. With all four off, the share button brings up the alert about missing
        // accounts.
        for (int n = 0; n < 4; ++n)
            if (toggleOf(editor, n)->shareSelected())
                ctx.driver().tap(toggleOf(editor, n));
        ctx.driver().tap(QStringLiteral("一键分享"));
        ctx.settle();
        ctx.shot(QStringLiteral("754-share-editor-no-account"));
    });
    Tour::registerStep(755, QStringLiteral("share-editor-sharing"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        // Networks bound in step 753 are skipped here; when this step runs alone, it binds them
        // itself.
        const bool bound = bindFromEditor(ctx, editor, {0, 1, 2, 3});
        // The answers held a moment, so that "正在分享..." is what the picture shows.
        if (bound)
            for (int n = 0; n < 4; ++n)
                postToServiceAdmin(ctx, QStringLiteral("/admin/sns/%1/faults").arg(kServers.at(n)),
                                   QJsonObject{{QStringLiteral("endpoint"), kTextEndpoints.at(n)},
                                               {QStringLiteral("delayMs"), 2000}});
        // Shared between this function and the slot: the editor can outlive the step, and a
        // reference to a local would dangle if the signal came later.
        auto message = std::make_shared<QString>();
        QObject::connect(editor, &ZYShareEditViewController::shareFinished, editor,
                         [message](const QString& m) { *message = m; });
        // The slot is connected before this touch, so even an immediate result is caught.
        ctx.driver().tap(QStringLiteral("一键分享"));
        ctx.driver().waitForText(QStringLiteral("正在分享..."), 3000);
        ctx.settle();
        ctx.shot(QStringLiteral("755-share-editor-sharing"));
        // Four successes can be expected only if all four networks are bound. Each success line
        // holds "分享成功" once, so three successes and one failure count 3 and fail the step.
        if (bound) {
            if (!ctx.driver().waitFor([message] { return !message->isEmpty(); }, kNetworkMs))
                ctx.fail(QStringLiteral("no result alert"));
            else if (message->count(QStringLiteral("分享成功")) != 4)
                ctx.fail(QStringLiteral("the result is not four successes: ") + *message);
        }
        ctx.settle();
        // Picture 756 belongs to this step because it needs the share started above; no step 756
        // is registered.
        ctx.shot(QStringLiteral("756-share-editor-result"));
        // Comes after the result, so no token is cleared while a share still needs it.
        unbindAll(ctx, editor);
    });
    // After QQ Zone's page has approved, its open ID is awaited under "加载中".
    Tour::registerStep(757, QStringLiteral("share-editor-verifying"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        // The delay is posted only if the decision was accepted. It holds the answer of the "me"
        // endpoint for 2 seconds, long enough for the panel to be pictured.
        if (!decide(ctx, 2, QStringLiteral("approve"))
            || !postToServiceAdmin(ctx, QStringLiteral("/admin/sns/qzone/faults"),
                                   QJsonObject{{QStringLiteral("endpoint"), QStringLiteral("me")},
                                               {QStringLiteral("delayMs"), 2000}})) {
            ctx.fail(QStringLiteral("the local networks are not reachable"));
            return;
        }
        ctx.driver().tap(editor->zoneButton());
        // Waits first for the page to come to the front and then for it to go. The second wait
        // alone would succeed at once, before the page had opened.
        const bool back = ctx.driver().waitFor(
            [&ctx] { return ctx.driver().frontNavigationController() != ctx.navigationController(); }, kNetworkMs)
            && ctx.driver().waitFor(
                [&ctx] { return ctx.driver().frontNavigationController() == ctx.navigationController(); }, kNetworkMs);
        if (!back || !ctx.driver().waitForText(QStringLiteral("加载中"), 3000))
            ctx.fail(QStringLiteral("no 加载中 while the open ID is awaited"));
        ctx.shot(QStringLiteral("757-share-editor-verifying"));
        // The verification is left to finish before unbindAll; a token arriving after the clearing
        // would leave the network bound for later steps.
        ctx.driver().waitForText(QStringLiteral("授权成功"), kNetworkMs);
        ctx.driver().waitForNoText(QStringLiteral("授权成功"), 3000);
        unbindAll(ctx, editor);
    });
    // Where no secret service runs, a toggle says the keychain is missing.
    Tour::registerStep(758, QStringLiteral("share-editor-keychain"), [](TourContext& ctx) {
        ZYShareEditViewController* editor = pushEditor(ctx, kText);
        // The flag is static and so reaches beyond this editor. It is set after the push, just
        // before the touch that needs it, and must be reset below or later bindings would fail as
        // well.
        SHSTokenStore::setUnavailableForTesting(true);
        ctx.driver().tap(editor->renrenButton());
        // A missing alert is recorded without returning, so the reset of the flag is still
        // reached.
        if (!ctx.driver().waitForText(QStringLiteral("系统钥匙串不可用，无法保存授权"), 3000))
            ctx.fail(QStringLiteral("no keychain alert"));
        ctx.settle();
        ctx.shot(QStringLiteral("758-share-editor-keychain"));
        ctx.driver().tap(QStringLiteral("确定"));
        SHSTokenStore::setUnavailableForTesting(false);
        ctx.settle();
    });
}
