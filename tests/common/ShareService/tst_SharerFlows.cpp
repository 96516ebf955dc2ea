// The four networks' authorization flows end to end against the local networks: what each
// stores, what the servers received, and what must leave nothing stored.
#include "SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "common/ShareService/SHSOAuth1Sharer.h"
#include "common/ShareService/SinaWeiboSharer.h"
#include "common/ShareService/TXQzoneSharer.h"
#include "common/ShareService/TXWeiboSharer.h"
#include "common/ShareService/RenRenSharer.h"
#include "kit/core/Clock.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/Log.h"
#include "kit/core/UserDefaults.h"
#include "kit/overlays/ProgressHUD.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>
#include <memory>

using namespace sharer_test;

// Takes the sharers, numbered 0 to 3, through authorization and checks the outcome from three
// sides: the events the session's recorder kept, what the token store holds, and what the servers
// received. The same number picks the network's name in networkKeys() and its server in
// serverKeys(). A test sets the server's decision, fault or token lifetime first, then makes the
// sharer, begins the verification and waits for the recorder to see an end. Where no decision is
// set, the test itself presses or cancels the page. A fresh session surrounds every row, so no row
// builds on another.
class tst_SharerFlows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, not once per function. If the session does not
    // start, the failed QVERIFY keeps the test function from running.
    void init()
    {
        // m_log is a member and outlives the row, so text from the row before would otherwise be
        // searched for this row's tokens.
        m_log.clear();
        kit::Log::setCapture(&m_log);
        QVERIFY(m_session.start());
    }
    void cleanup()
    {
        // Both switches are static and outlive the session. A failing check returns from its test
        // at once and skips the test's own reset, so they are put back here for the next row.
        SHSTokenStore::setFailingWritesForTesting(false);
        SHSTokenStore::setUnavailableForTesting(false);
        m_session.stop();
        // Detached last, so what is logged while the session stops still goes to m_log and not
        // elsewhere.
        kit::Log::setCapture(nullptr);
    }

    void approvalStoresTheAuthorization_data()
    {
        QTest::addColumn<int>("network");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(networkKeys().at(i))) << i;
    }
    // The one test here that presses the button on the loaded page; the others have the server
    // decide through setDecision or never approve. It therefore covers the page as well as the
    // token exchange.
    void approvalStoresTheAuthorization()
    {
        QFETCH(int, network);
        SHSOAuthSharerProtocol* sharer = make(network);
        // Proves the store starts empty for this name; without it the isVerified() check further
        // down could pass on an old binding.
        QVERIFY(!sharer->isVerified());
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.host->pageLoaded(), 20000);
        QVERIFY(m_session.host->press(QStringLiteral("approve")));
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        // The whole list is compared, not just its last entry, so a second finish or a stray event
        // fails the row.
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("begin"), QStringLiteral("finish")}));
        QVERIFY(sharer->isVerified());
        // No share was set to follow the authorization, so the value that stands for none, -1,
        // must still be there.
        QCOMPARE(sharer->pendingShare(), -1);
        // A fresh sharer of the same name finds it.
        SHSOAuthSharerProtocol* other = make(network);
        QVERIFY(other->isVerified());

        const QStringList tokens = m_session.service.networks().issuedTokens(serverKeys().at(network));
        // One approval must issue exactly one token; a second would mean the exchange ran twice
        // and would leave first() an arbitrary choice.
        QCOMPARE(tokens.size(), 1);
        // A missing entry becomes an empty string, so the comparison below fails with a readable
        // message instead of reading an empty optional.
        const QString stored =
            SHSTokenStore::secret(SHSTokenStore::entryName(sharer->name(), QStringLiteral("accessToken"))).value_or(QString());
        QCOMPARE(stored, tokens.first());
        // Tokens of network 3 contain a "|", which URLs usually carry percent-encoded. The
        // comparison above shows it arrived unescaped; this line makes sure the row really had
        // such a token to try.
        if (network == 3)
            QVERIFY(stored.contains(u'|'));
        // Tokens are credentials and must not reach the log. On failure the captured log is
        // printed to show which line gave the token away.
        for (const QString& t : tokens)
            QVERIFY2(!m_log.contains(t), qPrintable(m_log));
        // Polled rather than checked once, because the host may let go of the page only after the
        // finish event.
        QTRY_VERIFY(m_session.host->page() == nullptr);
    }

    // Follows the signed flow of network 1 through its two token calls: a GET for the request
    // token, then a POST for the access token. The "signature" field is the server's own verdict
    // on each call, so the signer is not checked against itself.
    void tencentSignaturesAreVerified()
    {
        SHSOAuthSharerProtocol* sharer = make(1);
        m_session.service.networks().setDecision(QStringLiteral("tencent"), Networks::Decision::Approve);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("finish"));
        const auto requestToken = m_session.service.received(QStringLiteral("tencent"), QStringLiteral("request_token"));
        QCOMPARE(requestToken.size(), 1);
        QCOMPARE(requestToken.first().value("signature").toString(), QStringLiteral("valid"));
        QCOMPARE(requestToken.first().value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(requestToken.first().value("fields").toObject().value("oauth_callback").toString(),
                 QStringLiteral("http://www.plenx.example/oauth/tencent"));
        const auto access = m_session.service.received(QStringLiteral("tencent"), QStringLiteral("access_token"));
        QCOMPARE(access.size(), 1);
        QCOMPARE(access.first().value("signature").toString(), QStringLiteral("valid"));
        QCOMPARE(access.first().value("method").toString(), QStringLiteral("POST"));
        // The signed flow yields a token and a secret, and both are needed to sign later calls.
        // Only the presence of the secret is checked here.
        QVERIFY(SHSTokenStore::secret(SHSTokenStore::entryName(sharer->name(), QStringLiteral("accessTokenSecret"))));
    }

    // The signer and the network's verifier agree where parameter order and encoding are easy to
    // get wrong: names whose encoded order differs from their plain one, repeated names, "~",
    // reserved and non-ASCII characters.
    void signerAgreesWithTheNetwork_data()
    {
        // These pairs are signed and sent along with the OAuth parameters. The signature sorts
        // pairs by encoded name and then by encoded value, byte by byte, and the rows are picked
        // so that a wrong sort or encoding changes the result.
        QTest::addColumn<SHSParameters>("extras");
        // "~" is an unreserved character and must stay as it is; an encoder that writes %7E signs
        // a different string than the verifier does.
        QTest::newRow("tilde") << SHSParameters{{"t", "a~b"}, {"~n", "v"}};
        // Plain, "c2" sorts before "c@", since "2" is 0x32 and "@" is 0x40. Encoded, "c@" becomes
        // "c%40", and "%" is 0x25, so it must come before "c2".
        QTest::newRow("encoded name order") << SHSParameters{{"c2", ""}, {"c@", ""}, {"c", "1"}};
        // Equal names are ordered by value, as text and not as numbers: 1, 10, 2.
        QTest::newRow("repeated name") << SHSParameters{{"a", "2"}, {"a", "10"}, {"a", "1"}};
        // The values encode to b, %40 and 0, which sort as %40, 0, b. Sorting before encoding
        // would give 0, @, b.
        QTest::newRow("repeated name, encoded values") << SHSParameters{{"a", "b"}, {"a", "@"}, {"a", "0"}};
        // "é" encodes to %C3%A9 and so sorts before "z", although its plain character sorts after
        // it.
        QTest::newRow("non-ASCII") << SHSParameters{{"z", "1"}, {QStringLiteral("é"), QStringLiteral("留学")}};
        // The blank must be signed as %20 and not "+", while the real "+" becomes %2B and "*"
        // becomes %2A.
        QTest::newRow("reserved") << SHSParameters{{"q", "a b+c&d=e/f*"}};
        // Byte order puts "B" (0x42) before "a" (0x61); a sort that ignores case would swap them.
        QTest::newRow("bytes, not case") << SHSParameters{{"a", "1"}, {"B", "2"}};
    }
    // Leaves the sharer's flow aside: it takes the URL, keys and callback from the sharer, signs a
    // request-token call with the extras and sends it itself.
    void signerAgreesWithTheNetwork()
    {
        QFETCH(SHSParameters, extras);
        auto* tencent = qobject_cast<SHSOAuth1Sharer*>(make(1));
        QVERIFY(tencent);
        QUrl url = tencent->requestTokenURL();
        const SHSParameters oauth = SHSOAuth1Signer::sign(
            "GET", url, {tencent->appKey(), tencent->secretKey()}, QString(), QString(),
            {{QStringLiteral("oauth_callback"), tencent->callbackURL().toString(QUrl::FullyEncoded)}}, extras);
        // The query is already percent-encoded. Strict mode rejects a malformed one, where
        // tolerant mode would quietly repair a stray "%" and hide an encoder mistake.
        url.setQuery(QString::fromLatin1(SHSOAuth1Signer::encodeQuery(oauth + extras)), QUrl::StrictMode);
        QNetworkAccessManager manager;
        // The manager is the reply's parent. Declared after it, the reply is destroyed first and
        // leaves its parent, so it is not deleted twice.
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        const auto got = m_session.service.received(QStringLiteral("tencent"), QStringLiteral("request_token"));
        QCOMPARE(got.size(), 1);
        // Checked before the HTTP status, because a refused signature shows its reason here, while
        // the status would only show that something failed.
        QCOMPARE(got.first().value("signature").toString(), QStringLiteral("valid"));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    // No decision is set and no button pressed: the flow must end at the request token, the first
    // call, before there is a token to authorize.
    void tencentRejectsStaleTimestamps()
    {
        SHSOAuthSharerProtocol* sharer = make(1);
        SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(QStringLiteral("fixednonce"), 1000000000);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        SHSOAuth1Signer::setFixedNonceAndTimestampForTesting(QString(), 0);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("fail"));
        QCOMPARE(m_session.service.received("tencent", "request_token").first().value("signature").toString(),
                 QStringLiteral("invalid: timestamp_refused"));
        QVERIFY(!sharer->isVerified());
    }

    // Refusals, forged answers and broken answers store nothing and end as a cancel or a failure.
    void nothingStored_data()
    {
        QTest::addColumn<int>("network");
        // Either "deny", "wrong-state", or three parts joined by colons: "fault" or "body", the
        // endpoint, and then the HTTP status or the answer's text.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("ending");
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("%s deny", qPrintable(networkKeys().at(i))) << i << "deny" << "cancel";
            // A refusal is the user's choice and ends as a cancel; an answer with the wrong state
            // did not come from this authorization and ends as a failure.
            QTest::addRow("%s wrong state", qPrintable(networkKeys().at(i))) << i << "wrong-state" << "fail";
        }
        QTest::newRow("Sina token answer fails") << 0 << "fault:access_token:500" << "fail";
        QTest::newRow("Sina token answer without lifetime") << 0 << "body:access_token:{\"access_token\":\"abc\",\"uid\":\"1\"}" << "fail";
        QTest::newRow("Tencent request token fails") << 1 << "fault:request_token:401" << "fail";
        // Both fields are there but empty, so looking for the names alone would take this answer
        // for a success.
        QTest::newRow("Tencent empty token answer") << 1 << "body:access_token:oauth_token=&oauth_token_secret=" << "fail";
        // The error sits inside the callback( ) wrapper, and the row sets no error status, so the
        // sharer has to unwrap the text to notice it.
        QTest::newRow("QZone wrapped open-ID error")
            << 2 << "body:me:callback( {\"error\":100016,\"error_description\":\"check failed\"} );" << "fail";
        // An open ID that names another client was not issued for this one and must not be bound.
        QTest::newRow("QZone open ID of another client")
            << 2 << "body:me:callback( {\"client_id\":\"someone-else\",\"openid\":\"ABC\"} );" << "fail";
        // The client_id is the right one here, so the empty open ID is the only thing left to
        // refuse.
        QTest::newRow("QZone empty open ID") << 2 << "body:me:callback( {\"client_id\":\"plenx-qzone-key\",\"openid\":\"\"} );" << "fail";
    }
    void nothingStored()
    {
        QFETCH(int, network);
        QFETCH(QString, how);
        QFETCH(QString, ending);
        const QString server = serverKeys().at(network);
        Networks& n = m_session.service.networks();
        if (how == QLatin1String("deny")) {
            n.setDecision(server, Networks::Decision::Deny);
        } else if (how == QLatin1String("wrong-state")) {
            n.setDecision(server, Networks::Decision::WrongState);
        } else {
            const QStringList parts = how.split(u':');
            // The page must be approved, or the flow would never reach the token endpoint that is
            // set to break.
            n.setDecision(server, Networks::Decision::Approve);
            Networks::Fault f;
            // A body holds colons of its own, so parts.at(2) would cut it off at callback(
            // {"error". Taking everything from the third section on keeps it whole. A status has
            // no colons and can come from the split.
            if (parts.first() == QLatin1String("fault"))
                f.status = parts.at(2).toInt();
            else
                f.body = how.section(u':', 2).toUtf8();
            n.setFault(server, parts.at(1), f);
        }
        SHSOAuthSharerProtocol* sharer = make(network);
        // Set to something other than -1, so that the check for -1 below proves the failure or
        // cancel cleared it.
        sharer->setPendingShare(0);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), ending);
        QVERIFY(!sharer->isVerified());
        QCOMPARE(sharer->pendingShare(), -1);
        // Reads the credential store directly and not through SHSTokenStore::secret, so a leftover
        // entry is found even if the token store would not hand it out.
        for (const char* suffix : {"accessToken", "accessTokenSecret"})
            QVERIFY(!kit::CredentialStore::get(SHSTokenStore::entryName(sharer->name(), QString::fromLatin1(suffix))));
        // The open ID is read through a call of its own, so the two entries above say nothing
        // about it.
        QVERIFY(SHSTokenStore::openId(sharer->name()).isEmpty());
        QTRY_VERIFY(m_session.host->page() == nullptr);
    }

    // An authorization page that does not load keeps its screen with the network notice; the
    // user may still cancel, and nothing is stored.
    void failedPageKeepsTheScreen_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<bool>("drop");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s page answers 500", qPrintable(networkKeys().at(i))) << i << false;
        QTest::newRow("SinaWeibo connection dropped") << 0 << true;
    }
    void failedPageKeepsTheScreen()
    {
        QFETCH(int, network);
        QFETCH(bool, drop);
        Networks::Fault fault{500, "broken", 0};
        // The fault is emptied first, so the dropped connection is the only thing wrong and the
        // 500 answer plays no part.
        if (drop) {
            fault = {};
            fault.dropConnection = true;
        }
        m_session.service.networks().setFault(serverKeys().at(network), QStringLiteral("authorize"), fault);
        SHSOAuthSharerProtocol* sharer = make(network);
        sharer->setPendingShare(0);
        sharer->beginOAuthVerification();
        // Looks through all the HUDs on the window, as the notice need not be the only one. It is
        // polled because the notice appears once the load has failed, some time after the call
        // that began it.
        auto noticeShown = [this] {
            for (kit::ProgressHUD* h : kit::ProgressHUD::allHUDsForView(m_session.host->window)) {
                if (h->labelText() == QStringLiteral("请检查您的网络是否正常"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(noticeShown(), 20000);
        SHSAuthorizationWebController* page = m_session.host->page();
        QVERIFY(page);
        // The failed load must not end the flow by itself: the page is still open and "begin" is
        // the only event, so the decision is left to the user.
        QVERIFY(!page->isFinished());
        QCOMPARE(m_session.recorder.events, QStringList{QStringLiteral("begin")});

        page->cancel();
        // Compared without waiting, so cancel() must report before it returns. The page pointer is
        // not used after this, since the host lets go of the page.
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("cancel"));
        QVERIFY(!sharer->isVerified());
        QCOMPARE(sharer->pendingShare(), -1);
        for (const char* suffix : {"accessToken", "accessTokenSecret"})
            QVERIFY(!kit::CredentialStore::get(SHSTokenStore::entryName(sharer->name(), QString::fromLatin1(suffix))));
        QTRY_VERIFY(m_session.host->page() == nullptr);
    }

    // The error rows above have a blank after "callback("; this answer has none. Unwrapping that
    // counts on the blank would refuse a good open ID.
    void qzoneOpenIdWithoutBlankBinds()
    {
        m_session.service.networks().setDecision(QStringLiteral("qzone"), Networks::Decision::Approve);
        m_session.service.networks().setFault(QStringLiteral("qzone"), QStringLiteral("me"),
                                      {0, "callback({\"client_id\":\"plenx-qzone-key\",\"openid\":\"OPEN42\"});", 0});
        SHSOAuthSharerProtocol* sharer = make(2);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("finish"));
        QVERIFY(sharer->isVerified());
        QCOMPARE(SHSTokenStore::openId(sharer->name()), QStringLiteral("OPEN42"));
    }

    // Cancels from a page that loaded well, where failedPageKeepsTheScreen cancels after a failed
    // load.
    void cancelStoresNothing()
    {
        SHSOAuthSharerProtocol* sharer = make(0);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.host->pageLoaded(), 20000);
        m_session.host->page()->cancel();
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("begin"), QStringLiteral("cancel")}));
        QVERIFY(!sharer->isVerified());
        QTRY_VERIFY(m_session.host->page() == nullptr);
    }

    // A lifetime past the longest one taken binds only that long, not until a far year.
    void lifetimeEndsTheBinding_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<qint64>("lifetime");
        QTest::addColumn<qint64>("bound"); // seconds the binding holds
        const qint64 longest = qint64(SHSOAuth2Sharer::kMaxLifetime);
        // Network 1 is left out: it is an SHSOAuth1Sharer, and the limit tested here belongs to
        // SHSOAuth2Sharer.
        for (int network : {0, 2, 3}) {
            const QByteArray name = networkKeys().at(network).toLatin1();
            QTest::addRow("%s an hour", name.constData()) << network << qint64(3600) << qint64(3600);
            QTest::addRow("%s twelve digits", name.constData()) << network << qint64(999999999999) << longest;
            // The smallest lifetime that has to be cut: one second over the limit must bind for
            // the limit itself.
            QTest::addRow("%s just past the longest", name.constData()) << network << longest + 1 << longest;
        }
    }
    void lifetimeEndsTheBinding()
    {
        QFETCH(int, network);
        QFETCH(qint64, lifetime);
        QFETCH(qint64, bound);
        m_session.service.networks().setDecision(serverKeys().at(network), Networks::Decision::Approve);
        // Set before the authorization begins, because the lifetime comes with the token answer.
        m_session.service.networks().setTokenLifetime(serverKeys().at(network), lifetime);
        SHSOAuthSharerProtocol* sharer = make(network);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("finish"));
        QVERIFY(sharer->isVerified());
        const qsizetype requests = m_session.service.networks().received(serverKeys().at(network)).size();
        // With a bound of 3600 the clock moves to 3599, where the binding holds, and then by 2 to
        // 3601, where it is gone. The exact last second is left untested.
        kit::Clock::advance(bound - 1);
        QVERIFY(sharer->isVerified());
        kit::Clock::advance(2);
        QVERIFY(!sharer->isVerified());
        // The count was taken before the clock moved, so equality shows that the end of the
        // binding is judged from what is stored.
        QCOMPARE(m_session.service.networks().received(serverKeys().at(network)).size(), requests); // no request was needed
    }

    // Where no store would keep the token, no authorization starts: no page, no request, and the
    // failure names the store.
    void noCredentialStoreStartsNothing_data()
    {
        QTest::addColumn<int>("network");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(networkKeys().at(i))) << i;
    }
    void noCredentialStoreStartsNothing()
    {
        QFETCH(int, network);
        SHSTokenStore::setUnavailableForTesting(true);
        SHSOAuthSharerProtocol* sharer = make(network);
        sharer->beginOAuthVerification();
        // Compared at once and without a "begin": the refusal must come from within
        // beginOAuthVerification().
        QCOMPARE(m_session.recorder.events, QStringList{QStringLiteral("fail")});
        QCOMPARE(sharer->verificationFailure(), SHSOAuthSharerProtocol::VerificationFailure::CredentialStoreUnavailable);
        QVERIFY(m_session.host->page() == nullptr);
        // An idle queue rules out a request still on its way, which the check of the server's
        // records below would miss.
        QVERIFY(testing::httpQueueIdle());
        QVERIFY(m_session.service.networks().received(serverKeys().at(network)).isEmpty());
        QVERIFY(!sharer->isVerified());
        // Once a store answers, the same sharer authorizes as usual.
        SHSTokenStore::setUnavailableForTesting(false);
        // Cleared so that the earlier "fail" cannot stand in for the outcome of the second run.
        m_session.recorder.events.clear();
        m_session.service.networks().setDecision(serverKeys().at(network), Networks::Decision::Approve);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("finish"));
        // The reason for the first failure must not outlive a later success.
        QCOMPARE(sharer->verificationFailure(), SHSOAuthSharerProtocol::VerificationFailure::None);
    }

    // Here the store counts as available but its writes fail, so the flow starts and gets its
    // approval. The failure comes when the token is to be kept, and it must give the same reason
    // as a store that is missing from the start.
    void failingCredentialStoreFails()
    {
        m_session.service.networks().setDecision(QStringLiteral("tencent"), Networks::Decision::Approve);
        SHSTokenStore::setFailingWritesForTesting(true);
        SHSOAuthSharerProtocol* sharer = make(1);
        sharer->beginOAuthVerification();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.recorder.ended(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("fail"));
        QCOMPARE(sharer->verificationFailure(), SHSOAuthSharerProtocol::VerificationFailure::CredentialStoreUnavailable);
        // Writes work again before the check, so a false answer is about what was kept and not
        // about a store still failing.
        SHSTokenStore::setFailingWritesForTesting(false);
        QVERIFY(!sharer->isVerified());
    }

private:
    // Tests call this more than once per row to get a second sharer over the same store. None of
    // them deletes the result.
    SHSOAuthSharerProtocol* make(int network) { return m_session.make(network); }

    Session m_session;
    // The log writes here through a pointer from init() to cleanup(), so it has to be a member and
    // not a local of one test.
    QString m_log;
};

// Stands in for the usual QTEST_MAIN, because the authorization pages need the web engine set up
// around the test run.
int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_SharerFlows>(argc, argv);
}

#include "tst_SharerFlows.moc"
