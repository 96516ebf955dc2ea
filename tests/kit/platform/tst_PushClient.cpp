/*
 * Runs PushClient against an in-process HTTP stub of the installation interface and checks both
 * the requests sent and the objects the stub ends up holding. In the stub a POST creates an
 * object, a PUT merges fields into it and a GET returns it; requests are recorded before
 * failStatus or the credentials decide the answer. The stub is emptied and a new home made before
 * each test, so the first installation created is inst1. Client work is asynchronous, so tests
 * wait on completions, signals or the stub's state. A restart is imitated by reloading the user
 * defaults and building a second client.
 */
#include "LoopbackServer.h"

#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/platform/Application.h"
#include "kit/platform/PushClient.h"
#include "support/TestHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <mutex>

using kit::PushClient;

namespace {

const char* kAppId = "plenxTestApplicationId0123456789abcdefghij";
// clientKeyNeverLogged searches the log for this text and for its first 12 characters, so both
// must be too distinctive to turn up by chance.
const char* kClientKey = "S3cretClientKey-0123456789abcdefghijklmnop";

// A small stand-in for the push service's installation interface.
class ParseStub {
public:
    // One request as received, rejected ones included. A request without a JSON body, such as a
    // GET, leaves body as an empty object.
    struct Call {
        std::string method;
        std::string path;
        QJsonObject body;
        std::string appId;
        std::string clientKey;
    };

    // The handlers registered here capture this, so no request may be served once the stub is
    // gone; cleanupTestCase() stops the server before that.
    explicit ParseStub(testing::LoopbackServer& s)
    {
        // On a mismatch the 401 is already written when this returns false, so a handler has only
        // to return. Handlers copy the lambda, since it is local to the constructor.
        auto authorised = [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("X-Parse-Application-Id") != kAppId
                || req.get_header_value("X-Parse-Client-Key") != kClientKey) {
                res.status = 401;
                res.set_content(R"({"error":"unauthorized"})", "application/json");
                return false;
            }
            return true;
        };
        s.server.Post("/parse/1/installations", [this, authorised](const httplib::Request& req, httplib::Response& res) {
            // record() comes first, so calls() also lists requests that are then refused for a set
            // failure status or for wrong credentials.
            if (!record(req, res) || !authorised(req, res))
                return;
            std::lock_guard lock(m_mutex);
            // Incremented before use, so the first id after reset() is inst1. forget() doesn't
            // rewind the counter, so an id isn't given out twice within a test.
            const std::string id = "inst" + std::to_string(++m_next);
            QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            o.insert(QStringLiteral("objectId"), QString::fromStdString(id));
            m_objects[id] = o;
            res.status = 201;
            res.set_content(R"({"objectId":")" + id + R"(","createdAt":"2013-12-30T12:00:00.000Z"})", "application/json");
        });
        s.server.Put(R"(/parse/1/installations/(\w+))", [this, authorised](const httplib::Request& req, httplib::Response& res) {
            if (!record(req, res) || !authorised(req, res))
                return;
            std::lock_guard lock(m_mutex);
            // The pointer leads into m_objects, so the lock has to be held until the last use of
            // it: forget() or reset() could otherwise remove the object meanwhile.
            QJsonObject* o = stored(req, res, R"({"code":101,"error":"object not found for update"})");
            if (!o)
                return;
            // Fields that the body leaves out keep their values, and those it names are replaced
            // whole, arrays too. A body of {"badge":0} leaves deviceToken and channels alone,
            // while a new channels array isn't joined with the old one.
            const QJsonObject change = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
            for (auto k = change.begin(); k != change.end(); ++k)
                o->insert(k.key(), k.value());
            res.set_content(R"({"updatedAt":"2013-12-30T12:00:01.000Z"})", "application/json");
        });
        s.server.Get(R"(/parse/1/installations/(\w+))", [this, authorised](const httplib::Request& req, httplib::Response& res) {
            if (!record(req, res) || !authorised(req, res))
                return;
            std::lock_guard lock(m_mutex);
            const QJsonObject* o = stored(req, res, R"({"code":101,"error":"object not found"})");
            if (!o)
                return;
            res.set_content(QJsonDocument(*o).toJson().toStdString(), "application/json");
        });
    }

