// The share editor end to end in the running app: opened from the home screen's recommendation,
// each network bound through its own authorization page from inside the editor, and the share as
// it lands on the local networks and reads in the result alert.
#include "app/AppFixture.h"
#include "support/WebEngineMain.h"

#include "common/ShareService/SHSShareTimeout.h"
#include "common/ShareService/oauth/SHSConfig.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "kit/automation/Driver.h"
#include "kit/core/Log.h"
#include "kit/ui/TextView.h"
#include "networks/SocialNetworks.h"
#include "share/ZYShareButton.h"
#include "share/ZYShareEditViewController.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace app_test;
using Networks = plenx::service::networks::SocialNetworks;

namespace {

const QStringList kServers{QStringLiteral("sina"), QStringLiteral("tencent"), QStringLiteral("qzone"),
                           QStringLiteral("renren")};
// Where a text-with-picture share of each network lands.
const QStringList kPictureEndpoints{QStringLiteral("statuses/upload.json"), QStringLiteral("t/add_pic"),
                                    QStringLiteral("share/add_share"), QStringLiteral("photos.upload")};
const char* const kLines[4][2] = {
    {"新浪微博分享成功\n", "新浪微博分享失败\n"},
    {"腾讯微博分享成功\n", "腾讯微博分享失败\n"},
    {"腾讯空间分享成功\n", "腾讯空间分享失败\n"},
    {"人人网分享成功\n", "人人网分享失败\n"},
};
// Not the build's account: the follow must use the configured one.
const QString kOfficialAccount = QStringLiteral("留学测试官方号");
constexpr int kNetworkMs = 20000;

// Renren's REST signature over the text fields the server received.
QString renrenSig(const QJsonObject& fields, const QString& secret)
{
    QStringList names;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it.key() != QLatin1String("sig"))
            names << it.key();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QByteArray text;
    for (const QString& n : names)
        text += n.toUtf8() + '=' + fields.value(n).toString().toUtf8();
    text += secret.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

} // namespace

