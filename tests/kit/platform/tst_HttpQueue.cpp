/*
 * Runs the shared HttpQueue and its requests against an HTTP server on the loopback address in the
 * same process. initTestCase() registers the server's paths; a test then starts a request for one
 * of them and reads the outcome from a Recorder, which copies what the delegate callbacks deliver.
 * Handlers run on server threads while answers are due on the main thread, so the tests wait by
 * running the event loop. The /hold path blocks until a test releases its number, which fixes how
 * many exchanges are open at a time. Queue, server and endless streams outlive the single test, so
 * cleanup() drains them in between.
 */
#include "LoopbackServer.h"

#include "kit/core/BuildSettings.h"
#include "kit/platform/HttpRequest.h"
#include "kit/platform/Inflater.h"
#include "kit/core/ResidentMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>


using kit::HttpQueue;
using kit::HttpRequest;

namespace {

// Records every callback; the fields a test looks at after the exchange.
class Recorder : public QObject, public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    // Copies everything while r is alive, because the queue deletes a request once it is done with
    // it.
    void requestFinished(HttpRequest* r) override
    {
        ++finished;
        status = r->responseStatusCode();
        data = r->responseData();
        text = r->responseString();
        responseUrl = r->responseUrl();
        tags.append(r->tag());
        // One callback on another thread turns this false for good, as the old value is part of
        // the new one.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        contentType = r->responseHeader("content-type");
    }
    // Status and data are not touched here, so after a failure they still hold their initial
    // values.
    void requestFailed(HttpRequest* r) override
    {
        ++failed;
        timedOut = r->timedOut();
        tooLarge = r->tooLarge();
        error = r->errorString();
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void requestProgress(HttpRequest*, double fraction) override { progress.append(fraction); }

    // Starts r with this as its delegate; true once its one answer (either kind) has come.
    bool run(HttpRequest* r, int ms = 5000)
    {
        // The counters are not reset, so a Recorder serves one run(): a second would find the sum
        // already at 1 and return true before its own answer came.
        r->setDelegate(this);
        r->start();
        return QTest::qWaitFor([this] { return finished + failed == 1; }, ms);
    }

    // Counters rather than flags, so that a request answered twice shows up as 2.
    int finished = 0;
    int failed = 0;
    int status = 0;
    QByteArray data;
    QString text;
    QUrl responseUrl;
    QList<int> tags;
    bool timedOut = false;
    bool tooLarge = false;
    // Starts out true and therefore proves something only together with a check that a callback
    // came.
    bool onMainThread = true;
    QString error;
    QByteArray contentType;
    QList<double> progress;
};

// Counts calls in a static so a call on a deleted instance would still be seen.
class Doomed : public QObject, public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    static inline int calls = 0;
    void requestFinished(HttpRequest*) override { ++calls; }
    void requestFailed(HttpRequest*) override { ++calls; }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper only; the calling test is marked as failed but runs on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestHttpQueue : public QObject {
    Q_OBJECT

    testing::LoopbackServer m_server;
    // This and m_bomb are filled before the server starts and only read afterwards, which is why
    // handlers on other threads use them without a lock.
    QByteArray m_bigFile;
    QByteArray m_bomb;
    // An endless body runs on in the server after the client gave up, until Qt's network thread
    // gets round to closing the socket; meanwhile its data floods the next test. Each test stops
    // the streams it started before the next begins.
    std::shared_ptr<testing::EndlessStream> m_endless = std::make_shared<testing::EndlessStream>();

private slots:
    void initTestCase()
    {
        auto& s = m_server.server;
        // Each number belongs to one test: 0 to 9, 100, 200 and 201, 300 to 305. A release in one
        // test therefore cannot open the gate for a request of another.
        s.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            m_server.hold(std::stoi(req.get_param_value("i")));
            res.set_content("held " + req.get_param_value("i"), "text/plain");
        });
        // The bytes e9 and e8 are é and è in Latin-1 but do not form valid UTF-8 here, so the
        // right text appears only if a missing charset is read as Latin-1.
        s.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xe9 cr\xe8me", "text/plain");
        });
        s.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xe5\xbc\xa0\xe4\xb8\x89 caf\xc3\xa9", "application/json; charset=utf-8");
        });
        // The quotes are not part of the charset's name; a client that kept them would not
        // recognise UTF-8.
        s.Get("/quotedcharset", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xe5\xbc\xa0", "text/plain; charset=\"UTF-8\"");
        });
        s.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            // Sent compressed whatever the request asked for (a type the server library leaves alone).
            const QByteArray z = kit::Inflater::gzip(QByteArray("\xe5\xa4\xb4\xe6\x9d\xa1 headline ").repeated(200));
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string(z.constData(), size_t(z.size())), "application/json; charset=utf-8");
        });
        s.Get("/gzip-twice", [](const httplib::Request&, httplib::Response& res) {
            // text/plain: the server library compresses once more ("gzip, gzip").
            const QByteArray z = kit::Inflater::gzip("twice \xe5\xbc\xa0");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string(z.constData(), size_t(z.size())), "text/plain; charset=utf-8");
        });
        // With no charset given, the byte ef has to come out as ï, so the Latin-1 rule must hold
        // for an inflated body too.
        s.Get("/gzip-latin1", [](const httplib::Request&, httplib::Response& res) {
            const QByteArray z = kit::Inflater::gzip("na\xefve");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string(z.constData(), size_t(z.size())), "application/octet-stream");
        });
        // In zlib's convention 15 window bits ask for a zlib header and -15 for a bare deflate
        // stream. Both go out under the same Content-Encoding, so the client has to tell them
        // apart by their bytes.
        for (int bits : {15, -15}) {
            s.Get(bits > 0 ? "/deflate-zlib" : "/deflate-raw", [bits](const httplib::Request&, httplib::Response& res) {
                const QByteArray z = kit::Inflater::compress(QByteArray("deflated \xe5\xbc\xa0 ").repeated(50), bits);
                res.set_header("Content-Encoding", "deflate");
                res.set_content(std::string(z.constData(), size_t(z.size())), "application/x-test; charset=utf-8");
            });
        }
        s.Get("/gzip-corrupt", [](const httplib::Request&, httplib::Response& res) {
            QByteArray z = kit::Inflater::gzip(QByteArray("abcdefgh").repeated(100));
            // Spares the gzip header, 10 bytes without optional fields, and the 8-byte trailer
            // with checksum and length. The body is thus still recognised as gzip and goes wrong
            // only in its compressed data.
            for (qsizetype i = 12; i < z.size() - 8; ++i)
                z[i] = char(z[i] ^ 0x5a);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string(z.constData(), size_t(z.size())), "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/status", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("code"));
            res.set_content(R"({"error_code":21327})", "application/json");
        });
        s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        s.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
            // Counts down: n=3 leads to n=2, n=1 and n=0, and only n=0 answers with a body. The
            // last address is therefore /redirect?n=0 whatever the start was.
            const int hops = std::stoi(req.get_param_value("n"));
            if (hops > 0)
                res.set_redirect("/redirect?n=" + std::to_string(hops - 1));
            else
                res.set_content("arrived", "text/plain");
            Q_UNUSED(this);
        });
        s.Get("/redirect-absolute", [this](const httplib::Request&, httplib::Response& res) {
            // The port is asked for when a request comes, since the server has not been started
            // yet when this path is registered.
            res.set_redirect("http://127.0.0.1:" + std::to_string(m_server.port()) + "/utf8");
        });
        s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Points at itself, so the exchange ends only when the client stops following.
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Joins content type, body and extra header with bars, so that one comparison covers all
        // that was sent.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" + req.get_header_value("X-Extra"),
                            "text/plain; charset=utf-8");
        });

        m_bigFile = QByteArray("0123456789abcdef").repeated(64 * 1024); // 1 MiB
        s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(m_bigFile.constData(), size_t(m_bigFile.size())), "application/octet-stream");
        });
        s.Get("/file-dropped", [this](const httplib::Request&, httplib::Response& res) {
            const size_t total = size_t(m_bigFile.size());
            // The full 1 MiB is announced, but only the blocks at offsets 0 to 458752 are written,
            // eight of 64 KiB. At 524288 the provider gives up, and the client holds half of the
            // promised length.
            res.set_content_provider(total, "application/octet-stream",
                                     [this, total](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= total / 2)
                                             return false; // close the connection midway
                                         sink.write(m_bigFile.constData() + offset, 64 * 1024);
                                         return true;
                                     });
        });
        // Hostile peers: a body without end, a byte now and then, a small gzip body that inflates
        // to 16 MiB.
        s.Get("/endless", [endless = m_endless](const httplib::Request&, httplib::Response& res) {
            ++endless->streams;
            // Counted down when the server lets go of the provider, whichever way the stream ends.
            std::shared_ptr<void> counted(nullptr, [endless](void*) { --endless->streams; });
            // The handler returns at once and this lambda goes on sending, so it has to own what
            // it uses. It captures counted only to keep it alive: the pointer is null, but a
            // shared_ptr made with a deleter runs it even then.
            res.set_chunked_content_provider("application/octet-stream", [endless, counted](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'e');
                if (endless->stop || !sink.write(block.data(), block.size()))
                    return false;
                // Added only after a write succeeded, so the sum leaves out a block that the
                // connection refused.
                endless->sent += qint64(block.size());
                return true;
            });
        });
        s.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // Forty bytes at 25 ms each make the body last at least a second, while no planned
                // gap comes near the 5 s time-out that deadline() sets.
                if (offset >= 40) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                return sink.write("d", 1);
            });
        });
        // The 16 MiB are twice the default limit of 8 MiB, so this body is too large even for a
        // request that sets no limit.
        m_bomb = kit::Inflater::gzip(QByteArray(16 << 20, ' '));
        s.Get("/bomb", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string(m_bomb.constData(), size_t(m_bomb.size())), "application/octet-stream");
        });
        // Started last, when every path and the bodies behind them exist. If it fails, QtTest runs
        // none of the test functions.
        QVERIFY(m_server.start());
    }

    void cleanupTestCase() { m_server.stop(); }

    void cleanup()
    {
        // No test leaves work on the shared queue for the next.
        QTRY_COMPARE(HttpQueue::shared()->runningCount() + HttpQueue::shared()->queuedCount(), 0);
        // The flag has to stay up until the count is 0: a stream that had not yet looked at it
        // would otherwise run on into the next test.
        m_endless->stop = true;
        QTRY_COMPARE_WITH_TIMEOUT(m_endless->streams.load(), 0, 20000);
        m_endless->stop = false;
    }

    void atMostFourInFlightStartedInOrder()
    {
        auto* queue = HttpQueue::shared();
        // Connected before the first start(), or the earliest starts would be missing from the
        // list.
        QSignalSpy started(queue, &HttpQueue::requestStarted);
        Recorder rec;
        for (int i = 0; i < 10; ++i) {
            auto* r = new HttpRequest(m_server.url(QStringLiteral("/hold?i=%1").arg(i)));
            r->setTag(i);
            r->setDelegate(&rec);
            r->start();
        }
        QTRY_COMPARE(m_server.arrivalCount(), 4);
        QTest::qWait(300); // room for a fifth, if the queue wrongly allowed one
        QCOMPARE(m_server.arrivalCount(), 4);
        QCOMPARE(queue->runningCount(), 4);
        QCOMPARE(queue->queuedCount(), 6);
        auto first = m_server.arrivals();
        // The four travel on separate connections and may arrive in any order, so only the set can
        // be compared.
        std::sort(first.begin(), first.end());
        QCOMPARE(first, (std::vector<int> {0, 1, 2, 3}));

        // Each answer frees one slot, which goes to the oldest waiting request.
        for (int next = 4; next < 10; ++next) {
            // For next = 4 this lets go of 0 and waits for 4; for next = 9 it lets go of 5 and
            // waits for 9. Waiting for each arrival before the next release keeps the order
            // definite, and 6 to 9 are left for the loop below.
            m_server.release(next - 4);
            QTRY_COMPARE(m_server.arrivalCount(), next + 1);
            QCOMPARE(m_server.arrivals().back(), next);
        }
        for (int i = 6; i < 10; ++i)
            m_server.release(i);
        QTRY_COMPARE(rec.finished, 10);
        QCOMPARE(rec.failed, 0);
        // The server's own peak also catches a fifth request that was there only between two
        // checks.
        QVERIFY(m_server.maxInFlight() <= 4);
        QVERIFY(rec.onMainThread);
        // The signals give the queue's order of starting, including that of the first four, which
        // the sorted arrivals could not show.
        QCOMPARE(started.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(started.at(i).at(0).toUrl(), m_server.url(QStringLiteral("/hold?i=%1").arg(i)));
    }

    void heldRequestFailsAtItsTimeout()
    {
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(QStringLiteral("/hold?i=100")));
        QCOMPARE(r->timeoutSeconds(), 30.0);
        r->setTimeoutSeconds(0.3);
        r->setDelegate(&rec);
        QElapsedTimer clock;
        clock.start();
        r->start();
        QTRY_COMPARE_WITH_TIMEOUT(rec.failed, 1, 5000);
        QVERIFY(rec.timedOut);
        QCOMPARE(rec.finished, 0);
        // The bound lies below the 300 ms asked for because a timer may fire slightly early.
        QVERIFY(clock.elapsed() >= 250);
        // The client has given up, but the server thread still waits at the gate and has to be let
        // go.
        m_server.release(100);
    }

    void answerToDeletedDelegateIsDropped_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<double>("timeout");
        QTest::newRow("answer") << 200 << 30.0;
        QTest::newRow("failure") << 201 << 0.3;
    }
    void answerToDeletedDelegateIsDropped()
    {
        QFETCH(int, tag);
        QFETCH(double, timeout);
        // The counter is static and would otherwise keep its value from the row before.
        Doomed::calls = 0;
        auto* doomed = new Doomed;
        // The QPointer turns null when the request is destroyed, which is how the test learns that
        // the queue has finished with it.
        QPointer<HttpRequest> r = new HttpRequest(m_server.url(QStringLiteral("/hold?i=%1").arg(tag)));
        r->setTimeoutSeconds(timeout);
        r->setDelegate(doomed);
        QSignalSpy finished(r.data(), &HttpRequest::didFinish);
        QSignalSpy failed(r.data(), &HttpRequest::didFail);
        // The server counts arrivals over all tests, so only the difference says anything.
        const int before = m_server.arrivalCount();
        r->start();
        // Gone before the event loop runs: neither the answer nor a time-out (0.3 s, which a
        // loaded machine can pass before the request even arrives) can come first.
        delete doomed;
        QTRY_COMPARE(m_server.arrivalCount(), before + 1);
        m_server.release(tag);
        QTRY_VERIFY(r.isNull()); // the queue is done with it
        // The request still ends exactly once, even with its delegate gone. Either signal will do,
        // because in the 0.3 s row the released answer and the time-out race each other.
        QCOMPARE(finished.size() + failed.size(), 1);
        QCOMPARE(Doomed::calls, 0);
    }

    void bodyDecoding_data()
    {
        // The expected column holds decoded text, so a row passes only if both the inflating and
        // the choice of charset were right.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latin-1 without charset") << "/latin1" << QStringLiteral("café crème");
        QTest::newRow("utf-8 with charset") << "/utf8" << QStringLiteral("张三 café");
        QTest::newRow("quoted charset") << "/quotedcharset" << QStringLiteral("张");
        QTest::newRow("gzip utf-8") << "/gzip" << QStringLiteral("头条 headline ").repeated(200);
        QTest::newRow("gzip, no charset") << "/gzip-latin1" << QStringLiteral("naïve");
        QTest::newRow("deflate") << "/deflate-zlib" << QStringLiteral("deflated 张 ").repeated(50);
        QTest::newRow("raw deflate") << "/deflate-raw" << QStringLiteral("deflated 张 ").repeated(50);
        QTest::newRow("gzip applied twice") << "/gzip-twice" << QStringLiteral("twice 张");
    }
    void bodyDecoding()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Recorder rec;
        QVERIFY(rec.run(new HttpRequest(m_server.url(path))));
        QCOMPARE(rec.failed, 0);
        QCOMPARE(rec.status, 200);
        QCOMPARE(rec.text, expected);
    }

    void corruptGzipFails()
    {
        Recorder rec;
        QVERIFY(rec.run(new HttpRequest(m_server.url(QStringLiteral("/gzip-corrupt")))));
        // The server says 200 here, yet a body that cannot be inflated has to count as a failure
        // instead of reaching the delegate damaged.
        QCOMPARE(rec.failed, 1);
    }

    void httpErrorStatusIsAnAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << "/missing" << 404 << QByteArray("<html>not here</html>");
        QTest::newRow("500") << "/error" << 500 << QByteArray("oops");
        // Qt files each under another error; every one is the server's answer all the same.
        for (int code : {400, 401, 403, 409, 410, 503})
            QTest::addRow("%d", code) << QStringLiteral("/status?code=%1").arg(code) << code
                                      << QByteArray(R"({"error_code":21327})");
    }
    void httpErrorStatusIsAnAnswer()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Recorder rec;
        QVERIFY(rec.run(new HttpRequest(m_server.url(path))));
        // A 4xx or 5xx has to come through requestFinished() with its body intact, since a caller
        // may need what is in it, such as the error_code in the JSON rows.
        QCOMPARE(rec.finished, 1);
        QCOMPARE(rec.status, status);
        QCOMPARE(rec.data, body);
    }

    void transportFailures_data()
    {
        QTest::addColumn<QUrl>("url");
        // A port nobody listens on: bind one and let it go.
        int freePort = 0;
        {
            QTcpServer probe;
            // Called without a port number, listen() lets the system choose a free one.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            freePort = probe.serverPort();
        }
        QTest::newRow("refused") << QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(freePort));
        QTest::newRow("not http") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
        QTest::newRow("no host") << QUrl(QStringLiteral("http:///nothing"));
        QTest::newRow("redirect to a file") << m_server.url(QStringLiteral("/redirect-file"));
        QTest::newRow("endless redirects") << m_server.url(QStringLiteral("/loop"));
    }
    void transportFailures()
    {
        QFETCH(QUrl, url);
        Recorder rec;
        // Requests that are refused for their address, like the ftp one, owe the delegate an
        // answer too; without it run() would wait its 5 s and return false.
        QVERIFY(rec.run(new HttpRequest(url)));
        QCOMPARE(rec.failed, 1);
        QVERIFY(!rec.error.isEmpty());
        QVERIFY(rec.onMainThread);
    }

    void redirectsFollowed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("one hop") << "/redirect?n=1" << "/redirect?n=0" << QByteArray("arrived");
        QTest::newRow("three hops") << "/redirect?n=3" << "/redirect?n=0" << QByteArray("arrived");
        QTest::newRow("absolute") << "/redirect-absolute" << "/utf8" << QByteArray("\xe5\xbc\xa0\xe4\xb8\x89 caf\xc3\xa9");
    }
    void redirectsFollowed()
    {
        QFETCH(QString, path);
        QFETCH(QString, finalPath);
        QFETCH(QByteArray, body);
        Recorder rec;
        QVERIFY(rec.run(new HttpRequest(m_server.url(path))));
        QCOMPARE(rec.finished, 1);
        QCOMPARE(rec.status, 200);
        QCOMPARE(rec.data, body);
        // The address reported is the one that gave the answer, not the one asked for: a start at
        // /redirect?n=3 has to report /redirect?n=0.
        QCOMPARE(rec.responseUrl, m_server.url(finalPath));
    }

    void redirectPolicy_data()
    {
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("to");
        QTest::addColumn<bool>("allowed");
        // The rule is a static function of two addresses, so the https rows need no server that
        // speaks TLS.
        auto u = [](const char* s) { return QUrl(QString::fromLatin1(s)); };
        QTest::newRow("http to http") << u("http://a.example/x") << u("http://b.example/y") << true;
        QTest::newRow("http to https") << u("http://a.example/x") << u("https://a.example/x") << true;
        QTest::newRow("https to https") << u("https://a.example/x") << u("https://b.example/") << true;
        // Going from https down to http is refused even for the same host and path, since the rest
        // of the exchange would travel unencrypted.
        QTest::newRow("https to http") << u("https://a.example/x") << u("http://a.example/x") << false;
        // QUrl keeps schemes in lower case, so this row has to end like the one above.
        QTest::newRow("HTTPS to http") << u("HTTPS://a.example/x") << u("http://a.example/x") << false;
        QTest::newRow("to file") << u("http://a.example/x") << u("file:///etc/passwd") << false;
        QTest::newRow("to ftp") << u("http://a.example/x") << u("ftp://a.example/x") << false;
    }
    void redirectPolicy()
    {
        QFETCH(QUrl, from);
        QFETCH(QUrl, to);
        QFETCH(bool, allowed);
        QCOMPARE(HttpRequest::isRedirectAllowed(from, to), allowed);
    }

    void urlEncodedPost()
    {
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(QStringLiteral("/echo")));
        // The body is already encoded and has to go out as it is; a second round would turn %C3
        // into %25C3.
        r->setPostBody("UserFullname=%C3%A5&gra_Time=2013", "application/x-www-form-urlencoded; charset=utf-8");
        r->setHeader("X-Extra", "1");
        // Nothing here sets the method, so giving the request a body must have switched it to
        // Post.
        QCOMPARE(r->method(), HttpRequest::Method::Post);
        QVERIFY(rec.run(r));
        QCOMPARE(rec.text, QStringLiteral("application/x-www-form-urlencoded; charset=utf-8|UserFullname=%C3%A5&gra_Time=2013|1"));
    }

    void startedOnWorkerThreadAnswersOnMainThread()
    {
        Recorder rec;
        // The worker runs no event loop and has ended before the answer is awaited, so the
        // exchange cannot depend on the thread that started it.
        QThread* worker = QThread::create([this, &rec] {
            auto* r = new HttpRequest(m_server.url(QStringLiteral("/utf8")));
            r->setDelegate(&rec);
            r->start();
        });
        worker->start();
        worker->wait(); // the worker points at rec: it ends before this frame does, whatever happens
        delete worker;
        QTRY_COMPARE(rec.finished, 1);
        QVERIFY(rec.onMainThread);
    }

    void cancelledRequestsCallNothing()
    {
        Recorder rec;
        QList<HttpRequest*> requests;
        for (int i = 300; i < 306; ++i) {
            auto* r = new HttpRequest(m_server.url(QStringLiteral("/hold?i=%1").arg(i)));
            r->setDelegate(&rec);
            r->start();
            requests.append(r);
        }
        QTRY_COMPARE(HttpQueue::shared()->runningCount(), 4);
        // 300 to 303 hold the four slots, 304 and 305 wait. Cancelling 300 gives its slot to 304
        // and cancelling 305 empties the queue, so 301 to 304 remain and four answers are due.
        requests[0]->cancel(); // running
        requests[5]->cancel(); // still queued
        QTRY_COMPARE(HttpQueue::shared()->queuedCount(), 0);
        // 300 is released as well: the client dropped it, but its server thread may still be
        // waiting at the gate.
        for (int i = 300; i < 306; ++i)
            m_server.release(i);
        QTRY_COMPARE(rec.finished, 4);
        // Once the queue holds nothing, no answer is left to come.
        QTRY_COMPARE(HttpQueue::shared()->runningCount() + HttpQueue::shared()->queuedCount(), 0);
        QCOMPARE(rec.finished, 4);
        QCOMPARE(rec.failed, 0);
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("acceptance"); // 0 default (2xx), 1 accept all, 2 reject all
        QTest::addColumn<bool>("replaced");
        QTest::newRow("good download") << "/file" << 0 << true;
        // The check would accept anything here, so the old file survives only if a broken transfer
        // is refused regardless of the check.
        QTest::newRow("dropped midway") << "/file-dropped" << 1 << false;
        QTest::newRow("404 rejected by default") << "/missing" << 0 << false;
        QTest::newRow("rejected by the caller") << "/file" << 2 << false;
        QTest::newRow("gzip body stored decoded") << "/gzip" << 0 << true;
    }
    void downloads()
    {
        QFETCH(QString, path);
        QFETCH(int, acceptance);
        QFETCH(bool, replaced);
        // The release of the hold gate by an earlier test must not leak into this one.
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("db/plenx.db"));
        QDir().mkpath(dir.filePath(QStringLiteral("db")));
        // The length is given because the text contains a zero byte: 14 characters, then 00 01 02.
        // Without it the array would end after the 14.
        const QByteArray old = QByteArray("old catalogue \0\x01\x02", 17).repeated(1000);
        writeFile(dest, old);

        Recorder rec;
        auto* r = new HttpRequest(m_server.url(path));
        // The check runs on a worker, perhaps after a failed test has returned: what it writes
        // lives with it, not on this stack.
        struct Seen {
            QMutex mutex;
            QString temp;
            int status = -1;
        };
        const auto seen = std::make_shared<Seen>();
        std::function<bool(const QString&, int)> accept;
        // For 0 the function stays empty, which leaves the request to its own rule of accepting
        // 2xx.
        if (acceptance != 0) {
            accept = [seen, verdict = acceptance == 1](const QString& t, int s) {
                QMutexLocker lock(&seen->mutex);
                seen->temp = t;
                seen->status = s;
                return verdict;
            };
        }
        r->setDownloadDestination(dest, accept);
        QVERIFY(rec.run(r, 10000));

        if (replaced) {
            QCOMPARE(rec.finished, 1);
            // Progress may not step back and has to end at exactly 1.0. That goes for the gzip row
            // too, where the bytes sent and the bytes stored differ in number.
            QVERIFY(!rec.progress.isEmpty());
            QCOMPARE(rec.progress.last(), 1.0);
            for (qsizetype i = 1; i < rec.progress.size(); ++i)
                QVERIFY(rec.progress[i] >= rec.progress[i - 1]);
            // The body went to the file, so none of it is handed over in memory as well.
            QVERIFY(rec.data.isEmpty());
            const QByteArray now = fileBytes(dest);
            if (path == QLatin1String("/file"))
                QCOMPARE(now, m_bigFile);
            else
                QCOMPARE(QString::fromUtf8(now), QStringLiteral("头条 headline ").repeated(200));
        } else {
            QCOMPARE(rec.failed, 1);
            QVERIFY(fileBytes(dest) == old); // byte for byte
        }
        // The check is shown a temporary file in the destination's own folder, thus normally on
        // the same file system, where a rename can put it in place.
        if (acceptance == 2) {
            QMutexLocker lock(&seen->mutex);
            QCOMPARE(seen->status, 200);
            QVERIFY(seen->temp.startsWith(dir.filePath(QStringLiteral("db/"))));
        }
        // Nothing but the destination is left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("db"))).entryList(QDir::Files), QStringList {QStringLiteral("plenx.db")});
    }

    // A body over its limit, after decoding, is a failed exchange however it is sent; in memory
    // or to a file, and with the default limit too.
    void bodyLimits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("limit"); // -1: the default
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("ok");
        // The file has 1 MiB: a limit of 2 << 20, or 2 MiB, lets it through, while 512 << 10 is
        // half its size and does not.
        QTest::newRow("under its limit") << "/file" << qint64(2 << 20) << false << true;
        QTest::newRow("under its limit, to a file") << "/file" << qint64(2 << 20) << true << true;
        // 0 switches the limit off. That differs from -1, for which the test sets nothing and the
        // default stays.
        QTest::newRow("no limit") << "/file" << qint64(0) << false << true;
        QTest::newRow("over its limit") << "/file" << qint64(512 << 10) << false << false;
        QTest::newRow("over its limit, to a file") << "/file" << qint64(512 << 10) << true << false;
        QTest::newRow("endless body") << "/endless" << qint64(1 << 20) << false << false;
        QTest::newRow("endless body, to a file") << "/endless" << qint64(1 << 20) << true << false;
        QTest::newRow("gzip bomb") << "/bomb" << qint64(1 << 20) << false << false;
        QTest::newRow("gzip bomb, to a file") << "/bomb" << qint64(1 << 20) << true << false;
        QTest::newRow("gzip bomb, the default limit") << "/bomb" << qint64(-1) << false << false;
    }
    void bodyLimits()
    {
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(bool, toFile);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("body.bin"));
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(path));
        // A new request takes its limit from the build settings, and that default is pinned to 8
        // MiB, half the size of the inflated bomb.
        QCOMPARE(r->maxBodyBytes(), kit::BuildSettings::shared().maxAnswerBytes());
        QCOMPARE(r->maxBodyBytes(), qint64(8 << 20));
        if (limit >= 0)
            r->setMaxBodyBytes(limit);
        if (toFile)
            r->setDownloadDestination(dest);
        QVERIFY(rec.run(r, 20000));
        QCOMPARE(rec.finished, ok ? 1 : 0);
        // The flag has to tell an oversized body from other failures, and it must stay down when
        // the body fits.
        QCOMPARE(rec.tooLarge, !ok);
        if (!ok)
            QVERIFY2(rec.error.contains(QLatin1String("larger than")), qPrintable(rec.error));
        // For 0 and -1 the bound is 8 MiB, which the 1 MiB file meets anyway. After a failure the
        // data is empty, as the Recorder copies it only from a finished request.
        QVERIFY(rec.data.size() <= (limit > 0 ? limit : qint64(8 << 20)));
        // The condition groups as (ok && toFile), so a refused download may leave neither the
        // destination nor a partial file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), ok && toFile ? QStringList{QStringLiteral("body.bin")} : QStringList{});
    }

    // While the main thread is busy elsewhere nothing reads the reply, but Qt's network thread
    // goes on reading the socket: what it takes from an endless peer meanwhile must be bounded
    // by the reply's buffer, not by how long the main thread is away. Once back, the limit ends it.
    void busyMainThreadHoldsOnlyABuffer_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("in memory") << false;
        QTest::newRow("to a file") << true;
    }
    void busyMainThreadHoldsOnlyABuffer()
    {
        QFETCH(bool, toFile);
        constexpr qint64 kFlood = 64 << 20;
        QTemporaryDir dir;
        m_endless->sent = 0; // the last test's streams have ended (cleanup)
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(QStringLiteral("/endless")));
        // Half of 64 MiB is 32 MiB, a limit that an endless body is sure to pass once the main
        // thread reads again.
        r->setMaxBodyBytes(kFlood / 2); // not reached before the main thread turns away
        if (toFile)
            r->setDownloadDestination(dir.filePath(QStringLiteral("body.bin")));
        r->setDelegate(&rec);
        r->start();
        // The stream has to be flowing before anything is measured, or a slow start could pass for
        // a bounded buffer.
        QTRY_VERIFY(m_endless->sent.load() > 0);
        // The resident size only goes into the failure message; the verdict rests on the bytes the
        // server got rid of.
        const long long residentBefore = kit::residentKilobytes();
        const qint64 taken = m_endless->sentWhileBusy(kFlood);
        const long long grown = kit::residentKilobytes() - residentBefore;
        // Reaching the full 64 MiB would mean that the client side went on taking data with nobody
        // reading it.
        QVERIFY2(taken < kFlood, qPrintable(QStringLiteral("%1 bytes taken, %2 kB more resident").arg(taken).arg(grown)));
        QTRY_COMPARE_WITH_TIMEOUT(rec.failed, 1, 20000);
        QVERIFY(rec.tooLarge);
        QCOMPARE(rec.finished, 0);
        QVERIFY(rec.data.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    // The time-out of silence restarts on every byte; the deadline does not.
    void deadline_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("deadline");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a drip past its deadline") << "/drip" << 0.3 << false;
        // 0 means no deadline: the drip then takes its second or so and finishes, because each
        // byte starts the 5 s of silence anew.
        QTest::newRow("a drip without one") << "/drip" << 0.0 << true;
        QTest::newRow("a prompt answer inside it") << "/file" << 20.0 << true;
    }
    void deadline()
    {
        QFETCH(QString, path);
        QFETCH(double, deadline);
        QFETCH(bool, ok);
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(path));
        r->setTimeoutSeconds(5);
        r->setDeadlineSeconds(deadline);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(rec.run(r, 30000));
        QCOMPARE(rec.finished, ok ? 1 : 0);
        if (!ok) {
            // Both cut-offs set the same flag, so only the clock can tell which of them struck.
            QVERIFY(rec.timedOut);
            QVERIFY(clock.elapsed() < 5000); // cut off by the deadline, not the time-out
        }
    }

    // The caller's check of a download runs off the main thread; cancelled meanwhile, the
    // request calls nothing and leaves only the old file.
    void acceptRunsOnAWorker()
    {
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("plenx.db"));
        writeFile(dest, "old");
        // Shared with the check, which may still be on its way out of acquire() when the request
        // is gone: nothing it touches may live on this stack.
        struct Gate {
            // The check reports through entered that it has begun and then stays at leave, which
            // holds the request in that state while the test cancels it.
            QSemaphore entered, leave;
            // Starts out true, so a check that never ran cannot pass for one that ran on a worker.
            std::atomic<bool> onMain {true};
        };
        const auto gate = std::make_shared<Gate>();
        // Opens the gate on every way out, a failing QVERIFY included, since that returns at once
        // and would leave the worker waiting for good.
        const auto open = qScopeGuard([gate] { gate->leave.release(); });
        Recorder rec;
        auto* r = new HttpRequest(m_server.url(QStringLiteral("/file")));
        r->setDownloadDestination(dest, [gate](const QString&, int) {
            // Stored before entered is released, so the value is in place once the main thread
            // sees the semaphore raised.
            gate->onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            gate->entered.release();
            gate->leave.acquire();
            return true;
        });
        r->setDelegate(&rec);
        r->start();
        // Polls instead of calling acquire(), which would block the main thread and with it the
        // event loop that has to carry the download to this point.
        QTRY_VERIFY_WITH_TIMEOUT(gate->entered.available() > 0, 10000);
        QVERIFY(!gate->onMain);
        QPointer<HttpRequest> gone(r);
        // Cancelled while the check is still inside. The check then returns true, and even so the
        // old file must stay and no callback may come.
        r->cancel();
        gate->leave.release();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000); // and with it whatever could still call back
        QCOMPARE(rec.finished + rec.failed, 0);
        QCOMPARE(fileBytes(dest), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plenx.db")});
    }

    void inflaterStreams()
    {
        const QByteArray plain = QByteArray("streamed body ").repeated(5000);
        const QByteArray z = kit::Inflater::gzip(plain);
        kit::Inflater in(kit::Inflater::Format::Gzip);
        QByteArray out;
        // Pieces of 7 bytes split even the 10-byte gzip header, so the inflater has to carry its
        // state from call to call; out gathers the text across the calls.
        for (qsizetype i = 0; i < z.size(); i += 7)
            QVERIFY(in.feed(z.mid(i, 7), out));
        QVERIFY(in.finished());
        QCOMPARE(out, plain);

        kit::Inflater cut(kit::Inflater::Format::Gzip);
        QByteArray partial;
        // Half a stream is no error to feed(), as more could follow. Only finished() tells it from
        // a whole one, so a caller has to ask once the input ends.
        QVERIFY(cut.feed(z.left(z.size() / 2), partial));
        QVERIFY(!cut.finished()); // a cut-off body is not a whole answer

        // A limit stops a bomb before it fills memory.
        kit::Inflater bounded(kit::Inflater::Format::Gzip);
        // 64 KiB against 16 MiB: the limit has to take effect within the single call that is given
        // the whole bomb, and overLimit() then names the reason for the refusal.
        bounded.setOutputLimit(64 * 1024);
        QByteArray some;
        QVERIFY(!bounded.feed(m_bomb, some));
        QVERIFY(bounded.overLimit());
        QVERIFY(some.size() <= 64 * 1024);
    }
};

// The QCoreApplication set up here provides the event loop on which the queue's answers arrive,
// without needing a display.
QTEST_GUILESS_MAIN(TestHttpQueue)
#include "tst_HttpQueue.moc"