    // Returns a copy taken under the lock, so a test can index it while handlers go on recording.
    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int callCount() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_calls.size());
    }
    // An unknown id gives an empty object, whose fields read as an empty string or 0; a test can
    // therefore poll before the installation exists.
    QJsonObject object(const std::string& id) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(id);
        return it == m_objects.end() ? QJsonObject() : it->second;
    }
    // Takes no lock itself, because object() does and the mutex isn't recursive. An unknown id, a
    // missing field and an empty array all give an empty set.
    QSet<QString> channels(const std::string& id) const
    {
        QSet<QString> out;
        for (const QJsonValue& v : object(id).value(QStringLiteral("channels")).toArray())
            out.insert(v.toString());
        return out;
    }
    // Makes later requests for this id answer 404, as if the service had lost the installation.
    void forget(const std::string& id)
    {
        std::lock_guard lock(m_mutex);
        m_objects.erase(id);
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_objects.clear();
        m_calls.clear();
        m_next = 0;
        failStatus = 0;
    }
    // Atomic because tests change it without the mutex while handlers may be reading it; 0 turns
    // it off.
    std::atomic<int> failStatus {0}; // answer every request with this status while set

private:
    // Stores the request and returns false if it has already answered with the failure status.
    bool record(const httplib::Request& req, httplib::Response& res)
    {
        {
            // The inner block gives the mutex up before returning. The handlers lock it again
            // afterwards, which would deadlock if it were still held.
            std::lock_guard lock(m_mutex);
            m_calls.append({req.method, req.path, QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object(),
                            req.get_header_value("X-Parse-Application-Id"), req.get_header_value("X-Parse-Client-Key")});
        }
        // Read once, so the status tested is the status sent even if a test changes it in between.
        if (const int status = failStatus.load()) {
            res.status = status;
            res.set_content(R"({"error":"service unavailable"})", "application/json");
            return false;
        }
        return true;
    }

    // The installation the path names, or null with a 404 carrying notFound; m_mutex held.
    QJsonObject* stored(const httplib::Request& req, httplib::Response& res, const char* notFound)
    {
        // matches[1] is the id captured by (\w+) in the route; matches[0] would be the whole path.
        auto it = m_objects.find(req.matches[1]);
        if (it == m_objects.end()) {
            res.status = 404;
            res.set_content(notFound, "application/json");
            return nullptr;
        }
        return &it->second;
    }

    // Mutable so that the const readers can lock it; it guards the three members below.
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
    std::map<std::string, QJsonObject> m_objects;
    int m_next = 0;
};

// Bytes 0, 7, 14 and so on up to 217. The leading zero would cut the token short if it were
// handled as a C string, and from the twentieth byte (133) on the values exceed 127, which shows
// up sign mistakes in the hex text.
QByteArray token()
{
    QByteArray t;
    for (int i = 0; i < 32; ++i)
        t.append(char(i * 7));
    return t;
}

// ok starts as false, which is also what a failure reports, so calls is what shows that a
// completion ran.
struct Outcome {
    int calls = 0;
    bool ok = false;
    QString error;
};

} // namespace

class TestPushClient : public QObject {
    Q_OBJECT

    testing::LoopbackServer m_server;
    // Must stay below m_server: members are built in the order declared, and the stub's
    // constructor adds routes to the server.
    ParseStub m_stub {m_server};
    std::unique_ptr<testing::TestHome> m_home;

    QUrl parseURL() const { return m_server.url(QStringLiteral("/parse")); }

    // Configures a client directly, without the build settings and without retrying a deferred
    // save. A second client made in the same test shares the home, and so the stored state, of the
    // first.
    std::unique_ptr<PushClient> makeClient()
    {
        auto c = std::make_unique<PushClient>();
        c->setApplicationIdClientKey(QString::fromLatin1(kAppId), QString::fromLatin1(kClientKey));
        c->setServerURL(parseURL());
        c->setTimeoutSeconds(5);
        return c;
    }