class tst_ShareEditorEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_app.start(QJsonObject{
            {QStringLiteral("sinaWeibo"), QJsonObject{{QStringLiteral("officialAccountName"), kOfficialAccount}}}}));
        ZYScreenRegistry::installAppScreens(); // as the program does before it launches
        SHSTokenStore::resetCacheForTesting();
        m_log.clear();
        kit::Log::setCapture(&m_log);
        m_app.markGuideSeen();
        QVERIFY(m_app.launch());
        m_driver.setWindow(m_app.delegate->window());
    }
    void cleanup()
    {
        SHSShareTimeout::setOverride(0);
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), 15000);
        kit::Log::setCapture(nullptr);
        m_app.stop();
        SHSTokenStore::resetCacheForTesting();
    }

    void homeRecommendationReachesAllFourNetworks()
    {
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        const QString text = ZYRootViewController::composeSNSTextContent();
        QCOMPARE(editor->textView()->text(), text);
        QCOMPARE(editor->sourceType(), 4u);
        QVERIFY(!editor->sharedImage().isNull());
        for (int n = 0; n < 4; ++n)
            QVERIFY2(authorize(editor, n), qPrintable(kServers.at(n)));
        QCOMPARE(editor->textView()->text(), text);

        QSignalSpy finished(editor, &ZYShareEditViewController::shareFinished);
        QVERIFY(m_driver.tap(QStringLiteral("一键分享")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkMs);
        QCOMPARE(finished.first().first().toString(), message({}));
        QVERIFY(resultAlertShows(message({})));

        // Sina Weibo: the upload, the text with the mention, the picture as a JPEG.
        const QJsonObject sina = only(0, kPictureEndpoints.at(0));
        QCOMPARE(sina.value("fields").toObject().value("status").toString(), text + u' ' + editor->sinaWeiboMention());
        QVERIFY(isJpegPart(sina, QStringLiteral("pic")));
        QVERIFY(receivedAt(0, QStringLiteral("statuses/update.json")).isEmpty());

        // Tencent Weibo: add_pic, signed, the text both signed and as a form field.
        const QJsonObject tencent = only(1, kPictureEndpoints.at(1));
        QCOMPARE(tencent.value("signature").toString(), QStringLiteral("valid"));
        const QJsonObject tencentFields = tencent.value("fields").toObject();
        QCOMPARE(tencentFields.value("content").toString(), text);
        QVERIFY(!tencentFields.value("oauth_token").toString().isEmpty());
        QVERIFY(isJpegPart(tencent, QStringLiteral("pic")));

        // QQ Zone: the home screen's fields, not the text and not the picture.
        const QJsonObject zone = only(2, kPictureEndpoints.at(2));
        const QJsonObject zoneFields = zone.value("fields").toObject();
        const QVariantMap d = editor->sharedDictionary();
        QCOMPARE(zoneFields.value("title").toString(), ZYRootViewController::snsTitle());
        QCOMPARE(zoneFields.value("url").toString(), d.value("url").toString());
        QVERIFY(!zoneFields.value("url").toString().isEmpty());
        QCOMPARE(zoneFields.value("summary").toString(), text);
        QCOMPARE(zoneFields.value("source").toString(), QStringLiteral("4"));
        QCOMPARE(zoneFields.value("nswb").toString(), QStringLiteral("1"));
        QCOMPARE(zoneFields.value("format").toString(), QStringLiteral("json"));
        QCOMPARE(zoneFields.value("oauth_consumer_key").toString(), SHSConfig::networkSettings("qqZone").appKey);
        QVERIFY(!zoneFields.value("openid").toString().isEmpty());
        QVERIFY(!zoneFields.contains("images") && !zoneFields.contains("content"));
        QVERIFY(zone.value("files").toArray().isEmpty());

        // Renren: photos.upload with the mention and a sig that verifies with the secret.
        const QJsonObject renren = only(3, kPictureEndpoints.at(3));
        QCOMPARE(renren.value("signature").toString(), QStringLiteral("valid"));
        const QJsonObject renrenFields = renren.value("fields").toObject();
        QCOMPARE(renrenFields.value("method").toString(), QStringLiteral("photos.upload"));
        QCOMPARE(renrenFields.value("caption").toString(), text + u' ' + editor->renrenMention());
        QVERIFY(editor->renrenMention().endsWith(u' '));
        QCOMPARE(renrenFields.value("v").toString(), QStringLiteral("1.0"));
        QCOMPARE(renrenFields.value("format").toString(), QStringLiteral("json"));
        QCOMPARE(renrenFields.value("sig").toString(),
                 renrenSig(renrenFields, SHSConfig::networkSettings("renren").appSecret));
        QVERIFY(isJpegPart(renren, QStringLiteral("upload")));

        // No token of any network reached the log.
        for (const QString& server : kServers)
            for (const QString& token : networks().issuedTokens(server))
                QVERIFY2(!m_log.contains(token), qPrintable(server));

        // Dismissing the alert closes the editor, moving out to the bottom.
        QVERIFY(m_driver.tap(QStringLiteral("确定")));
        QTRY_COMPARE(m_app.top(), static_cast<kit::ui::ViewController*>(m_app.root()));
        QCOMPARE(m_app.nav()->view()->lastTransition()->subtype, kit::ui::Transition::Subtype::FromBottom);
    }

    void authorizingSinaWeiboFollowsOnceWithoutAResultAlert()
    {
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        QSignalSpy finished(editor, &ZYShareEditViewController::shareFinished);
        QVERIFY(authorize(editor, 0));
        QTRY_COMPARE_WITH_TIMEOUT(receivedAt(0, QStringLiteral("friendships/create.json")).size(), 1, kNetworkMs);
        // The follow's answer has been handled once nothing is in flight.
        QTRY_VERIFY_WITH_TIMEOUT(testing::httpQueueIdle(), kNetworkMs);
        const QList<QJsonObject> follows = receivedAt(0, QStringLiteral("friendships/create.json"));
        QCOMPARE(follows.size(), 1);
        QCOMPARE(follows.first().value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(follows.first().value("status").toInt(), 200);
        QCOMPARE(follows.first().value("fields").toObject().value("screen_name").toString(), kOfficialAccount);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(editor->numberOfActivated(), 0);
        QVERIFY(!m_driver.hasText(QStringLiteral("分享成功")));
        QVERIFY(!m_driver.hasText(QStringLiteral("分享失败")));
        QCOMPARE(m_app.top(), static_cast<kit::ui::ViewController*>(editor));
        QVERIFY(editor->sinaButton()->shareSelected());
        // Nothing was shared by the authorization either.
        QVERIFY(receivedAt(0, QStringLiteral("statuses/upload.json")).isEmpty());
        QVERIFY(receivedAt(0, QStringLiteral("statuses/update.json")).isEmpty());
    }

    // One network refuses while the other three succeed: its failure line stands in its place
    // (the first, unbinding; one in the middle, staying bound).
    void failingNetworkKeepsItsPlace_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("boundAfter");
        QTest::newRow("Sina 21332") << 0 << 401 << QByteArray(R"({"error":"invalid_access_token","error_code":21332})")
                                    << false;
        QTest::newRow("QQ Zone 100001") << 2 << 0 << QByteArray(R"({"ret":100001,"msg":"param"})") << true;
    }
    void failingNetworkKeepsItsPlace()
    {
        QFETCH(int, failing);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, boundAfter);
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        for (int n = 0; n < 4; ++n)
            QVERIFY2(authorize(editor, n), qPrintable(kServers.at(n)));
        networks().setFault(kServers.at(failing), kPictureEndpoints.at(failing), {status, body, 0});
        QSignalSpy finished(editor, &ZYShareEditViewController::shareFinished);
        QVERIFY(m_driver.tap(QStringLiteral("一键分享")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkMs);
        QCOMPARE(finished.first().first().toString(), message({failing}));
        QVERIFY(resultAlertShows(message({failing})));
        for (int n = 0; n < 4; ++n)
            QCOMPARE(receivedAt(n, kPictureEndpoints.at(n)).size(), 1);
        QCOMPARE(sharerOf(editor, failing)->isVerified(), boundAfter);
        for (int n = 0; n < 4; ++n)
            if (n != failing)
                QVERIFY(sharerOf(editor, n)->isVerified());

        // Back from the home screen, the networks still bound start selected.
        QVERIFY(m_driver.tap(QStringLiteral("确定")));
        QTRY_COMPARE(m_app.top(), static_cast<kit::ui::ViewController*>(m_app.root()));
        ZYShareEditViewController* again = openFromHome();
        QVERIFY(again);
        for (int n = 0; n < 4; ++n)
            QCOMPARE(toggleOf(again, n)->shareSelected(), n != failing || boundAfter);
    }

    // A network that never answers ends in its failure line within the share time-out (shortened
    // here), so "正在分享..." goes; the network that answered keeps its success line.
    void neverAnsweringNetworkFailsWithinItsTimeout()
    {
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        QVERIFY(authorize(editor, 0));
        QVERIFY(authorize(editor, 2));
        SHSShareTimeout::setOverride(3);
        networks().setFault(kServers.at(2), kPictureEndpoints.at(2), {0, {}, 60000});
        QSignalSpy finished(editor, &ZYShareEditViewController::shareFinished);
        QVERIFY(m_driver.tap(QStringLiteral("一键分享")));
        QVERIFY(m_driver.waitForText(QStringLiteral("正在分享..."), kNetworkMs));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kNetworkMs);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("新浪微博分享成功\n腾讯空间分享失败\n"));
        QVERIFY(resultAlertShows(finished.first().first().toString()));
        QVERIFY(m_driver.waitForNoText(QStringLiteral("正在分享...")));
        // A time-out is no word from the network: QQ Zone stays bound.
        QVERIFY(editor->tencentZoneSharer()->isVerified());
    }

    // After the QQ Zone page has approved, the open-ID answer is awaited under "加载中" (not an
    // empty screen), and a network that never gives it ends in the failure notice by the deadline.
    void qzoneOpenIdWaitShowsTheLoadingPanel()
    {
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        SHSShareTimeout::setOverride(3);
        networks().setDecision(kServers.at(2), Networks::Decision::Approve);
        networks().setFault(kServers.at(2), QStringLiteral("me"), {0, {}, 60000});
        QVERIFY(m_driver.tap(toggleOf(editor, 2)));
        // The page comes and, approving at once, goes; the open ID is asked for after it.
        QTRY_VERIFY_WITH_TIMEOUT(m_driver.frontNavigationController() != m_app.nav(), kNetworkMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_driver.frontNavigationController() == m_app.nav(), kNetworkMs);
        QVERIFY(m_driver.waitForText(QStringLiteral("加载中"), kNetworkMs));
        QVERIFY(!toggleOf(editor, 2)->shareSelected());
        QVERIFY(m_driver.waitForText(QStringLiteral("授权失败"), kNetworkMs));
        QVERIFY(m_driver.waitForNoText(QStringLiteral("加载中")));
        QVERIFY(!toggleOf(editor, 2)->shareSelected());
        QVERIFY(!sharerOf(editor, 2)->isVerified());
        networks().stop();
    }

    // No keychain: the toggle's touch says so and opens no page; the network is not blamed.
    void missingKeychainIsSaidPlainly()
    {
        ZYShareEditViewController* editor = openFromHome();
        QVERIFY(editor);
        SHSTokenStore::setUnavailableForTesting(true);
        QVERIFY(m_driver.tap(toggleOf(editor, 3)));
        QVERIFY(m_driver.waitForText(QStringLiteral("系统钥匙串不可用，无法保存授权"), kNetworkMs));
        QVERIFY(!m_driver.hasText(QStringLiteral("请检查您的网络是否正常")));
        QCOMPARE(m_driver.frontNavigationController(), m_app.nav());
        QVERIFY(networks().received(kServers.at(3)).isEmpty());
        QVERIFY(m_driver.tap(QStringLiteral("确定")));
        QVERIFY(m_driver.waitForNoText(QStringLiteral("系统钥匙串不可用，无法保存授权")));
        QVERIFY(!toggleOf(editor, 3)->shareSelected());
        QCOMPARE(m_app.top(), editor); // the alert's button does not leave the editor
    }

