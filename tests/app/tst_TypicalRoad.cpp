// Runs the program itself on the typical road script, against the content service started
// here on a loopback port, in a home of its own.
#include "service/ContentServer.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program as a child process with a script and judges it by its exit code and its
// printed output. Each test starts a ContentServer on a temporary directory, publishes the
// headlines its script relies on, and prepares a temporary home. It then calls runPlenx, which
// blocks until the child has ended. The server has to be started before its base URL is handed to
// the child through the environment. The tests share no state, so they can run in any order.
class TestTypicalRoad : public QObject {
    Q_OBJECT

private:
    // exitCode is -1 unless the process ended normally, so a crash cannot be mistaken for the 0 of
    // a script that passed.
    struct Run {
        int exitCode = -1;
        QString output;
    };
    Run runPlenx(const QString& script, const QString& home, const QString& serviceURL,
                 const QStringList& extra = {})
    {
        QProcess p;
        // Starting from the system environment keeps the search and library paths the child needs;
        // the three inserts replace variables of the same name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PLENX_HOME"), home);
        env.insert(QStringLiteral("PLENX_SERVICE_URL"), serviceURL);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // With merged channels readAll returns both output streams as one text, which the tests
        // search and print on failure.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(PLENX_EXECUTABLE), QStringList{QStringLiteral("--script"), script} + extra);
        // A script still running after two minutes is killed. The second wait collects the ended
        // process, which then counts as crashed and gives -1.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

private slots:
    void typicalRoad()
    {
        QTemporaryDir data;
        plenx::service::ContentServer server(data.path());
        QVERIFY(server.start() > 0);
        // The publish dates differ by one second, 1388000001 to 1388000003, so no two headlines
        // share a date.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(server.publishHeadline({{"topTitle", QStringLiteral("典型之路头条%1").arg(i)},
                                            {"topIntro", QStringLiteral("简介")},
                                            {"topContent", QStringLiteral("<p>正文%1</p>").arg(i)},
                                            {"topPublishDate", 1388000000 + i}})
                    > 0);
        }
        QTemporaryDir home;
        QDir().mkpath(home.path() + QStringLiteral("/Library/Preferences"));
        // The settings must be on disk before the launch. They point the push service at a path of
        // this same server, which is why its installations can be checked afterwards.
        QVERIFY(testing::writeAll(
            home.path() + QStringLiteral("/Library/Preferences/settings.json"),
            QJsonDocument(QJsonObject{{"parseServerURL", QString(server.baseURL() + QStringLiteral("/parse"))}}).toJson()));

        const Run run = runPlenx(QStringLiteral(PLENX_TYPICAL_ROAD_SCRIPT), home.path(), server.baseURL());
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The launch registered the device with the push service, on the broadcast channel.
        QTRY_COMPARE(server.installations().size(), 1);
        server.stop();
    }

    // Launched as from a notification: once the guide is left, the announced headline opens.
    void launchFromNotification()
    {
        QTemporaryDir data;
        plenx::service::ContentServer server(data.path());
        QVERIFY(server.start() > 0);
        const qint32 id = server.publishHeadline({{"topTitle", QStringLiteral("推送来的头条")}, {"topContent", "<p>正文</p>"}});
        QVERIFY(id > 0);
        QTemporaryDir home;
        const QString script = home.path() + QStringLiteral("/push.plenx-script");
        // The headline must not show before the guide is skipped, and must be gone again after
        // going back.
        QVERIFY(testing::writeAll(script, "expect-not 动态详情\ntap @guideSkipButton\nwait-for 动态详情 60000\nback\nexpect-not 动态详情\n"));
        const Run run = runPlenx(script, home.path(), server.baseURL(),
                                 {QStringLiteral("--notification"), QStringLiteral("{\"IndexID\":%1}").arg(id)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        server.stop();
    }

    // A failing line stops the run with its number and a non-zero exit.
    void failingLineIsReported()
    {
        QTemporaryDir data;
        plenx::service::ContentServer server(data.path());
        QVERIFY(server.start() > 0);
        QTemporaryDir home;
        const QString script = home.path() + QStringLiteral("/fail.plenx-script");
        // The first line succeeds and the second expects a text that was never published, so the
        // reported line must be 2.
        QVERIFY(testing::writeAll(script, "tap @guideSkipButton\nexpect 没有这条头条\n"));
        const Run run = runPlenx(script, home.path(), server.baseURL());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("script:2:")), qPrintable(run.output));
        server.stop();
    }
};

// The windows belong to the child process, so this one needs no GUI application.
QTEST_GUILESS_MAIN(TestTypicalRoad)
#include "tst_TypicalRoad.moc"
