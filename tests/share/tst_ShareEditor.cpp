// The share editor: text weights and the count label, the toggles from the stored
// authorizations, the one-touch share's bookkeeping and result alert, the opener's transitions.
#include "common/ShareService/SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "common/ShareService/TXQzoneSharer.h"
#include "kit/automation/Driver.h"
#include "kit/core/Clock.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "share/ZYShareButton.h"
#include "share/ZYShareEditViewController.h"
#include "share/ZYShareInstall.h"
#include "share/ZYShareTextWeight.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <QtTest>

using namespace sharer_test;

namespace {

// Binds a network as a finished authorization would have.
void bind(SHSOAuthSharerProtocol* sharer, double lifetime = 3600)
{
    // A failed QVERIFY in this helper marks the test as failed but returns from the helper alone,
    // so the calling test carries on.
    const QString name = sharer->name();
    QVERIFY(SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessToken")), QStringLiteral("t-") + name));
    QVERIFY(SHSTokenStore::setSecret(SHSTokenStore::entryName(name, QStringLiteral("accessTokenSecret")), QStringLiteral("s")));
    // The expiry is an absolute time, so lifetime counts from now() in the same unit. A small
    // value makes an authorization that a test can let run out.
    SHSTokenStore::setExpireTime(name, SHSTokenStore::now() + lifetime);
    SHSTokenStore::setOpenId(name, QStringLiteral("OPENID"));
}

} // namespace

// Tests the editor without waiting for real shares: authorizations are put straight into the token
// store, and the sharers' reports are made by calling the editor's callbacks directly. Most tests
// bind what they need first and then push an editor through open(), since the toggles take their
// starting state from the store. init() therefore sets up the service, the settings and the window
// but opens no editor.
class tst_ShareEditor : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        // The mentions the editor has always appended.
        m_service.home->home()->writeUserSettings(QJsonObject{
            {QStringLiteral("sinaWeibo"), QJsonObject{{QStringLiteral("mention"), QStringLiteral("@PlenxPlenx")}}},
            {QStringLiteral("renren"), QJsonObject{{QStringLiteral("mention"), QStringLiteral("@PlenxPlenx(123456789) ")}}},
        });
        // Follows the writing of the settings, so that an editor opened later in this window finds
        // the mentions in place.
        m_host = std::make_unique<Host>();
        QVERIFY(QTest::qWaitForWindowExposed(m_host->window));
    }
    void cleanup()
    {
        // The host and its editors go before the service they send to. The openers are reset
        // because one test installs them.
        m_host.reset();
        ZYScreenOpeners::reset();
        m_service.stop();
    }

    // The expected weights follow one pattern: ASCII letters, signs and blanks count a half, other
    // UTF-16 units count one, and the sum is rounded up. "Hello 世界" has 6 halves and 2 wholes,
    // giving 5. "a b" is 1.5 and becomes 2. The emoji is a surrogate pair and so weighs 2. Text of
    // nothing but blanks weighs 0.
    void weight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weight");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("three blanks") << QStringLiteral("   ") << 0;
        QTest::newRow("tabs and blanks") << QStringLiteral("\t \t") << 0;
        QTest::newRow("abc") << QStringLiteral("abc") << 2;
        QTest::newRow("中文") << QStringLiteral("中文") << 2;
        QTest::newRow("a b") << QStringLiteral("a b") << 2;
        QTest::newRow("Hello 世界") << QStringLiteral("Hello 世界") << 5;
        QTest::newRow("one letter") << QStringLiteral("T") << 1;
        QTest::newRow("blank after a character") << QStringLiteral("中 ") << 2;
        QTest::newRow("outside the basic plane") << QStringLiteral("😀") << 2;
        QTest::newRow("full-width sign") << QStringLiteral("，") << 1;
        // 23 half-weight characters, the closing blank included, make 11.5, rounded up to 12.
        QTest::newRow("mention of Renren") << QStringLiteral("@PlenxPlenx(123456789) ") << 12;
    }
    void weight()
    {
        QFETCH(QString, text);
        QFETCH(int, weight);
        QCOMPARE(ZYShareEditViewController::calculateWordCount(text), weight);
    }

    // Covers both sides of the limit: 128 leaves 0 and may still be shared, while 129 is over by
    // 1.
    void countLabel_data()
    {
        QTest::addColumn<int>("letters"); // Chinese characters, each weighing one
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("over");
        QTest::newRow("empty") << 0 << QStringLiteral("还可输入128字") << false;
        QTest::newRow("at the limit") << 128 << QStringLiteral("还可输入0字") << false;
        QTest::newRow("one over") << 129 << QStringLiteral("已超出1字") << true;
    }
    void countLabel()
    {
        QFETCH(int, letters);
        QFETCH(QString, label);
        QFETCH(bool, over);
        ZYShareEditViewController* editor = open(QString(u'中').repeated(letters));
        QCOMPARE(editor->maxTextCount(), 128);
        QCOMPARE(editor->countLabel()->text(), label);
        // Colour and button are compared with the flag in both directions, so a red label or a
        // disabled button within the limit fails as well.
        QCOMPARE(editor->countLabel()->textColor() == QColor(Qt::red), over);
        QCOMPARE(editor->shareButton()->isEnabled(), !over);
        // Typing back under the limit enables sharing again.
        editor->textView()->textEdit()->setPlainText(QStringLiteral("abc"));
        // Three letters weigh 1.5, rounded up to 2, which leaves 128 - 2 = 126.
        QCOMPARE(editor->countLabel()->text(), QStringLiteral("还可输入126字"));
        QVERIFY(editor->shareButton()->isEnabled());
    }

    // Goes through the installed opener instead of open(), because the transition and the handing
    // over of the request are what is tested here.
    void openerMovesInFromTopAndClosesToBottom()
    {
        installShareEditorOpeners();
        ZYShareEditorRequest request;
        request.sharedText = QStringLiteral("分享");
        request.sourceType = 5;
        QVERIFY(ZYScreenOpeners::openShareEditor(request, m_host->navigation));
        auto* editor = qobject_cast<ZYShareEditViewController*>(m_host->navigation->topViewController());
        QVERIFY(editor);
        QCOMPARE(editor->title(), QStringLiteral("社交网络分享"));
        QCOMPARE(editor->textView()->text(), QStringLiteral("分享"));
        const auto in = m_host->navigation->view()->lastTransition();
        QVERIFY(in);
        QCOMPARE(in->type, kit::ui::Transition::Type::MoveIn);
        QCOMPARE(in->subtype, kit::ui::Transition::Subtype::FromTop);
        QCOMPARE(in->duration, 0.4);
        // Despite its name, pushNav() leaves the editor: afterwards the root is on top again, and
        // the transition runs the opposite way to the opening one.
        editor->pushNav();
        QCOMPARE(m_host->navigation->topViewController(), m_host->root);
        QCOMPARE(m_host->navigation->view()->lastTransition()->subtype, kit::ui::Transition::Subtype::FromBottom);
    }

    void boundNetworksStartSelected()
    {
        {
            // The probe serves to reach the sharers, whose names key the stored tokens. It is gone
            // before the real editor opens, so the editor can learn of the bindings from the store
            // alone.
            ZYShareEditViewController probe;
            bind(probe.tencentWeiboSharer());
            bind(probe.renrenSharer());
        }
        ZYShareEditViewController* editor = open(QStringLiteral("x"));
        QVERIFY(!editor->sinaButton()->shareSelected());
        QVERIFY(editor->qqButton()->shareSelected());
        QVERIFY(!editor->zoneButton()->shareSelected());
        QVERIFY(editor->renrenButton()->shareSelected());
        QCOMPARE(kit::automation::Driver::pictureOf(editor->qqButton()), QStringLiteral("share_tencent_weibo_selected.png"));
        // Deselecting keeps the authorization.
        editor->authButtonClicked(editor->qqButton());
        QVERIFY(!editor->qqButton()->shareSelected());
        QVERIFY(editor->tencentWeiboSharer()->isVerified());
        // Still authorized, the network is selected again at once, with no page in between.
        editor->authButtonClicked(editor->qqButton());
        QVERIFY(editor->qqButton()->shareSelected());
    }

    // With nothing bound, share() must start nothing. Confirming this alert keeps the editor on
    // top, whereas confirming the result alert closes it.
    void nothingSelectedAsksForAnAccount()
    {
        ZYShareEditViewController* editor = open(QStringLiteral("x"));
        editor->share();
        kit::automation::Driver driver(m_host->window);
        QVERIFY(driver.hasText(QStringLiteral("您还未选择账号")));
        QVERIFY(driver.tap(QStringLiteral("确定")));
        QCOMPARE(m_host->navigation->topViewController(), editor);
        QCOMPARE(editor->numberOfActivated(), 0);
    }

    void expiredAuthorizationIsPassedOver()
    {
        // Freezes the clock so that real time spent in the test cannot use up the lifetime of 10.
        // Advancing by 11 then puts the authorization one past its end.
        kit::Clock::setFixed(kit::Clock::now());
        {
            ZYShareEditViewController probe;
            bind(probe.sinaWeiboSharer(), 10);
        }
        ZYShareEditViewController* editor = open(QStringLiteral("x"));
        // Still valid when the editor opens, so the toggle starts selected. The expiry has to be
        // noticed by share() itself.
        QVERIFY(editor->sinaButton()->shareSelected());
        kit::Clock::advance(11);
        editor->share();
        QVERIFY(!editor->sinaButton()->shareSelected());
        QCOMPARE(editor->numberOfActivated(), 0);
        kit::automation::Driver driver(m_host->window);
        QVERIFY(driver.hasText(QStringLiteral("您还未选择账号")));
        // The expired network is dropped before anything is sent, so its token never reaches the
        // service.
        QCOMPARE(m_service.networks().received(QStringLiteral("sina")).size(), 0);
        // The fixed clock is shared state, so it is handed back for the tests that follow.
        kit::Clock::reset();
    }

    // The reports arrive in any order; the alert lists the activated networks in a fixed order
    // once the last has reported, and counts only the first report of each.
    void resultAlertWaitsForTheLastReport()
    {
        {
            // Three networks are bound and Sina Weibo is deselected later, which leaves two
            // activated. That gives one network whose reports must be ignored.
            ZYShareEditViewController probe;
            bind(probe.tencentWeiboSharer());
            bind(probe.tencentZoneSharer());
            bind(probe.sinaWeiboSharer());
        }
        ZYShareEditViewController* editor = open(QStringLiteral("T"));
        editor->authButtonClicked(editor->sinaButton()); // deselected: not part of this share
        QSignalSpy finished(editor, &ZYShareEditViewController::shareFinished);
        // From here to the last report the event loop must not turn. Otherwise the real answers
        // could come in ahead of the reports made by hand and change the counts.
        editor->share();
        QCOMPARE(editor->numberOfActivated(), 2);
        // The Sina Weibo follow's answer is not a share of this action.
        editor->OAuthSharerDidFinishShare(editor->sinaWeiboSharer());
        QCOMPARE(editor->numberOfActivated(), 2);
        // The count goes from 2 to 1 with this failure and stays at 1 when the same network
        // reports success. The first result stands, so the alert lists it as failed.
        editor->OAuthSharerDidFailShare(editor->tencentZoneSharer());
        editor->OAuthSharerDidFinishShare(editor->tencentZoneSharer()); // a second report: ignored
        QCOMPARE(editor->numberOfActivated(), 1);
        QCOMPARE(finished.count(), 0);
        editor->OAuthSharerDidFinishShare(editor->tencentWeiboSharer());
        QCOMPARE(finished.count(), 1);
        // Tencent Weibo comes first although Qzone reported first, so the order does not depend on
        // when the reports arrive.
        QCOMPARE(finished.first().first().toString(), QStringLiteral("腾讯微博分享成功\n腾讯空间分享失败\n"));
        // The real answers arriving later change nothing.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        kit::automation::Driver driver(m_host->window);
        // Confirming the result closes the editor, which brings the root back on top.
        QVERIFY(driver.tap(QStringLiteral("确定")));
        QCOMPARE(m_host->navigation->topViewController(), m_host->root);
    }

    void mentionsAndZoneFieldsGoToTheSharers()
    {
        {
            ZYShareEditViewController probe;
            bind(probe.tencentZoneSharer());
        }
        // The fields are set on an editor that is already on screen. They must be there before
        // share(), which passes them on to the Qzone sharer.
        ZYShareEditViewController* editor = open(QStringLiteral("T"));
        editor->setSourceType(1);
        editor->setSharedDictionary({{QStringLiteral("title"), QStringLiteral("哈佛大学")},
                                     {QStringLiteral("url"), QStringLiteral("http://www.plenx.example/school/1")},
                                     {QStringLiteral("summary"), QStringLiteral("简介")}});
        editor->share();
        auto* zone = qobject_cast<TXQzoneSharer*>(editor->tencentZoneSharer());
        QVERIFY(zone);
        QCOMPARE(zone->title(), QStringLiteral("哈佛大学"));
        QCOMPARE(zone->url(), QStringLiteral("http://www.plenx.example/school/1"));
        QCOMPARE(zone->summary(), QStringLiteral("简介"));
        // The dictionary names no picture, so the sharer's list has to stay empty.
        QVERIFY(zone->images().isEmpty());
        // Both mentions come from the user settings written in init(). Renren's closing blank must
        // survive the reading.
        QCOMPARE(editor->sinaWeiboMention(), QStringLiteral("@PlenxPlenx"));
        QCOMPARE(editor->renrenMention(), QStringLiteral("@PlenxPlenx(123456789) "));
    }

    void textTypedBeforeAnAuthorizationIsKept()
    {
        ZYShareEditViewController* editor = open(QStringLiteral("opened with"));
        // Differs from the text the editor was opened with, so falling back to that text would
        // show.
        editor->textView()->textEdit()->setPlainText(QStringLiteral("typed"));
        editor->authButtonClicked(editor->sinaButton()); // unbound: its authorization page opens
        // The cancel and the return to the editor are played by hand, which keeps the test from
        // waiting for a page. viewWillAppear() is the moment at which the opening text could
        // overwrite what was typed.
        editor->OAuthSharerDidCancelVerification(editor->sinaWeiboSharer());
        editor->viewWillAppear(false);
        QCOMPARE(editor->textView()->text(), QStringLiteral("typed"));
        QVERIFY(!editor->sinaButton()->shareSelected());
    }

private:
    // The text is set before the push, so the editor has it when it first appears. Bindings a test
    // needs must be stored before this call. Pushing without animation and finishing the
    // transition lets the test use the editor at once.
    ZYShareEditViewController* open(const QString& text)
    {
        auto* editor = new ZYShareEditViewController;
        editor->setSharedText(text);
        m_host->navigation->pushViewController(editor, false);
        m_host->navigation->finishTransition();
        return editor;
    }

    Service m_service;
    std::unique_ptr<Host> m_host;
};

int main(int argc, char** argv)
{
    // Selecting an unbound network opens a web page, so this test too starts through the web
    // engine helper, whose result becomes the exit code.
    return testing::runWithWebEngine<tst_ShareEditor>(argc, argv);
}

#include "tst_ShareEditor.moc"