private:
    Networks& networks() { return m_app.server->socialNetworks(); }

    QList<QJsonObject> receivedAt(int network, const QString& endpoint)
    {
        QList<QJsonObject> out;
        for (const QJsonObject& o : networks().received(kServers.at(network)))
            if (o.value(QStringLiteral("endpoint")).toString() == endpoint)
                out << o;
        return out;
    }
    // The one share a network received, or an empty object (and a failed check) otherwise.
    QJsonObject only(int network, const QString& endpoint)
    {
        const QList<QJsonObject> got = receivedAt(network, endpoint);
        if (got.size() != 1) {
            qWarning("%s received %d requests at %s", qPrintable(kServers.at(network)), int(got.size()),
                     qPrintable(endpoint));
            return {};
        }
        return got.first();
    }

    static bool isJpegPart(const QJsonObject& received, const QString& name)
    {
        const QJsonObject pic = received.value(QStringLiteral("picture")).toObject();
        return received.value(QStringLiteral("status")).toInt() == 200 && pic.value(QStringLiteral("name")).toString() == name
            && pic.value(QStringLiteral("type")).toString() == QLatin1String("image/jpeg")
            && pic.value(QStringLiteral("decodesAs")).toString() == QLatin1String("image/jpeg")
            && pic.value(QStringLiteral("filename")).toString().endsWith(QLatin1String(".jpg"))
            && pic.value(QStringLiteral("size")).toInt() > 1000;
    }

    static QString message(const QList<int>& failing)
    {
        QString out;
        for (int n = 0; n < 4; ++n)
            out += QString::fromUtf8(kLines[n][failing.contains(n) ? 1 : 0]);
        return out;
    }

    // The alert's message on screen, lines in their order.
    bool resultAlertShows(const QString& message)
    {
        const QWidget* label = m_driver.findByText(message.trimmed());
        return label && kit::automation::Driver::textOf(label).trimmed() == message.trimmed();
    }

    static ZYShareButton* toggleOf(ZYShareEditViewController* editor, int network)
    {
        ZYShareButton* buttons[] = {editor->sinaButton(), editor->qqButton(), editor->zoneButton(), editor->renrenButton()};
        return buttons[network];
    }
    static SHSOAuthSharerProtocol* sharerOf(ZYShareEditViewController* editor, int network)
    {
        SHSOAuthSharerProtocol* sharers[] = {editor->sinaWeiboSharer(), editor->tencentWeiboSharer(),
                                             editor->tencentZoneSharer(), editor->renrenSharer()};
        return sharers[network];
    }

    // As a user opens it: the recommend button, then "通过社交网络" in its sheet.
    ZYShareEditViewController* openFromHome()
    {
        if (!m_driver.tap(QStringLiteral("@homeRecommendFriendsButton")) || !m_driver.tap(QStringLiteral("通过社交网络")))
            return nullptr;
        m_app.settle();
        return qobject_cast<ZYShareEditViewController*>(m_app.top());
    }

    // A touch on the network's unbound toggle opens its authorization page, which the network
    // approves at once; the page closes and the toggle ends selected.
    bool authorize(ZYShareEditViewController* editor, int network)
    {
        ZYShareButton* toggle = toggleOf(editor, network);
        if (toggle->shareSelected())
            return false;
        networks().setDecision(kServers.at(network), Networks::Decision::Approve);
        // The editor is back in front once the last page and its notice are gone.
        if (!QTest::qWaitFor([&] { return m_driver.isVisibleInWindow(toggle); }, kNetworkMs) || !m_driver.tap(toggle)) {
            qWarning("%s", qPrintable(m_driver.lastError()));
            return false;
        }
        return QTest::qWaitFor(
            [&] { return toggle->shareSelected() && m_driver.frontNavigationController() == m_app.nav(); }, kNetworkMs);
    }

    App m_app;
    kit::automation::Driver m_driver;
    QString m_log;
};

int main(int argc, char** argv)
{
    return testing::runWithWebEngine<tst_ShareEditorEndToEnd>(argc, argv);
}

#include "tst_ShareEditorEndToEnd.moc"
