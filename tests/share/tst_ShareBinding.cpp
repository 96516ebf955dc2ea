// The binding screen against the local networks: its rows, binding through each network's page,
// the Sina Weibo follow, the unbind alert and what it removes, and the failure notices.
#include "common/ShareService/SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "common/ShareService/SHSCookies.h"
#include "common/ShareService/SinaWeiboSharer.h"
#include "common/ShareService/TXWeiboSharer.h"
#include "kit/automation/Driver.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Plist.h"
#include "kit/core/Resources.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "share/ZYShareBindingViewController.h"
#include "share/ZYShareInstall.h"
#include "app/chrome/ZYScreenOpeners.h"

#include <QFile>
#include <QtTest>

using namespace sharer_test;
using kit::ui::IndexPath;
using kit::ui::TableViewCell;

// Taps rows on a live binding screen and checks the outcome from three sides: what cells and
// notices show, what the local service recorded, and what the credential and cookie stores hold.
// init() builds the window and screen for each test function and data row and cleanup() takes them
// down, so m_host and m_screen are usable only between the two. Rows stand for networks by
// position: 0 新浪微博, 1 腾讯微博, 2 QQ空间, 3 人人网. Pages and network answers arrive asynchronously, so the
// tests poll for them with the QTRY_ macros before making plain comparisons that build on them.
class tst_ShareBinding : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        m_host = std::make_unique<Host>();
        QVERIFY(QTest::qWaitForWindowExposed(m_host->window));
        // The openers must be installed before openShareBinding() is called on the next line;
        // cleanup() resets them.
        installShareBindingOpeners();
        QVERIFY(ZYScreenOpeners::openShareBinding(m_host->navigation));
        m_screen = qobject_cast<ZYShareBindingViewController*>(m_host->navigation->topViewController());
        QVERIFY(m_screen);
        // Ends the push right away, so each test starts on a settled screen.
        m_host->navigation->finishTransition();
    }
    // QtTest runs this even when a check has failed and returned early from the test, which is why
    // the static overrides are undone here and not at the end of the tests that set them. The host
    // goes before the service stops, so the screen does not outlive the networks it talks to.
    void cleanup()
    {
        SHSTokenStore::setFailingWritesForTesting(false);
        SHSTokenStore::setUnavailableForTesting(false);
        SHSConfig::setConfigPathForTesting(QString());
        m_host.reset();
        ZYScreenOpeners::reset();
        m_service.stop();
    }

    void freshHomeListsFourUnboundNetworks()
    {
        QCOMPARE(m_screen->title(), QStringLiteral("分享账号绑定"));
        QCOMPARE(m_screen->tableView()->numberOfRowsInSection(0), 4);
        const QStringList names{QStringLiteral("新浪微博"), QStringLiteral("腾讯微博"), QStringLiteral("QQ空间"),
                                QStringLiteral("人人网")};
        for (int row = 0; row < 4; ++row) {
            TableViewCell* c = cell(row);
            QVERIFY(c);
            QCOMPARE(c->reuseIdentifier(), QStringLiteral("unBindingCell"));
            QCOMPARE(c->textLabel()->text(), names.at(row));
            QCOMPARE(c->detailTextLabel()->text(), QStringLiteral("未绑定"));
            // Cell rows and snsArray() share one order, so the index serves both. image2() is the
            // unbound picture; the Tencent test expects image1() once bound.
            QCOMPARE(kit::automation::Driver::pictureOf(c->imageView()), m_screen->snsArray().at(row)->image2());
        }
    }

    // Spoils two of the four entries in different ways, one missing and one naming a class that is
    // no sharer, and expects 4 - 2 = 2 to remain in the config, the array and the table alike.
    void missingEntryLeavesItsNetworkOut()
    {
        QVariantMap root = kit::Plist::readFile(kit::Resources::pathForResource("SNSConfig", "plist")).toMap();
        // remove() returns how many keys it took out, so this also fails if the shipped plist had
        // no such entry and the test would prove nothing.
        QVERIFY(root.remove(QStringLiteral("QZone")));
        QVariantMap wrongClass = root.value(QStringLiteral("RenRen")).toMap();
        wrongClass.insert(QStringLiteral("name"), QStringLiteral("QObject"));
        // toMap() gave a copy, so the changed entry has to be put back into root.
        root.insert(QStringLiteral("RenRen"), wrongClass);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SNSConfig.plist"));
        QVERIFY(writePlist(path, root));
        SHSConfig::setConfigPathForTesting(path);
        QCOMPARE(SHSConfig::loadEntries().size(), 2);
        // A second screen is needed because m_screen was built in init(), before the path was
        // overridden.
        ZYShareBindingViewController screen;
        QCOMPARE(screen.snsArray().size(), 2);
        QVERIFY(screen.tencentZoneSharer() == nullptr);
        QVERIFY(screen.renrenSharer() == nullptr);
        screen.tableView()->reloadData();
        QCOMPARE(screen.tableView()->numberOfRowsInSection(0), 2);
    }

    // Binds two networks so that unbinding one can be shown to leave the other alone, then binds
    // each again to see which one still remembers the session.
    void tencentBindsThroughItsPageAndUnbinds()
    {
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 1});
        QVERIFY(m_screen->loadingView());
        QCOMPARE(m_screen->loadingView()->title(), QStringLiteral("加载中"));
        QTRY_VERIFY_WITH_TIMEOUT(m_host->pageLoaded(), 20000);
        QCOMPARE(m_host->page()->title(), QStringLiteral("请求授权"));
        // As a script does: "tap 授权" touches the page's button.
        kit::automation::Driver pageDriver(m_host->window);
        QVERIFY2(pageDriver.tap(QStringLiteral("授权")), qPrintable(pageDriver.lastError()));
        // The notice disappears by itself, so the pointer is tested before its title on every
        // poll.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->loadingView() && m_screen->loadingView()->title() == QStringLiteral("用户授权成功"), 20000);
        // Safe to take first() here: the success notice has already appeared, so the token request
        // was made. The signature field holds the service's own verdict on the request.
        QCOMPARE(m_service.received("tencent", "request_token").first().value("signature").toString(), QStringLiteral("valid"));
        QTRY_COMPARE(cell(1)->reuseIdentifier(), QStringLiteral("BindingCell"));
        auto* unbind = qobject_cast<kit::ui::Button*>(cell(1)->accessoryView());
        QVERIFY(unbind);
        QCOMPARE(kit::automation::Driver::textOf(unbind), QStringLiteral("解绑"));
        QCOMPARE(kit::automation::Driver::pictureOf(cell(1)->imageView()), m_screen->tencentWeiboSharer()->image1());
        QTRY_VERIFY(m_host->page() == nullptr);

        // Sina Weibo approved on its page too: its session cookie stays through Tencent's unbinding.
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(m_host->pageLoaded(), 20000);
        QVERIFY(m_host->press(QStringLiteral("approve")));
        QTRY_COMPARE_WITH_TIMEOUT(cell(0)->reuseIdentifier(), QStringLiteral("BindingCell"), 20000);
        auto* tencent = qobject_cast<TXWeiboSharer*>(m_screen->tencentWeiboSharer());
        auto* sina = qobject_cast<SinaWeiboSharer*>(m_screen->sinaWeiboSharer());
        // Both counts must reach exactly 1 first; without this baseline, the later 0 for Tencent
        // and 1 for Sina would say nothing about what unbinding removed.
        QTRY_VERIFY(SHSCookies::cookieCountForSite(tencent->siteURL()) == 1 && SHSCookies::cookieCountForSite(sina->siteURL()) == 1);

        kit::automation::Driver driver(m_host->window);
        QVERIFY(driver.tap(qobject_cast<kit::ui::Button*>(cell(1)->accessoryView())));
        QVERIFY(driver.hasText(QStringLiteral("解绑提示")));
        QVERIFY(driver.hasText(QStringLiteral("解除绑定，您将不分享精彩内容，确定解除吗？")));
        QVERIFY(driver.tap(QStringLiteral("取消")));
        // Cancelling the alert must leave the row bound, which also lets the same button be tapped
        // again.
        QCOMPARE(cell(1)->reuseIdentifier(), QStringLiteral("BindingCell"));
        QVERIFY(driver.tap(qobject_cast<kit::ui::Button*>(cell(1)->accessoryView())));
        QVERIFY(driver.tap(QStringLiteral("确定")));
        // Checked without waiting: the row has to change as soon as the alert is confirmed.
        QCOMPARE(cell(1)->reuseIdentifier(), QStringLiteral("unBindingCell"));
        QCOMPARE(cell(1)->detailTextLabel()->text(), QStringLiteral("未绑定"));
        for (const char* suffix : {"accessToken", "accessTokenSecret"})
            QVERIFY(!kit::CredentialStore::get(SHSTokenStore::entryName(QStringLiteral("腾讯微博"), QString::fromLatin1(suffix))));
        // Cookie removal is polled for. Sina's count is compared only afterwards, when a removal
        // that reached too far would show.
        QTRY_COMPARE(SHSCookies::cookieCountForSite(tencent->siteURL()), 0);
        QCOMPARE(SHSCookies::cookieCountForSite(sina->siteURL()), 1);

        // Sina Weibo, unbound behind the screen's back, approves at once; Tencent asks again.
        SHSTokenStore::removeSecret(SHSTokenStore::entryName(sina->name(), QStringLiteral("accessToken")));
        // The secret was removed directly in the store, so the row is redrawn from it before the
        // tap; a row that still counted as bound would start nothing.
        m_screen->tableView()->reloadData();
        // Drops the record of the first approval, so that the check for "decide" below sees only
        // the second binding.
        m_service.networks().clearReceived();
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_COMPARE_WITH_TIMEOUT(cell(0)->reuseIdentifier(), QStringLiteral("BindingCell"), 20000);
        // No decision was posted, so the binding went through on the session cookie alone.
        QVERIFY(m_service.received("sina", "decide").isEmpty());
        // Waits for Sina's page to go, or pageLoaded() below could be answered by the old page and
        // not by Tencent's.
        QTRY_VERIFY(m_host->page() == nullptr);
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 1});
        QTRY_VERIFY_WITH_TIMEOUT(m_host->pageLoaded(), 20000);
        // Ends the pending authorization before cleanup() takes the window down.
        m_host->page()->cancel();
    }

    // The service approves by itself here, so no page button is pressed and the follow request is
    // the event to wait for.
    void sinaBindingFollowsTheOfficialAccountOnce()
    {
        m_service.networks().setDecision(QStringLiteral("sina"), Networks::Decision::Approve);
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QTRY_VERIFY_WITH_TIMEOUT(m_service.received("sina", "friendships/create.json").size() == 1, 20000);
        // The wait above ends at the first follow. Letting the queue run empty before counting
        // again is what would expose a second one.
        QTRY_VERIFY(testing::httpQueueIdle());
        const auto follows = m_service.received("sina", "friendships/create.json");
        QCOMPARE(follows.size(), 1);
        QCOMPARE(follows.first().value("status").toInt(), 200);
        // The expected name is read from the build settings, so the test holds when the configured
        // account changes.
        QCOMPARE(follows.first().value("fields").toObject().value("screen_name").toString(),
                 kit::BuildSettings::shared().string("sinaWeibo", "officialAccountName"));
        QCOMPARE(m_screen->loadingView()->title(), QStringLiteral("用户授权成功"));
        // A bound row starts nothing.
        m_service.networks().clearReceived();
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 0});
        QVERIFY(m_host->page() == nullptr);
        QVERIFY(testing::httpQueueIdle());
        // Asks for the network without naming an endpoint, so a request of any kind would fail
        // this.
        QVERIFY(m_service.networks().received("sina").isEmpty());
    }

    // The "how" strings are matched literally in resultNotices(), so a new row needs a branch
    // there unless a plain tap brings about its outcome. Cancelling and being denied share one
    // notice.
    void resultNotices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("notice");
        QTest::newRow("cancel") << "cancel" << "用户授权取消";
        QTest::newRow("deny") << "deny" << "用户授权取消";
        QTest::newRow("wrong state") << "state" << "用户授权失败";
        // The page's screen stays with the network notice; the user's way out is to cancel.
        QTest::newRow("page fails to load, then cancel") << "page" << "用户授权取消";
    }
    // Decisions and faults are set before the tap, since the tap starts the authorization. For
    // "page", the 503 brings up the network notice while the page stays open; cancel() then yields
    // 用户授权取消, as the table expects.
    void resultNotices()
    {
        QFETCH(QString, how);
        QFETCH(QString, notice);
        if (how == QLatin1String("deny"))
            m_service.networks().setDecision(QStringLiteral("renren"), Networks::Decision::Deny);
        if (how == QLatin1String("state"))
            m_service.networks().setDecision(QStringLiteral("renren"), Networks::Decision::WrongState);
        if (how == QLatin1String("page"))
            m_service.networks().setFault(QStringLiteral("renren"), QStringLiteral("authorize"), {503, "down", 0});
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 3});
        if (how == QLatin1String("cancel")) {
            QTRY_VERIFY_WITH_TIMEOUT(m_host->pageLoaded(), 20000);
            m_host->page()->cancel();
        }
        if (how == QLatin1String("page")) {
            QTRY_VERIFY_WITH_TIMEOUT(networkNoticeShown(), 20000);
            QVERIFY(m_host->page());
            // A load failure must not be reported as a failed authorization. Having no loading
            // view at all is fine too, hence the null test first.
            QVERIFY(!m_screen->loadingView() || m_screen->loadingView()->title() != QStringLiteral("用户授权失败"));
            m_host->page()->cancel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->loadingView() && m_screen->loadingView()->title() == notice, 20000);
        // Whatever the notice, the outcome is the same in each case: the row stays unbound and no
        // token is kept.
        QCOMPARE(cell(3)->detailTextLabel()->text(), QStringLiteral("未绑定"));
        QVERIFY(!kit::CredentialStore::get(SHSTokenStore::entryName(QStringLiteral("人人网"), QStringLiteral("accessToken"))));
        // The notice fades after a second.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->loadingView() == nullptr, 5000);
    }

    // The keychain, not the network, is what failed: the screen says so. Without any store no
    // authorization page opens and the network hears nothing; a store that refuses the issued
    // token says the same after the page.
    void keychainProblemsSaySo_data()
    {
        QTest::addColumn<bool>("storeAnswers"); // but refuses to keep the token
        QTest::newRow("no secret service") << false;
        QTest::newRow("store refuses the token") << true;
    }
    // The network is set to approve in both cases, so the credential store is the only thing that
    // can stop the binding.
    void keychainProblemsSaySo()
    {
        QFETCH(bool, storeAnswers);
        m_service.networks().setDecision(QStringLiteral("renren"), Networks::Decision::Approve);
        if (storeAnswers)
            SHSTokenStore::setFailingWritesForTesting(true);
        else
            SHSTokenStore::setUnavailableForTesting(true);
        m_screen->tableView()->tapRowAtIndexPath(IndexPath{0, 3});
        kit::automation::Driver driver(m_host->window);
        QTRY_VERIFY_WITH_TIMEOUT(driver.hasText(QStringLiteral("系统钥匙串不可用，无法保存授权")), 20000);
        // The network notice must stay away, as it would send the user looking in the wrong place.
        QVERIFY(!driver.hasText(QStringLiteral("请检查您的网络是否正常")));
        QVERIFY(m_screen->loadingView() == nullptr);
        QCOMPARE(cell(3)->detailTextLabel()->text(), QStringLiteral("未绑定"));
        // One comparison covers both rows: with storeAnswers false the record must be empty (true
        // == true), and with storeAnswers true it must hold requests (false == false).
        QCOMPARE(m_service.networks().received(QStringLiteral("renren")).isEmpty(), !storeAnswers);
        if (!storeAnswers)
            QVERIFY(m_host->page() == nullptr);
        QVERIFY(driver.tap(QStringLiteral("确定")));
        QTRY_VERIFY(!driver.hasText(QStringLiteral("系统钥匙串不可用，无法保存授权")));
        QCOMPARE(cell(3)->detailTextLabel()->text(), QStringLiteral("未绑定"));
    }

