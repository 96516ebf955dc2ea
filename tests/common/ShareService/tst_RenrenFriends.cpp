// Renren's friends dialog against the local network: where it opens and how it is left, the
// follow landing on the server, and what the dialog keeps to itself (other sites, the Referer).
#include "SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "app/chrome/LoadingView.h"
#include "common/ShareService/RenRenSharer.h"
#include "common/ShareService/SHSRenrenAddFridendsController.h"
#include "kit/ui/Button.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

using namespace sharer_test;

// Each test runs against its own started service and host window. The usual order is make(), which
// fills m_sharer, then bind(), which needs it, then addFriends() and dialog(), which finds the
// opened controller on top of the navigation stack. What the page did is then read back from the
// service's record of requests.
class tst_RenrenFriends : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        m_log = std::make_unique<LogCapture>();
        m_host = std::make_unique<Host>();
    }
    void cleanup()
    {
        // The sharer goes first because make() handed it the host's root controller and the
        // address of m_recorder. It has no parent, so this delete is what releases it; a test that
        // stopped before make() leaves a null pointer, which delete accepts. The recorder is reset
        // by assignment and so keeps its address.
        delete m_sharer;
        m_sharer = nullptr;
        m_host.reset();
        m_log.reset();
        m_service.stop();
        m_recorder = Recorder();
    }

    void opensInTheStackAndBackLeavesIt()
    {
        RenRenSharer* sharer = make();
        // An unbound sharer must leave the stack at its root controller alone, hence a size of 1
        // here and 2 once the dialog is open.
        sharer->addFriends(); // not bound: nothing to open
        QCOMPARE(m_host->navigation->viewControllers().size(), 1);

        QVERIFY(bind());
        // The token is taken from the server's own record, so the checks below compare against
        // what was issued and not against what the client believes it has.
        const QString token = m_service.networks().issuedTokens(QStringLiteral("renren")).value(0);
        // The page held a moment, so the panel shows while it loads.
        m_service.networks().setFault(QStringLiteral("renren"), QStringLiteral("dialog/friends"), {0, {}, 1000});
        sharer->addFriends();
        SHSRenrenAddFridendsController* d = dialog();
        QVERIFY(d);
        QCOMPARE(m_host->navigation->viewControllers().size(), 2);
        QCOMPARE(d->title(), QStringLiteral("添加好友"));
        QVERIFY(d->backButton());
        QCOMPARE(d->backButton()->frame().size(), QSizeF(48, 29));
        QCOMPARE(d->backButton()->currentBackgroundImageName(), QStringLiteral("back_button.png"));

        // The values are compared fully decoded, because the redirect address and the token may be
        // percent-encoded inside the query.
        const QUrlQuery q(d->authorizationURL());
        QCOMPARE(d->authorizationURL().path(), QStringLiteral("/sns/renren/dialog/friends"));
        QCOMPARE(q.queryItemValue("target_id", QUrl::FullyDecoded), QStringLiteral("100000003"));
        QCOMPARE(q.queryItemValue("app_id", QUrl::FullyDecoded), QStringLiteral("100001"));
        QCOMPARE(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), QStringLiteral("http://www.plenx.example/oauth/renren"));
        QCOMPARE(q.queryItemValue("display", QUrl::FullyDecoded), QStringLiteral("mobile"));
        QCOMPARE(q.queryItemValue("access_token", QUrl::FullyDecoded), token);

        // Having a parent widget is what counts as showing: the loading view may exist before it
        // is put up, and it may outlive its removal. The held answer gives this check time to see
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(d->loadingView() && d->loadingView()->parentWidget(), 10000);
        QCOMPARE(d->loadingView()->title(), QStringLiteral("加载中"));
        QCOMPARE(d->loadingView()->frame().size(), QSizeF(130, 100));
        // The page must not take input while it loads; the same flag is checked again after
        // loading to see that it was given back.
        QVERIFY(!d->webView()->isUserInteractionEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(d), 20000);
        QVERIFY(!d->loadingView()->parentWidget());
        QVERIFY(d->webView()->isUserInteractionEnabled());

        // The server had what the query says, the token checked.
        const auto shown = m_service.received(QStringLiteral("renren"), QStringLiteral("dialog/friends"));
        QCOMPARE(shown.size(), 1);
        // The fault set above carries status 0 and no body, only a delay, so the server still
        // gives its ordinary answer with 200.
        QCOMPARE(shown.first().value("status").toInt(), 200);
        QCOMPARE(shown.first().value("fields").toObject().value("access_token").toString(), token);

        QTest::mouseClick(d->backButton(), Qt::LeftButton);
        QTRY_COMPARE(m_host->navigation->viewControllers().size(), 1);
        QCOMPARE(m_host->navigation->topViewController(), m_host->root);
        // Leaving by the back button must not count as following anyone, so the server has no
        // follow request.
        QVERIFY(m_service.received(QStringLiteral("renren"), QStringLiteral("dialog/friends/follow")).isEmpty());
        QVERIFY2(!m_log->text.contains(token), qPrintable(m_log->text));
    }

    // Following lands on the server and the dialog closes itself on the callback; no request of
    // the page (the dialog, its style sheet, the form) carries the token in a Referer.
    void followRecordsAndCloses()
    {
        // The return value can be dropped because make() also stores the sharer in m_sharer.
        make();
        QVERIFY(bind());
        const QString token = m_service.networks().issuedTokens(QStringLiteral("renren")).value(0);
        m_sharer->addFriends();
        SHSRenrenAddFridendsController* d = dialog();
        QVERIFY(d);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(d), 20000);
        // The style sheet's request is one of those whose Referer is examined at the end, so it
        // has to have arrived before the test moves on.
        QTRY_VERIFY_WITH_TIMEOUT(!m_service.received("renren", "dialog/friends/style.css").isEmpty(), 10000);
        // What the page writes to its console names its address: none of it reaches Qt's log.
        static QString qtLog;
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
        // the buffer has to be static. Being static it also survives the test, hence the clear.
        qtLog.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
            qtLog += QString::fromUtf8(c.file ? c.file : "") + u' ' + m + u'\n';
        });
        // The script yields 'done' only after console.error has run, so getting that answer shows
        // the message was written while the handler was in place.
        const QString answer = d->webView()->stringByEvaluatingJavaScriptFromString(
            QStringLiteral("console.error('at ' + location.href); 'done'"));
        // The previous handler is put back before the checks, since a failing check returns from
        // the test at once.
        qInstallMessageHandler(previous);
        QCOMPARE(answer, QStringLiteral("done"));
        QVERIFY2(!qtLog.contains(QStringLiteral("access_token")), qPrintable(qtLog));

        // The dialog may be deleted once it is popped, and the QPointer then turns null. Both
        // outcomes pass below: already gone, or still alive but finished.
        QPointer<SHSRenrenAddFridendsController> guard(d);
        d->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('follow').click()"), {});
        QTRY_VERIFY_WITH_TIMEOUT(m_host->navigation->topViewController() == m_host->root, 20000);
        QVERIFY(!guard || guard->isFinished());

        const auto follows = m_service.received(QStringLiteral("renren"), QStringLiteral("dialog/friends/follow"));
        QCOMPARE(follows.size(), 1);
        QCOMPARE(follows.first().value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(follows.first().value("status").toInt(), 302);
        QCOMPARE(follows.first().value("followed").toString(), QStringLiteral("100000003"));

        // A token may hold characters that a URL carries in encoded form, such as '|' as %7C, so
        // both spellings are searched for.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
        // The loop covers every recorded Renren request, including those made while binding, and
        // names the endpoint when a check fails.
        for (const QJsonObject& r : m_service.networks().received(QStringLiteral("renren"))) {
            const QString referer = r.value("referer").toString();
            QVERIFY2(!referer.contains(token) && !referer.contains(encoded) && !referer.contains("access_token"),
                     qPrintable(r.value("endpoint").toString() + QStringLiteral(": ") + referer));
        }
        QVERIFY2(!m_log->text.contains(token) && !m_log->text.contains(encoded), qPrintable(m_log->text));
    }

    // Addresses that are not the widget site's pages are refused before anything is asked of them.
    void otherSitesAreRefused_data()
    {
        QTest::addColumn<QString>("how");
        // The origin flag picks the target: true leads to a different port on the same host, false
        // keeps the origin and changes only the path.
        QTest::addColumn<bool>("foreignOrigin");
        QTest::newRow("link to another origin") << "link" << true;
        QTest::newRow("script to another origin") << "script" << true;
        QTest::newRow("another network on the same origin") << "link" << false;
    }
    void otherSitesAreRefused()
    {
        QFETCH(QString, how);
        QFETCH(bool, foreignOrigin);
        // This server never answers anything. A pending connection on it is enough to prove that
        // the page went to the foreign address.
        QTcpServer foreign;
        QVERIFY(foreign.listen(QHostAddress::LocalHost));
        make();
        QVERIFY(bind());
        // Requests recorded while binding are dropped, so what is found later was asked after this
        // point.
        m_service.networks().clearReceived();
        m_sharer->addFriends();
        SHSRenrenAddFridendsController* d = dialog();
        QVERIFY(d);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(d), 20000);
        const QUrl page = d->webView()->url();

        // The target starts as a copy of the page's own address without its query, so scheme and
        // host stay equal and the port or the path is what makes it foreign.
        QUrl target = page;
        target.setQuery(QString());
        if (foreignOrigin) {
            target.setPort(foreign.serverPort());
            target.setPath(QStringLiteral("/elsewhere"));
        } else {
            target.setPath(QStringLiteral("/sns/sina/oauth2/authorize"));
        }
        const QString address = target.toString(QUrl::FullyEncoded);
        const QString script = how == QLatin1String("link")
            ? QStringLiteral("var a = document.createElement('a'); a.href = '%1'; document.body.appendChild(a); a.click();")
                  .arg(address)
            : QStringLiteral("window.location.href = '%1';").arg(address);
        // The spy has to be connected before the script runs, or an early refusal would be missed.
        QSignalSpy refused(d, &SHSRenrenAddFridendsController::navigationRefused);
        d->webView()->evaluateJavaScript(script, {});
        // Whichever comes first: the refusal, or the address being asked after all.
        QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty() || foreign.hasPendingConnections()
                                     || !m_service.received(QStringLiteral("sina"), QStringLiteral("authorize")).isEmpty(),
                                 10000);
        // The wait above also ends when a request got through, so the outcome is decided here:
        // exactly one refusal, with the page still shown and neither server asked.
        QCOMPARE(refused.size(), 1);
        QVERIFY(!d->webView()->isLoading());
        QCOMPARE(d->webView()->url(), page);
        QCOMPARE(m_host->navigation->topViewController(), d);
        QVERIFY(!foreign.hasPendingConnections());
        QVERIFY(m_service.received(QStringLiteral("sina"), QStringLiteral("authorize")).isEmpty());
    }

    // A token the network no longer honours gets its error page; the dialog stays for the back button.
    void revokedTokenShowsTheError()
    {
        make();
        QVERIFY(bind());
        // The token is revoked only after binding. The sharer has not heard of it and still opens
        // the dialog, so the refusal comes from the server.
        m_service.networks().revokeToken(QStringLiteral("renren"));
        m_sharer->addFriends();
        SHSRenrenAddFridendsController* d = dialog();
        QVERIFY(d);
        // A view that has not started yet is not loading either, so the wait also asks for the
        // recorded request and for the error element in the page.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_service.received("renren", "dialog/friends").isEmpty() && !d->webView()->isLoading()
                && d->webView()->stringByEvaluatingJavaScriptFromString(QStringLiteral("document.getElementById('error') ? 1 : 0"))
                    == QLatin1String("1"),
            20000);
        QCOMPARE(m_service.received("renren", "dialog/friends").first().value("status").toInt(), 401);
        QCOMPARE(d->webView()->stringByEvaluatingJavaScriptFromString(QStringLiteral("document.getElementById('error').textContent")),
                 QStringLiteral("access token revoked"));
        // A failed page must take down the loading view and give input back just as a good one
        // does.
        QVERIFY(!d->loadingView() || !d->loadingView()->parentWidget());
        QVERIFY(d->webView()->isUserInteractionEnabled());
        QCOMPARE(m_host->navigation->topViewController(), d);
    }

