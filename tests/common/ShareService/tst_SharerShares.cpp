// The four sharers' shares against the local networks: what lands on each server, how each
// answer reads, which answers unbind, and that every started share reports exactly once.
#include "SharerTestFixture.h"
#include "support/WebEngineMain.h"

#include "common/ShareService/SHSShareTimeout.h"
#include "common/ShareService/SinaWeiboSharer.h"
#include "common/ShareService/TXQzoneSharer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

using namespace sharer_test;

namespace {

// The endpoint a text-with-picture share reaches.
const QStringList kPictureEndpoints{QStringLiteral("statuses/upload.json"), QStringLiteral("t/add_pic"),
                                    QStringLiteral("share/add_share"), QStringLiteral("photos.upload")};

// A small opaque picture, as JPEG has no alpha channel. What matters to the tests is that it is
// not null: a null QImage makes the same call a share of text alone.
QImage picture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

} // namespace

// Sends shares from sharers that are already bound and compares the events, the binding afterwards
// and the request each server recorded. A test gets its sharer from bound(), sets a fault or ends
// the token if the row needs it, shares, and waits for shareEnded(). The network number indexes
// networkKeys(), serverKeys() and kPictureEndpoints alike, so their orders must agree. Comparing
// the full event list shows that a share reported one outcome, once.
class tst_SharerShares : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_session.start()); }
    void cleanup()
    {
        // The override is static and would shorten the timeouts of the rows that follow. It is
        // undone here because a failing check leaves its test early.
        SHSShareTimeout::setOverride(0);
        m_session.stop();
    }

    void pictureShareLandsAsSent_data()
    {
        QTest::addColumn<int>("network");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(networkKeys().at(i))) << i;
    }
    void pictureShareLandsAsSent()
    {
        QFETCH(int, network);
        SHSOAuthSharerProtocol* sharer = bound(network);
        QVERIFY(sharer);
        // Chinese text, quotes, blanks and "&" each go wrong under a different escaping mistake:
        // in a form, in a multipart body or in the string that is signed.
        const QString text = QStringLiteral("美国留学 \"推荐\" & more");
        sharer->shareTextAndImage(text, picture());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("finishShare")}));
        QVERIFY(sharer->isVerified());

        // The endpoint comes from the same index as the server, so a share that went to the text
        // endpoint leaves this list empty and fails the count below.
        const auto got = m_session.service.received(serverKeys().at(network), kPictureEndpoints.at(network));
        QCOMPARE(got.size(), 1);
        const QJsonObject r = got.first();
        QCOMPARE(r.value("status").toInt(), 200);
        const QJsonObject fields = r.value("fields").toObject();
        const QJsonObject pic = r.value("picture").toObject();
        switch (network) {
        case 0:
            QCOMPARE(fields.value("status").toString(), text);
            QCOMPARE(pic.value("name").toString(), QStringLiteral("pic"));
            break;
        case 1:
            // The server's verdict on a request that also carries a file, so the fields and the
            // signature have to agree in the multipart form as well.
            QCOMPARE(r.value("signature").toString(), QStringLiteral("valid"));
            QCOMPARE(fields.value("content").toString(), text);
            QCOMPARE(pic.value("name").toString(), QStringLiteral("pic"));
            break;
        case 2:
            // QQ Zone gets the editor's fields; the text itself is not sent.
            QCOMPARE(fields.value("title").toString(), QStringLiteral("标题"));
            QCOMPARE(fields.value("url").toString(), QStringLiteral("http://www.plenx.example/s/1"));
            QCOMPARE(fields.value("images").toString(), QStringLiteral("http://www.plenx.example/p/1.jpg"));
            QCOMPARE(fields.value("source").toString(), QStringLiteral("4"));
            QCOMPARE(fields.value("nswb").toString(), QStringLiteral("1"));
            QVERIFY(!fields.contains("content") && !fields.contains("status"));
            // This network is given the picture as an address in "images" and no file is uploaded,
            // so the checks on the uploaded part after the switch do not apply.
            return;
        case 3:
            QCOMPARE(r.value("signature").toString(), QStringLiteral("valid"));
            QCOMPARE(fields.value("caption").toString(), text);
            // This network's calls are told apart by the "method" field, which is why its entry in
            // kPictureEndpoints is a method name and not a path.
            QCOMPARE(fields.value("method").toString(), QStringLiteral("photos.upload"));
            QCOMPARE(pic.value("name").toString(), QStringLiteral("upload"));
            break;
        }
        // The picture is a JPEG and says so, under a quoted file name.
        QCOMPARE(pic.value("decodesAs").toString(), QStringLiteral("image/jpeg"));
        // "decodesAs" above is about the bytes and "type" about what the part declares; a PNG sent
        // with a JPEG label would pass this line and fail that one.
        QCOMPARE(pic.value("type").toString(), QStringLiteral("image/jpeg"));
        QVERIFY(pic.value("filename").toString().endsWith(QLatin1String(".jpg")));
        // A loose lower bound that catches an empty or cut-off part without tying the test to one
        // encoder's output size.
        QVERIFY(pic.value("size").toInt() > 100);
    }

    void textShareLandsAsSent_data()
    {
        // There is no row for network 2: it does not send the text, so there would be no field to
        // compare. qzoneSharesAnEmptyText covers it.
        QTest::addColumn<int>("network");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("field");
        QTest::newRow("SinaWeibo") << 0 << "statuses/update.json" << "status";
        QTest::newRow("TencentWeibo") << 1 << "t/add" << "content";
        QTest::newRow("RenRen") << 3 << "status.set" << "status";
    }
    void textShareLandsAsSent()
    {
        QFETCH(int, network);
        QFETCH(QString, endpoint);
        QFETCH(QString, field);
        SHSOAuthSharerProtocol* sharer = bound(network);
        QVERIFY(sharer);
        // The null image must lead to the text endpoint, such as statuses/update.json instead of
        // statuses/upload.json, through the same call that sends pictures.
        sharer->shareTextAndImage(QStringLiteral("只有文字"), QImage());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        QCOMPARE(m_session.recorder.events.last(), QStringLiteral("finishShare"));
        const auto got = m_session.service.received(serverKeys().at(network), endpoint);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value("fields").toObject().value(field).toString(), QStringLiteral("只有文字"));
        // A null image must leave no trace; an empty file part would still turn up here.
        QVERIFY(got.first().value("files").toArray().isEmpty());
        // Network 0 is skipped because its requests are not checked for a signature in these
        // tests.
        if (network != 0)
            QCOMPARE(got.first().value("signature").toString(), QStringLiteral("valid"));
    }

    // An empty text must not stop the share here, since what this network sends are the title,
    // address and images that bound() has set.
    void qzoneSharesAnEmptyText()
    {
        SHSOAuthSharerProtocol* sharer = bound(2);
        QVERIFY(sharer);
        sharer->shareText(QString());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("finishShare")}));
    }

    void failingAnswers_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("boundAfter");
        QTest::addColumn<bool>("drop"); // the connection closed without an answer
        // A status of 0 leaves the usual 200 in place, as in the row "Sina 20019 on 200", and
        // changes the body alone. These rows all answer, so drop is false.
        const auto answer = [](const char* name, int network, int status, const QByteArray& body, bool boundAfter) {
            QTest::newRow(name) << network << status << body << boundAfter << false;
        };
        answer("Tencent errcode 1", 1, 0, R"({"ret":3,"errcode":1,"msg":"token"})", false);
        // The errcode alone does not decide. With ret 4, errcode 4 is about the content and the
        // binding stays; with ret 3, in a row further down, the same errcode 4 means the token
        // timed out and the binding goes.
        answer("Tencent errcode 4", 1, 0, R"({"ret":4,"errcode":4,"msg":"dirty"})", true);
        answer("Tencent HTML 500", 1, 500, "<html>Server Error</html>", true);
        // An answer that is not JSON fails the share even with status 200, but says nothing about
        // the token, so the binding stays.
        answer("Tencent HTML 200", 1, 0, "<html>oops</html>", true);
        answer("Sina 21332", 0, 401, R"({"error":"invalid_access_token","error_code":21332})", false);
        // The error comes with status 200, so success cannot be read from the HTTP status.
        answer("Sina 20019 on 200", 0, 0, R"({"error":"repeat content","error_code":20019})", true);
        answer("Sina HTML 500", 0, 500, "<html>Server Error</html>", true);
        answer("QZone 100013", 2, 0, R"({"ret":100013,"msg":"token"})", false);
        answer("QZone 100001", 2, 0, R"({"ret":100001,"msg":"param"})", true);
        answer("QZone HTML 500", 2, 500, "<html>Server Error</html>", true);
        // Without "ret" there is no word of success. Reading the missing number as 0 would turn
        // this answer into a finished share.
        answer("QZone no ret", 2, 0, R"({"msg":"ok"})", true);
        answer("Renren error_code", 3, 0, R"({"error_code":2001,"error_msg":"token"})", false);
        // Each code by which a network says the token is gone unbinds, not only the first one known.
        answer("Tencent ret 3 errcode 4 timed out", 1, 0, R"({"ret":3,"errcode":4,"msg":"access_token timeout"})", false);
        answer("Tencent ret 3 errcode 3 unknown", 1, 0, R"({"ret":3,"errcode":3,"msg":"access_token not exist"})", false);
        answer("Sina 21327 expired", 0, 401, R"({"error":"expired_token","error_code":21327})", false);
        answer("Sina 21319 revoked", 0, 401, R"({"error":"accessor_was_revoked","error_code":21319})", false);
        // Comes with status 400 where the other token errors of this network have 401, so the code
        // in the body has to decide about unbinding and not the status.
        answer("Sina 21316 rejected", 0, 400, R"({"error":"token_revoked","error_code":21316})", false);
        answer("QZone 100014 expired", 2, 0, R"({"ret":100014,"msg":"expired"})", false);
        answer("QZone 100015 revoked", 2, 0, R"({"ret":100015,"msg":"revoked"})", false);
        answer("QZone 100016 check failed", 2, 0, R"({"ret":100016,"msg":"check failed"})", false);
        answer("Renren 2002 expired", 3, 0, R"({"error_code":2002,"error_msg":"expired"})", false);
        answer("Renren HTML 500", 3, 500, "<html>Server Error</html>", true);
        // A dropped connection is a failure that says nothing of the token: every binding stays.
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s dropped connection", qPrintable(networkKeys().at(i)))
                << i << 0 << QByteArray() << true << true;
    }
    void failingAnswers()
    {
        QFETCH(int, network);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, boundAfter);
        QFETCH(bool, drop);
        SHSOAuthSharerProtocol* sharer = bound(network);
        QVERIFY(sharer);
        const QString endpoint = kPictureEndpoints.at(network);
        Networks::Fault fault{status, body, 0};
        // Set by name after the other three values. In the rows that drop the connection, status
        // and body are empty, and no answer is sent.
        fault.dropConnection = drop;
        m_session.service.networks().setFault(serverKeys().at(network), endpoint, fault);
        sharer->shareTextAndImage(QStringLiteral("失败"), picture());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("failShare")}));
        QCOMPARE(sharer->isVerified(), boundAfter);
        // A second sharer of the same network reads the binding anew. It shows that unbinding
        // reached the store and did not just change the sharer that shared.
        QCOMPARE(m_session.make(network)->isVerified(), boundAfter);
        if (drop) // the server's thread records the call after the client has seen the connection end
            QTRY_VERIFY_WITH_TIMEOUT(!m_session.service.received(serverKeys().at(network), endpoint).isEmpty(), 10000);
        // Checks that the intended fault took place: the record says "dropped" in the rows that
        // asked for it and in no others.
        for (const QJsonObject& got : m_session.service.received(serverKeys().at(network), endpoint))
            QCOMPARE(got.value("dropped").toBool(), drop);
    }

    // The networks themselves end the token (its time is up there first, or the user withdrew the
    // application): the share fails and the binding goes, so the next share asks again.
    void tokensEndedByTheNetworkUnbind_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<bool>("revoke"); // else expire
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("%s expired", qPrintable(networkKeys().at(i))) << i << false;
            QTest::addRow("%s revoked", qPrintable(networkKeys().at(i))) << i << true;
        }
    }
    void tokensEndedByTheNetworkUnbind()
    {
        QFETCH(int, network);
        QFETCH(bool, revoke);
        SHSOAuthSharerProtocol* sharer = bound(network);
        QVERIFY(sharer);
        auto& networks = m_session.service.networks();
        const QString key = serverKeys().at(network);
        // At least one token has to be ended on the server. With none, the share would run against
        // a good token and the row would test something else.
        QVERIFY((revoke ? networks.revokeToken(key) : networks.expireToken(key)) > 0);
        sharer->shareTextAndImage(QStringLiteral("令牌已失效"), picture());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("failShare")}));
        // Nothing on this side ended the binding before the share, so it must have gone because of
        // the server's answer.
        QVERIFY(!sharer->isVerified());
        QVERIFY(!m_session.make(network)->isVerified());
    }

    void neverAnsweringFailsWithinItsTimeout_data()
    {
        QTest::addColumn<int>("network");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(networkKeys().at(i))) << i;
    }
    void neverAnsweringFailsWithinItsTimeout()
    {
        QFETCH(int, network);
        SHSOAuthSharerProtocol* sharer = bound(network);
        QVERIFY(sharer);
        // Set after bound(), so the short timeout covers the share and not the work of binding.
        SHSShareTimeout::setOverride(1);
        // The answer is held back for 60000, four times the 15000 ms the test waits. A failure
        // seen in that time must come from the sharer's own timeout.
        m_session.service.networks().setFault(serverKeys().at(network), kPictureEndpoints.at(network),
                                              {0, "{}", 60000});
        sharer->shareTextAndImage(QStringLiteral("无回应"), picture());
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 15000);
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("failShare")}));
        // Stopped here, while one answer is still held back, and not left to cleanup().
        m_session.service.networks().stop();
    }

    void sinaFollowDoesNotCancelTheShare()
    {
        // static_cast keeps a null pointer null, so the check below still catches a failed
        // binding. Index 0 is the Sina sharer.
        auto* sina = static_cast<SinaWeiboSharer*>(bound(0));
        QVERIFY(sina);
        // The answer keeps its usual content and is delayed by 300, so the share is still under
        // way when addFriends() sends its request.
        m_session.service.networks().setFault(QStringLiteral("sina"), QStringLiteral("statuses/upload.json"),
                                              {0, {}, 300});
        sina->shareTextAndImage(QStringLiteral("分享后关注"), picture());
        sina->addFriends();
        QTRY_VERIFY_WITH_TIMEOUT(m_session.shareEnded(), 20000);
        // The follow is waited for separately: the end of the share does not show that the other
        // request arrived. Without this wait the test could pass with no follow sent.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_session.service.received(QStringLiteral("sina"), QStringLiteral("friendships/create.json")).size(), 1, 20000);
        // The follow, answered first, reported no share of its own.
        QCOMPARE(m_session.recorder.events, (QStringList{QStringLiteral("beginShare"), QStringLiteral("finishShare")}));
    }

private:

    // Bound, and for QQ Zone the editor's fields set.
    SHSOAuthSharerProtocol* bound(int network)
    {
        // May be null if binding failed. QVERIFY returns without a value and cannot be used in
        // this function, so null is handed on, and callers check it before they use the sharer.
        SHSOAuthSharerProtocol* sharer = m_session.bound(network);
        // Gives null for the other networks and for a null sharer, so both skip the block.
        // pictureShareLandsAsSent compares the title, address and images with these same literals,
        // so they have to change together.
        if (auto* qzone = qobject_cast<TXQzoneSharer*>(sharer)) {
            qzone->setTitle(QStringLiteral("标题"));
            qzone->setUrl(QStringLiteral("http://www.plenx.example/s/1"));
            qzone->setSummary(QStringLiteral("摘要"));
            qzone->setImages(QStringLiteral("http://www.plenx.example/p/1.jpg"));
        }
        return sharer;
    }

    // One object for all the rows, started and stopped around each, so bindings and recorded
    // requests do not carry over.
    Session m_session;
};

// The web engine is set up here although these tests look at shares and not at pages.
int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_SharerShares>(argc, argv);
}

#include "tst_SharerShares.moc"