private:
    // Several HUDs can sit on the window at once, so each one's text is compared, not just the
    // first.
    bool networkNoticeShown() const
    {
        for (kit::ProgressHUD* h : kit::ProgressHUD::allHUDsForView(m_host->window)) {
            if (h->labelText() == QStringLiteral("请检查您的网络是否正常"))
                return true;
        }
        return false;
    }
    // Looks the cell up on each call. Binding and unbinding switch a row between two reuse
    // identifiers, so a pointer kept across such a change may no longer be the row's cell.
    TableViewCell* cell(int row) { return m_screen->tableView()->cellForRowAtIndexPath(IndexPath{0, row}); }

    // Writes just the shape the config needs, a dictionary of dictionaries. Keys go in as they
    // are, so they must hold no XML special characters; string values are escaped.
    static bool writePlist(const QString& path, const QVariantMap& root)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>");
        for (auto it = root.begin(); it != root.end(); ++it) {
            xml += QStringLiteral("<key>%1</key><dict>").arg(it.key());
            const QVariantMap entry = it.value().toMap();
            // Only LongLong values become integer elements; any other type is written as its
            // string form, so the name "QObject" ends up as a string element.
            for (auto e = entry.begin(); e != entry.end(); ++e)
                xml += e.value().typeId() == QMetaType::LongLong
                    ? QStringLiteral("<key>%1</key><integer>%2</integer>").arg(e.key(), e.value().toString())
                    : QStringLiteral("<key>%1</key><string>%2</string>").arg(e.key(), e.value().toString().toHtmlEscaped());
            xml += QStringLiteral("</dict>");
        }
        xml += QStringLiteral("</dict></plist>\n");
        QFile f(path);
        // False if the file cannot be opened or nothing was written. The QFile closes on return,
        // so the data is flushed before the config is read back.
        return f.open(QIODevice::WriteOnly) && f.write(xml.toUtf8()) > 0;
    }

    // One object serves the whole run, started and stopped around each test. Being declared before
    // m_host, it is also destroyed after it.
    Service m_service;
    std::unique_ptr<Host> m_host;
    // Not owned here: it points at the navigation's top screen, is set by init() and must not be
    // used after m_host is reset.
    ZYShareBindingViewController* m_screen = nullptr;
};

// Written out in place of a QTEST_MAIN macro because the tests load real pages and so need the web
// engine's own runner.
int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_ShareBinding>(argc, argv);
}

#include "tst_ShareBinding.moc"
