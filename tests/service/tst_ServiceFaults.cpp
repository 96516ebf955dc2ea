// Injected faults, static file confinement, the admin interface and the push installations.
#include "ServiceFixture.h"
#include "service/ContentServer.h"
#include "service/networks/SocialNetworks.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using plenx::service::ContentServer;
using plenx::service::Fault;

// Drives an in-process content server over real HTTP and checks how it answers when faults are
// injected, when paths try to leave its file folders, and when admin or push requests change its
// state. Most cases share the one server and client set up before the first case, so what they
// publish, offer or register stays for later cases. Faults set by verb are cleared after every
// case, while other changes are put back by the case itself or measured against a count taken
// first. The last cases start their own servers, because they stop them or need a different data
// folder.
class tst_ServiceFaults : public fixture::SeededServiceTest {
    Q_OBJECT

private:
    // Sends the object as a JSON body through the shared client. The result holds no response when
    // the exchange itself failed, so a case tests it with QVERIFY(r) before reading a status or
    // body through the arrow.
    httplib::Result postJson(const std::string& path, const QJsonObject& body,
                             const httplib::Headers& headers = {})
    {
        return m_client->Post(path.c_str(), headers, QJsonDocument(body).toJson().toStdString(), "application/json");
    }

private slots:
    void initTestCase() { startService(); }
    void cleanupTestCase() { stopService(); }
    // Qt Test runs this after each case and each data row, also when a check has failed and
    // returned early, so a fault left set cannot reach the next case.
    void cleanup() { m_server->clearFaults(); }

    void statusFault()
    {
        Fault f;
        f.status = 500;
        // A fault is keyed by verb name. Setting it directly on the server object needs no
        // request, so it is in force before the next get().
        m_server->setFault(QStringLiteral("getDBVersion"), f);
        auto r = get(fixture::verb(QStringLiteral("getDBVersion")));
        QVERIFY(r);
        QCOMPARE(r->status, 500);
        QVERIFY(!fixture::json(r).isArray()); // an error page, not the answer
        // Other verbs are untouched.
        r = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QCOMPARE(r->status, 200);
        m_server->clearFaults();
        // The answer must come back as an array, which shows the fault was laid over the verb and
        // did not alter its data.
        r = get(fixture::verb(QStringLiteral("getDBVersion")));
        QCOMPARE(r->status, 200);
        QVERIFY(fixture::json(r).isArray());
    }