private:
    RenRenSharer* make()
    {
        for (const SHSSharerEntry& e : SHSConfig::loadEntries())
            if (e.key == QLatin1String("RenRen")) {
                SHSOAuthSharerProtocol* s = SHSSharerTable::sharerWithEntry(e, m_host->root, &m_recorder, true);
                // Taking the sharer out of any parent leaves cleanup() as its one owner, so it
                // cannot be deleted twice.
                s->setParent(nullptr);
                m_sharer = qobject_cast<RenRenSharer*>(s);
            }
        // Null when no configured entry has the key RenRen or when the sharer made for it is of
        // another class.
        return m_sharer;
    }
    // A real token of the local network (its page approves at once).
    bool bind()
    {
        // The decision is set before the flow starts, so no button on the authorization page has
        // to be pressed.
        m_service.networks().setDecision(QStringLiteral("renren"), Networks::Decision::Approve);
        m_sharer->beginOAuthVerification();
        if (!QTest::qWaitFor([&] { return m_recorder.ended(); }, 20000) || !m_sharer->isVerified())
            return false;
        // The recorder can report the end while the authorization page is still up. Waiting for it
        // to go lets the test begin with a settled stack.
        return QTest::qWaitFor([&] { return m_host->page() == nullptr; }, 10000);
    }
    SHSRenrenAddFridendsController* dialog() const
    {
        // Null if anything else is on top, so a check of the result also checks that the dialog
        // was opened.
        return qobject_cast<SHSRenrenAddFridendsController*>(m_host->navigation->topViewController());
    }
    static bool loaded(SHSRenrenAddFridendsController* d)
    {
        // The path is tested as well because a view that has not begun to load reports that it is
        // not loading.
        return d->webView() && !d->webView()->isLoading()
            && d->webView()->url().path().endsWith(QLatin1String("/dialog/friends"));
    }

    Service m_service;
    std::unique_ptr<Host> m_host;
    Recorder m_recorder;
    RenRenSharer* m_sharer = nullptr;
    std::unique_ptr<LogCapture> m_log;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_RenrenFriends>(argc, argv);
}

#include "tst_RenrenFriends.moc"