    // The Outcome is held by reference and must outlive the request it is passed to.
    PushClient::Completion into(Outcome& o)
    {
        return [&o](bool ok, const QString& error) {
            ++o.calls;
            o.ok = ok;
            o.error = error;
        };
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    void cleanupTestCase() { m_server.stop(); }
    void init()
    {
        m_stub.reset();
        m_home = std::make_unique<testing::TestHome>();
        // The Application object is shared by all tests, so a badge number or active state set by
        // handlePush() would otherwise carry over.
        kit::Application::shared()->reset();
    }
    // Runs after the test function has returned, so its local clients are gone before the home is.
    void cleanup() { m_home.reset(); }

    void installationCreatedWithDeviceToken()
    {
        // The three settings come from the build settings (here the user's override file).
        QFile f(kit::Paths::preferencesDirectory() + QStringLiteral("/settings.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The server address is written with a trailing slash on purpose. The recorded path
        // checked below has to be free of a doubled slash.
        f.write(QJsonDocument(QJsonObject {{"parseApplicationId", kAppId},
                                           {"parseClientKey", kClientKey},
                                           {"parseServerURL", QString(parseURL().toString() + "/")}})
                    .toJson());
        f.close();
        kit::BuildSettings::reload();

        PushClient client;
        client.setUpFromBuildSettings();
        QCOMPARE(client.applicationId(), QString::fromLatin1(kAppId));
        // Attached before the token is stored, so the signal can't be missed. No save is asked
        // for: storing a new token starts one by itself.
        QSignalSpy saved(&client, &PushClient::installationSaved);
        client.storeDeviceToken(token());
        QTRY_COMPARE(saved.size(), 1);

        const auto calls = m_stub.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, std::string("POST"));
        QCOMPARE(calls[0].path, std::string("/parse/1/installations"));
        QCOMPARE(calls[0].appId, std::string(kAppId));
        QCOMPARE(calls[0].clientKey, std::string(kClientKey));
        QCOMPARE(calls[0].body.value("deviceToken").toString(), QString::fromLatin1(token().toHex()));
        QVERIFY(!calls[0].body.value("installationId").toString().isEmpty());
        QVERIFY(!calls[0].body.value("deviceType").toString().isEmpty());
        QCOMPARE(client.installationObjectId(), QStringLiteral("inst1"));

        // The same token again changes nothing on the service.
        client.storeDeviceToken(token());
        Outcome o;
        // Acts as a fence: once this save has completed, a request caused by the repeated token
        // would have been counted. With nothing changed, the save succeeds without a request of
        // its own.
        client.saveInBackground(this, into(o));
        QTRY_COMPARE(o.calls, 1);
        QCOMPARE(m_stub.callCount(), 1);

        // A new process finds its installation and updates it instead of creating another.
        kit::UserDefaults::standard().reload();
        auto next = makeClient();
        QCOMPARE(next->installationObjectId(), QStringLiteral("inst1"));
        QCOMPARE(next->deviceToken(), QString::fromLatin1(token().toHex()));
        QByteArray other = token();
        // The first byte goes from 0 to 'x'; one differing byte is enough to make it a new token.
        other[0] = 'x';
        next->storeDeviceToken(other);
        QTRY_COMPARE(m_stub.callCount(), 2);
        QCOMPARE(m_stub.calls()[1].method, std::string("PUT"));
        QCOMPARE(m_stub.calls()[1].path, std::string("/parse/1/installations/inst1"));
        // Polled separately from the call count, because the stub counts the request before it
        // merges the change into the object.
        QTRY_COMPARE(m_stub.object("inst1").value("deviceToken").toString(), QString::fromLatin1(other.toHex()));
        QFile::remove(f.fileName());
        kit::BuildSettings::reload();
    }

    // The shipped settings name the push endpoint by its path on the content service, so it
    // follows the service wherever it runs, set by the environment or by the user's settings.
    void endpointFollowsTheContentService_data()
    {
        QTest::addColumn<bool>("byEnvironment");
        QTest::newRow("PLENX_SERVICE_URL") << true;
        QTest::newRow("contentServiceBaseURL") << false;
    }
    void endpointFollowsTheContentService()
    {
        QFETCH(bool, byEnvironment);
        const QString base = m_server.url(QString()).toString();
        // parseServerURL is left out, so the shipped value applies and has to be resolved against
        // the base address given by either row.
        QJsonObject settings {{"parseApplicationId", kAppId}, {"parseClientKey", kClientKey}};
        if (byEnvironment)
            qputenv("PLENX_SERVICE_URL", base.toUtf8());
        else
            settings.insert("contentServiceBaseURL", QString(base + "/"));
        QFile f(kit::Paths::preferencesDirectory() + QStringLiteral("/settings.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(settings).toJson());
        f.close();
        kit::BuildSettings::reload();
        // Unset straight after the reload, so it can't leak into later tests if a check below
        // fails. The checks therefore also need the reload to have taken the value in.
        qunsetenv("PLENX_SERVICE_URL");
        // A failed check returns from the function early; the guard still removes the file and
        // reloads the settings for the next test.
        const auto restore = qScopeGuard([&] {
            QFile::remove(f.fileName());
            kit::BuildSettings::reload();
        });

        PushClient client;
        client.setUpFromBuildSettings();
        QCOMPARE(client.serverURL(), parseURL());
        QSignalSpy saved(&client, &PushClient::installationSaved);
        client.storeDeviceToken(token());
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(m_stub.calls().size(), 1);
        QCOMPARE(m_stub.calls()[0].path, std::string("/parse/1/installations"));
        QVERIFY(!client.installationObjectId().isEmpty());
    }

    void channelsSubscribedAndUnsubscribed()
    {
        auto client = makeClient();
        client->storeDeviceToken(token());
        Outcome sub;
        client->subscribeToChannel(QString(), this, into(sub)); // the broadcast channel
        QTRY_COMPARE(sub.calls, 1);
        QVERIFY(sub.ok);
        QCOMPARE(m_stub.channels("inst1"), QSet<QString> {QString()});

        // The optional keeps two answers apart: an empty set means no channels, no value means the
        // query failed.
        std::optional<QSet<QString>> got;
        int answers = 0;
        client->getSubscribedChannels(this, [&](std::optional<QSet<QString>> c, const QString&) { got = c; ++answers; });
        QTRY_COMPARE(answers, 1);
        QVERIFY(got.has_value());
        QCOMPARE(*got, QSet<QString> {QString()});

        Outcome unsub;
        client->unsubscribeFromChannel(QString(), this, into(unsub));
        QTRY_COMPARE(unsub.calls, 1);
        QVERIFY(unsub.ok);
        QVERIFY(m_stub.channels("inst1").isEmpty());
        // channels() is empty for a missing field too. This check shows that an empty array was
        // sent and stored.
        QVERIFY(m_stub.object("inst1").value("channels").isArray());

        client->getSubscribedChannels(this, [&](std::optional<QSet<QString>> c, const QString&) { got = c; ++answers; });
        QTRY_COMPARE(answers, 2);
        QVERIFY(got.has_value()); // an empty set, not a failure
        QVERIFY(got->isEmpty());
    }

    void requestsRunInTheOrderAsked()
    {
        // The device-token rule: no channels at the service -> unsubscribe, then subscribe.
        auto client = makeClient();
        // Nothing is awaited between these calls, so they queue up before the installation has an
        // id. The completion of the last save marks the end of them all.
        client->storeDeviceToken(token());
        client->unsubscribeFromChannel(QString());
        client->subscribeToChannel(QString());
        client->subscribeToChannel(QStringLiteral("extra"));
        client->unsubscribeFromChannel(QStringLiteral("extra"));
        Outcome last;
        client->saveInBackground(this, into(last));
        QTRY_COMPARE(last.calls, 1);
        // Depends on the order: with either pair of calls swapped, "extra" would remain or the
        // broadcast channel would be missing.
        QCOMPARE(m_stub.channels("inst1"), QSet<QString> {QString()});
        QCOMPARE(m_stub.calls().first().method, std::string("POST"));
        // Only the first request may create. Work queued behind it has to wait for the id and then
        // update, or the service would end up with several installations.
        for (qsizetype i = 1; i < m_stub.calls().size(); ++i)
            QCOMPARE(m_stub.calls()[i].method, std::string("PUT"));
    }

    void channelQueryFailures_data()
    {
        QTest::addColumn<int>("failStatus");
        QTest::addColumn<bool>("serverDown");
        // One row gets an HTTP error from a running service, the other can't connect at all; both
        // must reach the caller as a missing value with an error text.
        QTest::newRow("service error") << 500 << false;
        QTest::newRow("no service") << 0 << true;
    }
    void channelQueryFailures()
    {
        QFETCH(int, failStatus);
        QFETCH(bool, serverDown);
        auto client = makeClient();
        if (serverDown) {
            client->setServerURL(QUrl(QStringLiteral("http://127.0.0.1:1/parse")));
        } else {
            // The installation is created while the service still works, so the failure that
            // follows belongs to the query and not to the creation.
            Outcome created;
            client->saveInBackground(this, into(created));
            QTRY_COMPARE(created.calls, 1);
            m_stub.failStatus = failStatus;
        }
        int answers = 0;
        // Starts with a value, so finding none afterwards proves that the callback delivered the
        // failure.
        std::optional<QSet<QString>> got = QSet<QString> {QStringLiteral("untouched")};
        QString error;
        client->getSubscribedChannels(this, [&](std::optional<QSet<QString>> c, const QString& e) {
            got = c;
            error = e;
            ++answers;
        });
        QTRY_COMPARE(answers, 1);
        QVERIFY(!got.has_value());
        QVERIFY(!error.isEmpty());
        m_stub.failStatus = 0;
    }

    void wrongCredentialsAreAFailure()
    {
        auto client = makeClient();
        client->setApplicationIdClientKey(QString::fromLatin1(kAppId), QStringLiteral("not-the-key"));
        Outcome o;
        client->subscribeToChannel(QString(), this, into(o));
        QTRY_COMPARE(o.calls, 1);
        QVERIFY(!o.ok);
        // The HTTP status has to appear in the error text, and the refused attempt must leave no
        // installation id behind.
        QVERIFY(o.error.contains(QStringLiteral("401")));
        QVERIFY(client->installationObjectId().isEmpty());
    }

    void badgeSaved()
    {
        auto client = makeClient();
        client->setBadge(5);
        Outcome first;
        client->saveInBackground(this, into(first));
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(m_stub.object("inst1").value("badge").toInt(), 5);

        // Zero is a value to send, not the absence of one. Reading the stub's badge alone wouldn't
        // prove it was sent, since toInt() gives 0 for a missing field too; the body check does.
        client->setBadge(0);
        Outcome reset;
        client->saveInBackground(this, into(reset));
        QTRY_COMPARE(reset.calls, 1);
        QVERIFY(reset.ok);
        const auto put = m_stub.calls().last();
        QCOMPARE(put.method, std::string("PUT"));
        QCOMPARE(put.body, (QJsonObject {{"badge", 0}})); // only what changed
        QCOMPARE(m_stub.object("inst1").value("badge").toInt(), 0);
        QCOMPARE(client->badge(), 0);
    }

    void failedBadgeSaveIsDeferred()
    {
        auto client = makeClient();
        // Creates the installation first, so the save that fails later is an update to an existing
        // object.
        Outcome created;
        client->saveInBackground(this, into(created));
        QTRY_COMPARE(created.calls, 1);

        m_stub.failStatus = 503;
        client->setBadge(2);
        Outcome failed;
        client->saveInBackground(this, into(failed));
        QTRY_COMPARE(failed.calls, 1);
        QVERIFY(!failed.ok);

        // Shortened before the deferred save begins, so that several attempts fit into the time a
        // QTRY check waits.
        client->setRetryIntervalSeconds(0.2);
        client->saveEventually();
        QVERIFY(client->hasDeferredSave());
        const int before = m_stub.callCount();
        // The first further request may be the attempt made by saveEventually() itself; the second
        // can only be a retry.
        QTRY_VERIFY(m_stub.callCount() >= before + 2); // it keeps trying while the service fails
        m_stub.failStatus = 0;
        QTRY_VERIFY(!client->hasDeferredSave());
        QCOMPARE(m_stub.object("inst1").value("badge").toInt(), 2);
    }

    void deferredSaveSurvivesARestart()
    {
        auto client = makeClient();
        m_stub.failStatus = 500;
        client->setBadge(4);
        // An hour between tries means that no timed retry can happen during the test, which leaves
        // exactly one failed request.
        client->setRetryIntervalSeconds(3600);
        client->saveEventually();
        QTRY_COMPARE(m_stub.callCount(), 1);
        // The stub counts the request before its reply reaches the client; the pause lets the
        // failure arrive, after which the save must still be pending.
        QTest::qWait(50);
        QVERIFY(client->hasDeferredSave());
        // The client goes before the service recovers, so the badge can reach the next client only
        // through the stored defaults.
        client.reset();
        m_stub.failStatus = 0;

        kit::UserDefaults::standard().reload();
        auto next = makeClient();
        QVERIFY(next->hasDeferredSave());
        next->retryDeferredSave(); // what setUpFromBuildSettings does at launch
        QTRY_VERIFY(!next->hasDeferredSave());
        QCOMPARE(m_stub.object("inst1").value("badge").toInt(), 4);
    }

    void lostInstallationIsCreatedAgain()
    {
        auto client = makeClient();
        client->storeDeviceToken(token());
        QTRY_COMPARE(client->installationObjectId(), QStringLiteral("inst1"));
        // The client still holds inst1, so its next update gets a 404. It has to create a new
        // installation and report plain success to the caller.
        m_stub.forget("inst1");
        Outcome o;
        client->subscribeToChannel(QString(), this, into(o));
        QTRY_COMPARE(o.calls, 1);
        QVERIFY(o.ok);
        QCOMPARE(client->installationObjectId(), QStringLiteral("inst2"));
        QCOMPARE(m_stub.channels("inst2"), QSet<QString> {QString()});
        // The new object must carry the full state. Sending just the change that met the 404 would
        // give it the channel but no device token.
        QCOMPARE(m_stub.object("inst2").value("deviceToken").toString(), QString::fromLatin1(token().toHex()));
    }

    void completionToGoneContextIsDropped()
    {
        auto client = makeClient();
        auto* context = new QObject;
        Outcome o;
        client->subscribeToChannel(QString(), context, into(o));
        // Deleted before the event loop runs again, while the subscription is still outstanding.
        // The context governs only the completion, not the request.
        delete context;
        QTRY_COMPARE(m_stub.channels("inst1"), QSet<QString> {QString()}); // the work is still done
        QTest::qWait(50);
        QCOMPARE(o.calls, 0);
    }

    void clientKeyNeverLogged()
    {
        QString captured;
        // The log writes into a local string, so capturing is switched off again before the
        // function ends.
        kit::Log::setCapture(&captured);
        auto client = makeClient();
        client->storeDeviceToken(token());
        client->subscribeToChannel(QString());
        m_stub.failStatus = 500;
        Outcome failed;
        client->saveInBackground(this, into(failed));
        client->setBadge(9);
        Outcome failedAgain;
        client->saveInBackground(this, into(failedAgain));
        QTRY_COMPARE(failedAgain.calls, 1);
        // A refused connection fails without any HTTP reply, so it covers error messages that the
        // 500 answers don't reach.
        client->setServerURL(QUrl(QStringLiteral("http://127.0.0.1:1/parse")));
        Outcome refused;
        client->saveInBackground(this, into(refused));
        QTRY_COMPARE(refused.calls, 1);
        kit::Log::setCapture(nullptr);
        m_stub.failStatus = 0;
        QVERIFY(!captured.isEmpty()); // the failures were logged
        QVERIFY(!captured.contains(QString::fromLatin1(kClientKey)));
        // Also catches a key that was shortened before being logged.
        QVERIFY(!captured.contains(QString::fromLatin1(kClientKey).left(12)));
    }

    void handlePush_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("alert");  // expected alert text, empty: none
        QTest::addColumn<int>("badge");      // expected icon badge afterwards (starts at 7)
        QTest::addColumn<QString>("sound");  // "default", "resource" or empty
        // The named sound isn't among the resources, so the default is expected in its place.
        QTest::newRow("alert, badge, sound")
            << true << R"({"aps":{"alert":"新头条","badge":3,"sound":"nosuch.caf"},"IndexID":12})"
            << "新头条" << 3 << "default";
        // For this row the test body puts ding.caf into a temporary resource folder, and the
        // expected sound is that file's path.
        QTest::newRow("shipped sound") << true << R"({"aps":{"sound":"ding.caf"}})" << "" << 7 << "resource";
        QTest::newRow("alert with body") << true << R"({"aps":{"alert":{"body":"正文"}}})" << "正文" << 7 << "";
        QTest::newRow("badge zero") << true << R"({"aps":{"badge":0}})" << "" << 0 << "";
        QTest::newRow("badge not a number") << true << R"({"aps":{"badge":"many"}})" << "" << 7 << "";
        // A name containing a path must not be followed out of the resource folder; it counts as
        // unknown and gives the default sound.
        QTest::newRow("sound with a path") << true << R"({"aps":{"sound":"../Info.plist"}})" << "" << 7 << "default";
        QTest::newRow("no aps") << true << R"({"IndexID":12})" << "" << 7 << "";
        // While the application is inactive the whole payload is ignored: no alert, no sound, and
        // the badge stays at 7.
        QTest::newRow("inactive") << false << R"({"aps":{"alert":"新头条","badge":3,"sound":"x.caf"}})" << "" << 7 << "";
    }
    void handlePush()
    {
        QFETCH(bool, active);
        QFETCH(QString, json);
        QFETCH(QString, alert);
        QFETCH(int, badge);
        QFETCH(QString, sound);
        QTemporaryDir resources;
        if (sound == QLatin1String("resource")) {
            QFile ding(resources.filePath(QStringLiteral("ding.caf")));
            QVERIFY(ding.open(QIODevice::WriteOnly));
            // The content doesn't matter, as only the chosen path is checked.
            ding.write("RIFF");
            ding.close();
            kit::Paths::setResourceDirectoryOverride(resources.path());
        }
        const QString title = kit::AppInfo::displayName();
        auto* app = kit::Application::shared();
        // Seven appears in none of the payloads, so an untouched badge can be told from one set to
        // 3 or 0.
        app->setApplicationIconBadgeNumber(7);
        app->setActive(active);
        auto client = makeClient();
        QStringList alerts;
        // Each alert adds three entries, so comparing with a list of three also rules out a second
        // alert.
        client->setAlertHook([&](const QString& t, const QString& m, const QString& b) { alerts << t << m << b; });
        client->handlePush(QJsonDocument::fromJson(json.toUtf8()).object().toVariantMap());
        // Lifted before the checks, since a failing one would return early and leave the override
        // set for later tests. Nothing is awaited here, so handlePush() must have done its work by
        // the time it returns.
        kit::Paths::setResourceDirectoryOverride(QString());

        if (alert.isEmpty())
            QVERIFY(alerts.isEmpty());
        else
            QCOMPARE(alerts, (QStringList {title, alert, QStringLiteral("OK")}));
        QCOMPARE(app->applicationIconBadgeNumber(), badge);
        if (sound == QLatin1String("resource"))
            QCOMPARE(client->lastSoundPlayed(), resources.filePath(QStringLiteral("ding.caf")));
        else
            QCOMPARE(client->lastSoundPlayed(), sound);
        QCOMPARE(m_stub.callCount(), 0); // handling a payload sends nothing
    }

    void automaticUserAndDefaultACL()
    {
        auto client = makeClient();
        QVERIFY(client->currentUserId().isEmpty());
        client->enableAutomaticUser();
        const QString user = client->currentUserId();
        QVERIFY(!user.isEmpty());
        // Access is granted by adding an entry for the current user to the list passed in. The
        // exact comparison also shows that freshACL() contributes no entries of its own.
        client->setDefaultACLWithAccessForCurrentUser(PushClient::freshACL(), true);
        QCOMPARE(client->defaultACL(), (QJsonObject {{user, QJsonObject {{"read", true}, {"write", true}}}}));
        auto again = makeClient();
        // The second client finds the stored user and takes it over; a new id here would mean a
        // new user at each launch.
        again->enableAutomaticUser();
        QCOMPARE(again->currentUserId(), user); // one anonymous user per installation
    }
};

// Builds a QCoreApplication, which gives the event loop that networking and timers need without
// requiring a display.
QTEST_GUILESS_MAIN(TestPushClient)
#include "tst_PushClient.moc"
