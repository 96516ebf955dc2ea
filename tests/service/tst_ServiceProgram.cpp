// plenx-content-service as scripts/run starts it: --port and --data, loopback only, a clean stop
// on SIGTERM, and refusal of what it cannot serve.
#include "ServiceFixture.h"
#include "service/ContentServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Runs the built service as a child process and checks it from outside: over HTTP, by signal and
// by exit code. startAndListen launches the binary found beside the test executable and returns
// the address printed on its standard output, so a case can ask for port 0 and still find the
// server. Cases that got an address send requests to it and end the child with SIGTERM, then wait
// for its exit. A bad port and a port in use are judged by exit codes 2 and 1. One case leaves the
// program out and uses two ContentServer objects in the test's own process.
QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/plenx-content-service"); }

// Starts the program and waits for its "listening on" line; returns the address it names.
QString startAndListen(QProcess& p, const QStringList& args)
{
    p.setProgram(program());
    p.setArguments(args);
    p.start();
    // A failed start gives the same empty string as a missing address line, so callers check the
    // returned address and need no second error path.
    if (!p.waitForStarted(10000))
        return {};
    // Output is gathered over several reads because the address line may come in pieces or after
    // other text.
    QByteArray out;
    const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    // At most 100 waits of 100 ms, about ten seconds. Reading comes before the state check, so the
    // output of a child that prints and ends at once is still matched.
    for (int i = 0; i < 100; ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        const auto m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch())
            return m.captured(1);
        if (p.state() == QProcess::NotRunning)
            break;
    }
    return {};
}

} // namespace

class tst_ServiceProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips the whole class, so a build without the service does not
        // count as a failure.
        if (!QFileInfo(program()).isExecutable())
            QSKIP("plenx-content-service is not built beside the tests");
    }

    void servesItsDataOnLoopbackAndStopsCleanly()
    {
        QTemporaryDir data;
        QVERIFY(fixture::seed(data.path()));
        QProcess p;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide.
        const QString base = startAndListen(p, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                                data.path()});
        QVERIFY2(base.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(base));
        const QUrl url(base);
        QVERIFY(url.port() > 0);

        httplib::Client client("127.0.0.1", url.port());
        const auto r = client.Get("/apimobile_plenx/index.php?action=service&ssact=getNewsByIndexID&IndexID=26");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
        QCOMPARE(answer.value(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(answer.value(QStringLiteral("top")).toObject().value(QStringLiteral("topTitle")).toString(),
                 QStringLiteral("头条26"));

        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        // A process ended by the default action of SIGTERM would be reported as CrashExit, so
        // NormalExit with code 0 shows that the program handled the signal and left by itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    void withoutContentAnswersEmpty()
    {
        QTemporaryDir empty;
        QProcess p;
        // Uses the --name=value form, where the case above passes name and value as separate
        // arguments; both must be understood.
        const QString base = startAndListen(p, {QStringLiteral("--port=0"), QStringLiteral("--data=") + empty.path()});
        QVERIFY(!base.isEmpty());
        httplib::Client client("127.0.0.1", QUrl(base).port());
        const auto r = client.Get("/apimobile_plenx/index.php?action=service&ssact=getNewsByPublishDateRange"
                                  "&fromPublishDate=0&toPublishDate=2147483647&maxCount=20");
        QVERIFY(r);
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().value(QStringLiteral("count")).toInt(),
                 0);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    void refusesABadPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("not a number") << "http";
        QTest::newRow("negative") << "-1";
        // 65535 is the highest TCP port, so this is the first number past the end.
        QTest::newRow("too large") << "65536";
    }
    void refusesABadPort()
    {
        QFETCH(QString, port);
        QProcess p;
        p.start(program(), {QStringLiteral("--port"), port});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("invalid port"));
    }

    void aSecondServerCannotShareThePort()
    {
        QTemporaryDir data;
        plenx::service::ContentServer first(data.path());
        const int port = first.start();
        QVERIFY(port > 0);
        plenx::service::ContentServer second(data.path());
        // The port is still held by the first server, so start must answer -1 and not share the
        // port between two listeners.
        QCOMPARE(second.start(QStringLiteral("127.0.0.1"), port), -1);
        // A stopped service's port can be taken again at once.
        first.stop();
        QCOMPARE(second.start(QStringLiteral("127.0.0.1"), port), port);
    }

    void portInUseFails()
    {
        QTemporaryDir data;
        QProcess first;
        const QString base = startAndListen(first, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                                    data.path()});
        QVERIFY(!base.isEmpty());
        QProcess second;
        second.start(program(), {QStringLiteral("--port"), QString::number(QUrl(base).port()), QStringLiteral("--data"),
                                 data.path()});
        QVERIFY(second.waitForFinished(10000));
        // Code 1 tells a port that cannot be taken from an unusable argument, which ends with 2.
        QCOMPARE(second.exitCode(), 1);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(tst_ServiceProgram)
#include "tst_ServiceProgram.moc"