    void bodyFaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Cut off with both the object and the array still open, so a JSON parser has to reject
        // it.
        QTest::newRow("malformed") << QByteArray("{\"count\": 3, \"content\": [");
        QTest::newRow("empty") << QByteArray();
        // Valid JSON of the wrong shape: this verb normally answers an object with count and
        // content, so a reader that checks just for a parse error would accept the array.
        QTest::newRow("wrong top level") << QByteArray("[1,2,3]");
    }
    void bodyFaults()
    {
        QFETCH(QByteArray, body);
        Fault f;
        // The flag marks the body as a replacement even when it is empty, as in the "empty" row.
        // In statusWithBody a non-empty body is sent without it.
        f.replaceBody = true;
        f.body = body;
        m_server->setFault(QStringLiteral("getNewsByPublishDateRange"), f);
        // The window from 0 to 2147483647 spans all non-negative 32-bit timestamps, so no date
        // filter gets in the way of the fault.
        const auto r = get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                         QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=20")));
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        // Compared as raw bytes, since two of the three rows cannot be parsed. The status above
        // stays 200 because the fault sets none.
        QCOMPARE(QByteArray::fromStdString(r->body), body);
    }

    void statusWithBody()
    {
        Fault f;
        f.status = 404;
        f.body = "<html>gone</html>";
        m_server->setFault(QStringLiteral("setFreeEstimate"), f);
        // A count taken first keeps the check independent of estimates that other cases have
        // stored on the shared server.
        const auto before = m_server->estimateSubmissions().size();
        const auto r = m_client->Post(fixture::verb(QStringLiteral("setFreeEstimate")).c_str(), "UserTel=1",
                                      "application/x-www-form-urlencoded; charset=utf-8");
        QVERIFY(r);
        QCOMPARE(r->status, 404);
        QCOMPARE(r->body, std::string("<html>gone</html>"));
        QCOMPARE(m_server->estimateSubmissions().size(), before); // a faulted exchange stores nothing
    }

    void delayOutlastsAShortTimeout()
    {
        Fault f;
        f.delayMs = 3000;
        m_server->setFault(QStringLiteral("getIPhoneVersion"), f);
        // A client of its own, so that the short timeout does not carry over to the shared one
        // used further down.
        httplib::Client impatient("127.0.0.1", m_server->port());
        // The arguments are seconds and microseconds: 0 s plus 300 * 1000 µs is 300 ms, a tenth of
        // the 3000 ms delay, which leaves a wide margin on a slow machine.
        impatient.set_read_timeout(0, 300 * 1000);
        const auto late = impatient.Get(fixture::verb(QStringLiteral("getIPhoneVersion")).c_str());
        QVERIFY(!late);
        // Read means the connection was made and the wait for the answer ran out; a server that
        // could not be reached would give a different error.
        QCOMPARE(late.error(), httplib::Error::Read);
        // A delay alone still ends in the real answer.
        f.delayMs = 50;
        // Setting a fault for the same verb replaces the earlier one, so the 3000 ms delay no
        // longer applies.
        m_server->setFault(QStringLiteral("getIPhoneVersion"), f);
        const auto r = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QVERIFY(r);
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0"));
    }

    void droppedConnection()
    {
        Fault f;
        f.dropConnection = true;
        m_server->setFault(QStringLiteral("getNewsByIndexID"), f);
        // The drop happens on a separate client, which keeps the broken connection away from the
        // shared one.
        httplib::Client fresh("127.0.0.1", m_server->port());
        const auto r = fresh.Get(fixture::verb(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=1")).c_str());
        QVERIFY(!r);
        m_server->clearFaults();
        // The same client object is used again, so this also shows that it can connect anew once
        // the fault is gone.
        const auto again = fresh.Get(fixture::verb(QStringLiteral("getNewsByIndexID"), QStringLiteral("&IndexID=1")).c_str());
        QVERIFY(again);
        QCOMPARE(fixture::json(again).object().value(QStringLiteral("count")), QJsonValue(1));
    }

    // Any endpoint of the social networks, set over the admin interface.
    void socialNetworkDroppedConnection()
    {
        auto r = postJson("/admin/sns/renren/faults", {{"endpoint", "status.set"}, {"dropConnection", true}});
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        httplib::Client fresh("127.0.0.1", m_server->port());
        // Both calls go to one URL and differ just in the method form field, so the server has to
        // pick the fault from the request body and not from the path.
        const auto share = [&](const char* method) {
            return fresh.Post("/sns/renren/restserver.do", std::string("method=") + method + "&status=x",
                              "application/x-www-form-urlencoded");
        };
        const auto dropped = share("status.set");
        QVERIFY(!dropped);
        // Which of the two errors the client reports depends on the point at which it notices the
        // closed connection, so either is accepted.
        QVERIFY(dropped.error() == httplib::Error::Read || dropped.error() == httplib::Error::Connection);
        const auto other = share("photos.upload");
        QVERIFY(other); // only the named endpoint
        // The server's thread records the call after the client has seen the connection end.
        const auto dropRecord = [&] {
            for (const QJsonObject& o : m_server->socialNetworks().received(QStringLiteral("renren")))
                if (o.value("endpoint") == QJsonValue("status.set"))
                    return o;
            return QJsonObject();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!dropRecord().isEmpty(), 10000);
        QCOMPARE(dropRecord().value("dropped"), QJsonValue(true));
        // No status line was sent on the dropped connection, so the record holds 0 in place of an
        // HTTP status.
        QCOMPARE(dropRecord().value("status"), QJsonValue(0));
        const QJsonObject listed = fixture::json(get("/admin/sns")).object().value("networks").toObject();
        QCOMPARE(listed.value("renren").toObject().value("faults").toObject().value("status.set").toObject().value(
                     "dropConnection"),
                 QJsonValue(true));
        // This fault was set through the network's own admin path and is removed the same way, as
        // part of what the case checks. Any answer to the next share is then enough to prove it
        // gone.
        r = m_client->Delete("/admin/sns/renren/faults");
        QVERIFY(r);
        QVERIFY(share("status.set"));
        // Received calls are kept apart from the faults, so they are emptied here to leave no
        // records for later cases.
        m_server->socialNetworks().clearReceived();
    }

    void catalogueDownloadFault()
    {
        Fault f;
        f.status = 503;
        // Here the key is a name for the file downloads and not a verb, yet it goes through the
        // same setFault call.
        m_server->setFault(QStringLiteral("catalogue"), f);
        const auto r = get("/catalogue/plenx-1.1.db");
        QVERIFY(r);
        QCOMPARE(r->status, 503);
    }

    void staticFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("logo") << QStringLiteral("/static/logos/12.png") << 200;
        QTest::newRow("photo") << QStringLiteral("/static/photos/12/2.jpg") << 200;
        QTest::newRow("missing") << QStringLiteral("/static/logos/13.png") << 404;
        QTest::newRow("parent") << QStringLiteral("/static/../content.db") << 404;
        // %2e is an escaped dot, so the path turns into the "parent" row once decoded. A check
        // made before decoding would miss it.
        QTest::newRow("escaped parent") << QStringLiteral("/static/%2e%2e/content.db") << 404;
        // Decodes to logos/../../content.db: the first .. returns to static, the second leaves it
        // for the data folder where content.db lies.
        QTest::newRow("escaped slash") << QStringLiteral("/static/logos/..%2f..%2fcontent.db") << 404;
        QTest::newRow("deep parent") << QStringLiteral("/static/logos/../../secret.txt") << 404;
        // What follows /static/ is /etc/passwd, which starts with a slash. Joining it to a folder
        // as a path could yield the absolute path and drop the folder.
        QTest::newRow("absolute") << QStringLiteral("/static//etc/passwd") << 404;
        // %5C is a backslash, which separates folders on Windows, so it has to be refused there as
        // a slash would be.
        QTest::newRow("backslash") << QStringLiteral("/static/..%5Csecret.txt") << 404;
        // The name contains no .. at all, so looking at the text of the path is not enough; the
        // place it leads to has to be checked.
        QTest::newRow("symlink out") << QStringLiteral("/static/escape.txt") << 404;
        // The folder exists, as the logo row is served from it, but a folder is answered like a
        // missing file and not with a listing.
        QTest::newRow("folder") << QStringLiteral("/static/logos") << 404;
        QTest::newRow("catalogue parent") << QStringLiteral("/catalogue/..%2Fcontent.db") << 404;
    }
    void staticFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const auto r = get(path.toStdString());
        QVERIFY(r);
        QCOMPARE(r->status, status);
        // A 404 status does not prove that the body is harmless, so the refused rows also search
        // it for a marker text.
        if (status == 200)
            QVERIFY(r->has_header("Content-Length"));
        else
            QVERIFY(r->body.find("outside static") == std::string::npos);
    }

    void adminOverHttp()
    {
        auto r = postJson("/admin/headlines", QJsonObject{{QStringLiteral("topTitle"), QStringLiteral("管理员发布")},
                                                          {QStringLiteral("SchoolID"), 30}});
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const int id = fixture::json(r).object().value(QStringLiteral("topIndexID")).toInt();
        // Indexes up to 30 belong to the seeded headlines, so a new one has to lie above them.
        // Reading it back by that index shows it was stored with its SchoolID.
        QVERIFY(id > 30);
        r = get(fixture::verb(QStringLiteral("getNewsByIndexID"), u"&IndexID=" + QString::number(id)));
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("top")).toObject().value(QStringLiteral("SchoolID")),
                 QJsonValue(30));

        r = postJson("/admin/app-version", QJsonObject{{QStringLiteral("version"), QStringLiteral("1.2.0")}});
        QCOMPARE(r->status, 200);
        r = get(fixture::verb(QStringLiteral("getIPhoneVersion")));
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("version")).toString(), QStringLiteral("1.2.0"));
        // Puts back the version that delayOutlastsAShortTimeout expects from the shared server.
        m_server->offerAppVersion(QStringLiteral("1.0.0"));

        r = postJson("/admin/catalogue", QJsonObject{{QStringLiteral("version"), QStringLiteral("1.3")}});
        QCOMPARE(r->status, 200);
        r = get(fixture::verb(QStringLiteral("getDBVersion")));
        // The version was posted as the string "1.3" but is answered as the JSON number 1.3,
        // inside an array.
        QCOMPARE(fixture::json(r).array().first().toObject().value(QStringLiteral("dbVersion")), QJsonValue(1.3));
        // Over HTTP only files of catalogue/ can be offered.
        r = postJson("/admin/catalogue", QJsonObject{{QStringLiteral("version"), QStringLiteral("2")},
                                                     {QStringLiteral("file"), QStringLiteral("../secret.txt")}});
        QCOMPARE(r->status, 400);
        // Restores the offer on the shared server. The direct call names the file relative to the
        // data folder.
        m_server->offerCatalogue(QStringLiteral("1.1"), QStringLiteral("catalogue/plenx-1.1.db"));

        // The admin body carries the same settings as a Fault, with the verb beside them.
        r = postJson("/admin/faults", QJsonObject{{QStringLiteral("verb"), QStringLiteral("getPictureBySchool")},
                                                  {QStringLiteral("status"), 502}});
        QCOMPARE(r->status, 200);
        r = get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=12")));
        QCOMPARE(r->status, 502);
        // A body padded past a client's size limit, still JSON.
        r = postJson("/admin/faults", QJsonObject{{QStringLiteral("verb"), QStringLiteral("getPictureBySchool")},
                                                  {QStringLiteral("body"), QStringLiteral("[]")},
                                                  {QStringLiteral("padBytes"), 1000}});
        QCOMPARE(r->status, 200);
        r = get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=12")));
        // Two bytes of [] plus 1000 of padding make 1002. The text still parses as an array, so a
        // client that refuses it does so for its size and not for bad JSON.
        QCOMPARE(r->body.size(), size_t(1002));
        QVERIFY(fixture::json(r).isArray());
        r = postJson("/admin/faults", QJsonObject{{QStringLiteral("verb"), QStringLiteral("getPictureBySchool")},
                                                  {QStringLiteral("padBytes"), -1}});
        QCOMPARE(r->status, 400);
        // An unknown verb is refused at once, so a misspelt name shows up as a 400 and not as a
        // fault that has no effect.
        r = postJson("/admin/faults", QJsonObject{{QStringLiteral("verb"), QStringLiteral("noSuchVerb")},
                                                  {QStringLiteral("status"), 500}});
        QCOMPARE(r->status, 400);
        r = m_client->Delete("/admin/faults");
        QCOMPARE(r->status, 200);
        r = get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=12")));
        QCOMPARE(r->status, 200);

        // The name is UTF-8 encoded twice: %C3%A5 %C2%BC %C2%A0 decodes to the characters U+00E5,
        // U+00BC and U+00A0, whose values E5 BC A0 are themselves the UTF-8 bytes of 张. The server
        // has to undo both layers for the check below to hold.
        m_client->Post(fixture::verb(QStringLiteral("setFreeEstimate")).c_str(),
                       "UserFullname=%C3%A5%C2%BC%C2%A0&UserProvince=%C3%A5%C2%8C%C2%97%C3%A4%C2%BA%C2%AC&UserTel=1",
                       "application/x-www-form-urlencoded; charset=utf-8");
        r = get("/admin/estimates");
        QVERIFY(fixture::json(r).isArray());
        // The newest estimate is the last in the list, so earlier ones do not matter.
        QCOMPARE(fixture::json(r).array().last().toObject().value(QStringLiteral("UserFullname")).toString(),
                 QStringLiteral("张"));

        r = postJson("/admin/headlines", QJsonObject{}, {});
        QCOMPARE(r->status, 200); // an empty item publishes a generated headline
        // Text that is not JSON is refused, unlike the empty object above, so the server must tell
        // a failed parse from an object without fields.
        r = m_client->Post("/admin/headlines", "not json", "application/json");
        QCOMPARE(r->status, 400);
    }

    void pushInstallations()
    {
        const httplib::Headers app{{"X-Parse-Application-Id", "plenx-local-app"}};
        auto r = postJson("/parse/1/installations", QJsonObject{{QStringLiteral("deviceToken"), QStringLiteral("abc")}},
                          {{"X-Parse-Application-Id", "someone-else"}});
        QCOMPARE(r->status, 401);
        r = postJson("/parse/1/installations", QJsonObject{{QStringLiteral("deviceToken"), QStringLiteral("abc")}});
        QCOMPARE(r->status, 401);
        // Neither the wrong application ID nor the missing one may leave a record behind. The
        // counts further down also rely on this empty start.
        QVERIFY(m_server->installations().isEmpty());

        const QJsonObject created{{QStringLiteral("deviceType"), QStringLiteral("ios")},
                                  {QStringLiteral("deviceToken"), QStringLiteral("0123abcd")},
                                  {QStringLiteral("channels"), QJsonArray{QString()}},
                                  {QStringLiteral("badge"), 3}};
        r = postJson("/parse/1/installations", created, app);
        QVERIFY(r);
        QCOMPARE(r->status, 201);
        const QString id = fixture::json(r).object().value(QStringLiteral("objectId")).toString();
        QVERIFY(!id.isEmpty());
        QVERIFY(fixture::json(r).object().contains(QStringLiteral("createdAt")));

        const std::string path = QString(u"/parse/1/installations/" + id).toStdString();
        r = m_client->Get(path.c_str(), app);
        QCOMPARE(r->status, 200);
        QJsonObject got = fixture::json(r).object();
        QCOMPARE(got.value(QStringLiteral("deviceToken")).toString(), QStringLiteral("0123abcd"));
        QCOMPARE(got.value(QStringLiteral("channels")), QJsonValue(QJsonArray{QString()}));
        QCOMPARE(got.value(QStringLiteral("badge")), QJsonValue(3));

        // Empties the channels first, so that what AddUnique does next starts from a known list.
        r = m_client->Put(path.c_str(), app, QByteArray("{\"badge\":0,\"channels\":[]}").toStdString(), "application/json");
        QCOMPARE(r->status, 200);
        QVERIFY(fixture::json(r).object().contains(QStringLiteral("updatedAt")));
        // Adding "" twice to the empty list must leave a single "", since the second equals the
        // one just added. The badge is not named here and has to keep the 0 from the update
        // before.
        r = m_client->Put(path.c_str(), app,
                          QByteArray(R"({"channels":{"__op":"AddUnique","objects":["",""]}})").toStdString(),
                          "application/json");
        QCOMPARE(r->status, 200);
        got = fixture::json(m_client->Get(path.c_str(), app)).object();
        QCOMPARE(got.value(QStringLiteral("badge")), QJsonValue(0));
        QCOMPARE(got.value(QStringLiteral("channels")), QJsonValue(QJsonArray{QString()}));

        // A badge has to be a number, so a string is refused with 400.
        r = m_client->Put(path.c_str(), app, std::string(R"({"badge":"many"})"), "application/json");
        QCOMPARE(r->status, 400);
        r = m_client->Put("/parse/1/installations/nosuchid", app, std::string("{}"), "application/json");
        QCOMPARE(r->status, 404);
        r = m_client->Get("/parse/1/installations/nosuchid", app);
        QCOMPARE(r->status, 404);

        // The same device token registers once.
        r = postJson("/parse/1/installations", created, app);
        // 200 in place of 201 tells the client that an existing record was found. The same
        // objectId and a count of 1 confirm that no second one was made.
        QCOMPARE(r->status, 200);
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("objectId")).toString(), id);
        QCOMPARE(m_server->installations().size(), 1);

        // So does the same installation ID without a token; a new one is a second installation.
        r = postJson("/parse/1/installations", QJsonObject{{QStringLiteral("installationId"), QStringLiteral("i-1")}}, app);
        QCOMPARE(r->status, 201);
        const QString second = fixture::json(r).object().value(QStringLiteral("objectId")).toString();
        QVERIFY(second != id);
        r = postJson("/parse/1/installations",
                     QJsonObject{{QStringLiteral("installationId"), QStringLiteral("i-1")}, {QStringLiteral("badge"), 2}}, app);
        QCOMPARE(r->status, 200);
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("objectId")).toString(), second);
        QCOMPARE(m_server->installations().size(), 2);
        // The repeated registration also updates the record it finds: the badge of 2 was absent
        // when i-1 was first registered.
        QCOMPARE(m_server->installations().last().value(QStringLiteral("badge")), QJsonValue(2));
    }

    void restartsOnAFreshPort()
    {
        // Uses the same data folder as the shared server, which keeps running, so the two must be
        // able to work from it side by side.
        ContentServer other(m_data.path());
        const int first = other.start();
        QVERIFY(first > 0);
        // Both servers are listening at this moment, so their ports have to differ.
        QVERIFY(first != m_server->port());
        other.stop();
        QCOMPARE(other.port(), -1);
        // The new port is not compared with the first, which was released by stop() and may be
        // handed out again.
        QVERIFY(other.start() > 0);
        // The port is asked for again after the restart, because the value in first belongs to the
        // stopped run.
        httplib::Client c("127.0.0.1", other.port());
        QVERIFY(c.Get(fixture::verb(QStringLiteral("getIPhoneVersion")).c_str()));
    }

    void stopInterruptsADelay()
    {
        ContentServer other(m_data.path());
        QVERIFY(other.start() > 0);
        Fault f;
        f.delayMs = 60000;
        other.setFault(QStringLiteral("getDBVersion"), f);
        // The port is copied into the thread when the lambda is created. Reading it inside the
        // thread could come after stop(), when it is -1.
        std::thread caller([port = other.port()] {
            httplib::Client c("127.0.0.1", port);
            c.Get(fixture::verb(QStringLiteral("getDBVersion")).c_str());
        });
        // Gives the request time to reach the server and enter its delay; stopping sooner could
        // miss the situation under test.
        QTest::qWait(100);
        other.stop(); // would hang for a minute if the delay were not interrupted
        // A std::thread destroyed while still joinable ends the program, so it is joined once
        // stop() has released the waiting client.
        caller.join();
    }

    void relativeDatesEndADayBeforeStart()
    {
        QTemporaryDir dir;
        QVERIFY(fixture::seed(dir.path(), true));
        ContentServer shifted(dir.path());
        // The server takes its start time somewhere between this reading and the one after
        // start(), so the two bound it without access to its clock.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(shifted.start() > 0);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        httplib::Client c("127.0.0.1", shifted.port());
        auto r = c.Get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                     QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=30")).c_str());
        const QJsonArray content = fixture::json(r).object().value(QStringLiteral("content")).toArray();
        QCOMPARE(content.size(), 30);
        const qint64 newest = qint64(content.first().toObject().value(QStringLiteral("topPublishDate")).toDouble());
        // One day is 86400 s. With before at 1000000 and after at 1000002, the newest date has to
        // lie from 913600 to 913602.
        QVERIFY(newest >= before - 86400 && newest <= after - 86400);
        // Headlines come newest first, so index 9 is nine steps older: 9000 s in all, or 1000 s a
        // step on average.
        const qint64 tenth = qint64(content.at(9).toObject().value(QStringLiteral("topPublishDate")).toDouble());
        QCOMPARE(newest - tenth, qint64(9000)); // spacing kept

        // Windows and counts work on the shifted dates.
        r = c.Get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                u"&fromPublishDate=" + QString::number(tenth) + u"&toPublishDate=2147483647&maxCount=30")
                      .c_str());
        // The window starts exactly at the tenth date and counts 10, so its lower bound is
        // inclusive.
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(10));
        // One second past the newest seeded date leaves all the seeded headlines out, so the count
        // begins at 0.
        r = c.Get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                                u"&schoolID=12&fromPublishDate=" + QString::number(newest + 1) + u"&toPublishDate=2147483647")
                      .c_str());
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(0));
        // No date is given, so the server sets one. It falls after newest, and the same window
        // then counts 1.
        shifted.publishHeadline(QJsonObject{{QStringLiteral("SchoolID"), 12}});
        r = c.Get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                                u"&schoolID=12&fromPublishDate=" + QString::number(newest + 1) + u"&toPublishDate=2147483647")
                      .c_str());
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(1));
    }

    void missingDataFolderAnswersEmpty()
    {
        QTemporaryDir dir;
        // The path lies in the temporary folder but is not created, so the server starts without
        // any data folder.
        ContentServer empty(dir.filePath(QStringLiteral("nothing-here")));
        QVERIFY(empty.start() > 0);
        httplib::Client c("127.0.0.1", empty.port());
        auto r = c.Get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                     QStringLiteral("&fromPublishDate=0&toPublishDate=2147483647&maxCount=20")).c_str());
        // The whole object is compared, so an empty result still has to carry both a zero count
        // and an empty content list, with no extra fields.
        QCOMPARE(fixture::json(r).object(), (QJsonObject{{QStringLiteral("count"), 0}, {QStringLiteral("content"), QJsonArray()}}));
        r = c.Get(fixture::verb(QStringLiteral("getDBVersion")).c_str());
        QCOMPARE(fixture::json(r).array(), QJsonArray());
    }

    void unreadableDatabaseAnswersEmpty()
    {
        QTemporaryDir dir;
        // The file exists under the right name but holds plain text, so the failure comes when it
        // is read as a database and not when it is looked for.
        fixture::writeFile(dir.filePath(QStringLiteral("content.db")), "this is not a database");
        ContentServer broken(dir.path());
        QVERIFY(broken.start() > 0);
        httplib::Client c("127.0.0.1", broken.port());
        auto r = c.Get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                                     QStringLiteral("&schoolID=12&fromPublishDate=0&toPublishDate=2147483647")).c_str());
        QVERIFY(r);
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(0));
        // Still usable: publishing and estimates work on the empty working copy.
        QCOMPARE(broken.publishHeadline(QJsonObject{{QStringLiteral("SchoolID"), 12}}), 1);
        r = c.Get(fixture::verb(QStringLiteral("getNewsCountByPublishDateRangeForSchools"),
                                QStringLiteral("&schoolID=12&fromPublishDate=0&toPublishDate=2147483647")).c_str());
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")), QJsonValue(1));
    }
};

// Runs the cases under a QCoreApplication, which gives them an event loop without needing a
// display. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_ServiceFaults)
#include "tst_ServiceFaults.moc"
