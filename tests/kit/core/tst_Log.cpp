/*
 * Checks the text that Log writes out, with the emphasis on masking registered secrets. init
 * points Log at the m_captured string before each test, the test registers secrets and writes
 * lines, and the checks read the captured text; cleanup then detaches the string and any log file.
 * A secret has to be registered before the line that holds it is written. The last test takes
 * another route, in which the secret reaches Log through CredentialStore instead of a
 * registerSecret call in the test.
 */
#include "kit/core/CredentialStore.h"
#include "kit/core/Log.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kit::Log;

// Qt Test calls init and cleanup around each test function, and again around each row of a
// data-driven one.
class TestLog : public QObject {
    Q_OBJECT
private:
    // Log is handed the address of this string, so it must stay alive until cleanup withdraws the
    // pointer.
    QString m_captured;

private slots:
    void init()
    {
        // Cleared first, so a row cannot pass or fail on text left by the row before it.
        m_captured.clear();
        Log::setCapture(&m_captured);
    }
    void cleanup()
    {
        Log::setCapture(nullptr);
        // An empty path ends logging to a file. Doing it here covers a test that returned early on
        // a failed check with its file still set.
        Log::setFile(QString());
    }

    void plainLines()
    {
        Log::line(QStringLiteral("application:didFailToRegisterForRemoteNotificationsWithError: %1").arg("no network"));
        Log::line(QStringLiteral("第二行"));
        // Each call adds exactly one line feed, and text outside ASCII arrives unchanged.
        QCOMPARE(m_captured, QStringLiteral("application:didFailToRegisterForRemoteNotificationsWithError: no network\n第二行\n"));
    }

    void embeddedBreaksCannotForgeLines()
    {
        Log::line("value: a\nfake line\r\nb");
        // The input holds two breaks, a line feed and a CR LF pair. The single line feed counted
        // is the one that ends the log line, so both inner ones must be gone.
        QCOMPARE(m_captured.count('\n'), 1);
    }

    void secretsMasked_data()
    {
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("absent");
        // The fragment "3f9a" is listed too, so a mask that covered just the ends of the secret
        // would fail.
        QTest::newRow("one") << QStringList{"tok-3f9a1c"} << "token=tok-3f9a1c done" << QStringList{"tok-3f9a1c", "3f9a"};
        QTest::newRow("twice in a line") << QStringList{"s3cr3tvalue"} << "s3cr3tvalue and s3cr3tvalue"
                                         << QStringList{"s3cr3tvalue"};
        // A secret that contains another must be masked whole, not leave its rest visible.
        QTest::newRow("nested") << QStringList{"abcd", "abcdefgh1234"} << "k=abcdefgh1234"
                                << QStringList{"efgh1234", "abcd"};
        // Only the raw form is registered, while the text holds the encoded one: + is %2B, / is
        // %2F, = is %3D and & is %26. Masking therefore has to look for both forms.
        QTest::newRow("percent-encoded in a URL") << QStringList{"a+b/c=d&e"} << "GET /x?oauth_token=a%2Bb%2Fc%3Dd%26e"
                                                  << QStringList{"a%2Bb%2Fc%3Dd%26e"};
        QTest::newRow("chinese secret") << QStringList{QStringLiteral("密码很长的")} << QStringLiteral("p=密码很长的")
                                        << QStringList{QStringLiteral("密码很长的")};
    }
    void secretsMasked()
    {
        QFETCH(QStringList, secrets);
        QFETCH(QString, text);
        QFETCH(QStringList, absent);
        // All secrets of the row are registered before the line is written, which the nested row
        // needs: both the short and the long one must be known when masking starts.
        for (const QString& s : secrets)
            Log::registerSecret(s);
        Log::line(text);
        for (const QString& a : absent)
            QVERIFY2(!m_captured.contains(a), qPrintable(m_captured));
        // Without this check a line that was dropped altogether would pass the loop above.
        QVERIFY(m_captured.contains("******"));
    }

