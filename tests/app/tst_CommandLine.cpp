// The program's own command line, run as a user runs it: what it prints where, and its exit code.
// None of these rows may start the app (a started app would not exit by itself).
#include <QProcess>
#include <QTest>

// Runs the built executable once for each table row and holds its exit code and both output
// streams against that row. The data function supplies arguments and expectations, and the test
// function starts a new process for each, so no row depends on another. Expected texts are matched
// as parts of the output, while an empty expectation demands a silent stream.
class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // part of standard output, empty: nothing printed there
        QTest::addColumn<QString>("err"); // part of standard error, empty: nothing printed there
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: plenx" << "";
        QTest::newRow("help names the environment") << QStringList{"-h"} << 0 << "PLENX_SERVICE_URL" << "";
        // The version macro is joined to its neighbours as adjacent literals, so it must expand to
        // a string literal. The newline in the expected text makes the version end its line.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "plenx " PLENX_BUNDLE_VERSION "\n" << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "unknown option --bogus";
        QTest::newRow("unknown option shows the usage") << QStringList{"--bogus"} << 2 << "" << "Usage: plenx";
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << "" << "unknown option -x";
        QTest::newRow("stray argument") << QStringList{"school"} << 2 << "" << "unexpected argument \"school\"";
        // The bad option wins although --help comes first, so the whole line has to be examined
        // before any help is printed.
        QTest::newRow("unknown beside help") << QStringList{"--help", "--bogus"} << 2 << "" << "unknown option";
        QTest::newRow("notification not an object") << QStringList{"--notification", "[12]"} << 2 << ""
                                                     << "--notification wants a JSON object";
        QTest::newRow("notification not JSON") << QStringList{"--notification", "{IndexID:12"} << 2 << ""
                                               << "--notification wants a JSON object";
        QTest::newRow("notification without value") << QStringList{"--notification"} << 2 << ""
                                                    << "--notification needs a value";
        // Qt's own option and its value must not be reported as unknown or stray.
        QTest::newRow("Qt's option then help") << QStringList{"-platform", "offscreen", "--help"} << 0 << "Usage: plenx"
                                               << "";
    }
    void answers()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess p;
        p.start(QStringLiteral(PLENX_EXECUTABLE), args);
        QVERIFY(p.waitForStarted());
        if (!p.waitForFinished(60000)) {
            // Killed and then waited for, so that no process is left running when QProcess is
            // destroyed.
            p.kill();
            p.waitForFinished();
            QFAIL("the program started instead of answering");
        }
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(p.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        // Every string contains the empty one, so silence needs a check of its own.
        if (out.isEmpty())
            QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
        else
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        if (err.isEmpty())
            QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
        else
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