    // A short secret (a one-letter token secret) is masked where it stands whole, and leaves
    // the same letters inside words alone.
    void shortSecretsMaskedOnlyWhole_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("inside words") << "s" << "success is shared" << "success is shared";
        // The characters = and & end a token, so the value is masked while the letter s in the
        // field name stays.
        QTest::newRow("a field value") << "s" << "oauth_token_secret=s&x=1" << "oauth_token_secret=******&x=1";
        QTest::newRow("alone and in a word") << "s" << "s: sign" << "******: sign";
        QTest::newRow("line end") << "q7" << "secret q7" << "secret ******";
        // A hyphen does not end a token: in "q7-x" the secret counts as part of a longer one and
        // is left alone.
        QTest::newRow("inside a token") << "q7" << "key=aq7b q7-x" << "key=aq7b q7-x";
        // This row and the next fix the limit between the two rules. Seven characters are masked
        // only where they stand whole, so "abc12345" survives; eight are masked even inside
        // "xabcd5678y".
        QTest::newRow("seven letters whole") << "abc1234" << "k=abc1234;abc12345" << "k=******;abc12345";
        QTest::newRow("eight letters anywhere") << "abcd5678" << "xabcd5678y" << "x******y";
    }
    void shortSecretsMaskedOnlyWhole()
    {
        QFETCH(QString, secret);
        QFETCH(QString, text);
        QFETCH(QString, logged);
        Log::registerSecret(secret);
        Log::line(text);
        QCOMPARE(m_captured, logged + u'\n');
    }

    void emptySecretChangesNothing()
    {
        // Both a null and an empty string are tried. An empty string is found at every position of
        // a text, so treating it as a secret would scatter masks through each line.
        Log::registerSecret(QString());
        Log::registerSecret(QStringLiteral(""));
        Log::line("nothing secret here");
        QCOMPARE(m_captured, QString("nothing secret here\n"));
    }

    void qtMessagesAreMaskedToo()
    {
        Log::registerSecret("qt-msg-secret-77");
        const QtMessageHandler previous = Log::installMessageHandler();
        qWarning("request failed for token=%s", "qt-msg-secret-77");
        // The earlier handler is put back before the checks, because a failed QVERIFY returns at
        // once and would leave Log's handler installed for later tests.
        qInstallMessageHandler(previous);
        QVERIFY(!m_captured.contains("qt-msg-secret-77"));
        QVERIFY(m_captured.startsWith("warning: request failed for token="));
    }

    void alsoToFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("plenx.log");
        Log::registerSecret("file-secret-42");
        Log::setFile(path);
        Log::line("to file file-secret-42");
        // File logging stops here, so the next line must not reach the file. The comparison below
        // is with the whole content and would show it.
        Log::setFile(QString());
        Log::line("not to file");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("to file ******\n"));
    }

    // A credential stored and read back, with log lines around it, never shows in the log.
    void credentialRoundTripIsNotLogged()
    {
        testing::TestHome home;
        // Checked before the first set call, so with any other backend the test stops before it
        // stores a credential.
        QVERIFY(kit::CredentialStore::usesMemoryBackend());
        // This token is never passed to registerSecret in the test; the masking has to follow from
        // storing it or reading it back.
        const QString token = QStringLiteral("2.00xQk9AbCdEfGh_sina_access");
        const QString name = QStringLiteral("SinaWeiboSharer_accessToken");
        Log::line("storing " + name);
        QVERIFY(kit::CredentialStore::set(name, token));
        const auto back = kit::CredentialStore::get(name);
        QCOMPARE(back, std::optional<QString>(token));
        // Dereferencing is valid here because the comparison above returns from the test when no
        // value came back.
        Log::line("read back " + *back);
        Log::line("request https://api.weibo.com/2/statuses/update.json?access_token=" + *back);
        QVERIFY(!m_captured.contains(token));
        QVERIFY(!m_captured.contains("xQk9AbCdEfGh"));
        // The name of a credential is no secret and must stay readable in the log.
        QVERIFY(m_captured.contains("SinaWeiboSharer_accessToken"));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_Log.moc"
