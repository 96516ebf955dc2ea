/*
 * Checks how settings and application facts are put together from layered sources: shipped JSON in
 * the resource directory, a user file in the test home, one environment variable and an
 * Info.plist. The fixture points kit::Paths at a temporary resource directory for the whole run,
 * and a test that changes the override puts it back. Each test builds its own testing::TestHome,
 * and calls BuildSettings::reload() when it has changed a source behind the settings' back.
 */
#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Log.h"
#include "kit/core/NumericOrder.h"
#include "kit/core/Paths.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <plist/plist.h>

using kit::AppInfo;
using kit::BuildSettings;

namespace {

// Creates missing parent directories and replaces any existing file. It aborts the program when
// the file cannot be opened, because a test without its input would fail for a misleading reason.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// The base layer that the tests override. asText and notANumber are strings on purpose, to
// separate a numeric string from one that only begins with digits. The key and secret values are
// repeated in keysAndSecretsNeverLogged and have to change together with it.
const char* const kShipped =
    "{\n"
    "  \"contentServiceBaseURL\": \"http://127.0.0.1:8765/\",\n"
    "  \"portalMainSite\": \"http://www.plenx.example\",\n"
    "  \"shareWeightLimit\": 140,\n"
    "  \"asText\": \"25\",\n"
    "  \"notANumber\": \"25x\",\n"
    "  \"parseClientKey\": \"pck-9d8c7b6a5f4e\",\n"
    "  \"umengAppKey\": \"0123456789abcdef01234567\",\n"
    "  \"sinaWeibo\": { \"appKey\": \"sina-k-1122\", \"appSecret\": \"sina-s-3344\", \"serviceURL\": \"https://api.weibo.com\",\n"
    "                 \"officialAccountName\": \"Plenx美国留学\" }\n"
    "}\n";

} // namespace

class TestBuildSettings : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, because the path override refers to this directory between
    // tests.
    QTemporaryDir m_res;
    // A member rather than a local: a failed check returns early, and the log still points here
    // until cleanup() detaches it.
    QString m_captured;

private slots:
    void initTestCase()
    {
        writeFile(m_res.filePath("settings/settings.json"), kShipped);
        kit::Paths::setResourceDirectoryOverride(m_res.path());
        // A value inherited from the calling shell would replace the address from the JSON files.
        qunsetenv("PLENX_SERVICE_URL");
    }
    void cleanupTestCase()
    {
        // Ends the override, then reloads so that values read from the temporary directory are
        // dropped.
        kit::Paths::setResourceDirectoryOverride(QString());
        BuildSettings::reload();
    }
    // Runs after a failed test too, so neither the variable nor the capture reaches the next one.
    void cleanup()
    {
        qunsetenv("PLENX_SERVICE_URL");
        kit::Log::setCapture(nullptr);
    }

    void shippedValues()
    {
        testing::TestHome home;
        const BuildSettings& s = BuildSettings::shared();
        QCOMPARE(s.string("portalMainSite"), QString("http://www.plenx.example"));
        QCOMPARE(s.contentServiceBaseURL(), QString("http://127.0.0.1:8765")); // trailing slash dropped
        QCOMPARE(s.integer("shareWeightLimit"), 140);
        QCOMPARE(s.integer("asText"), 25);
        // "25x" is not cut down to 25. It counts as unusable and gives the caller's default, just
        // as a missing key does on the next line.
        QCOMPARE(s.integer("notANumber", -1), -1);
        QCOMPARE(s.integer("missing", 7), 7);
        QVERIFY(s.string("missing").isEmpty());
        QCOMPARE(s.string("sinaWeibo", "serviceURL"), QString("https://api.weibo.com"));
        QCOMPARE(s.object("sinaWeibo").value("officialAccountName").toString(), QStringLiteral("Plenx美国留学"));
        // Asking for a group where the value is a plain string gives an empty object.
        QVERIFY(s.object("portalMainSite").isEmpty());
    }

    void userFileOverridesKeyByKey()
    {
        testing::TestHome home;
        QJsonObject sina;
        // Only one member of the group is given, so the checks below can tell merging inside a
        // group from replacing the whole group.
        sina.insert("serviceURL", "http://127.0.0.1:9000");
        QJsonObject user;
        user.insert("portalMainSite", "http://local.example");
        user.insert("sinaWeibo", sina);
        home.writeUserSettings(user);
        const BuildSettings& s = BuildSettings::shared();
        QCOMPARE(s.string("portalMainSite"), QString("http://local.example"));
        QCOMPARE(s.string("sinaWeibo", "serviceURL"), QString("http://127.0.0.1:9000"));
        QCOMPARE(s.string("sinaWeibo", "appKey"), QString("sina-k-1122")); // rest of the group kept
        QCOMPARE(s.integer("shareWeightLimit"), 140);
    }

    void damagedUserFileIsIgnored()
    {
        testing::TestHome home;
        // The text stops after the colon, so it is not valid JSON. It is written directly and not
        // through writeUserSettings(), hence the explicit reload.
        writeFile(home.preferences() + "/settings.json", "{ \"portalMainSite\": ");
        BuildSettings::reload();
        QCOMPARE(BuildSettings::shared().string("portalMainSite"), QString("http://www.plenx.example"));
    }

    void serviceAddressFromEnvironment_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://127.0.0.1:9999" << "http://127.0.0.1:9999";
        QTest::newRow("trailing slash") << "http://127.0.0.1:9999/" << "http://127.0.0.1:9999";
        // All slashes at the end go, not just one: "9999//" becomes "9999".
        QTest::newRow("several slashes") << "http://127.0.0.1:9999//" << "http://127.0.0.1:9999";
    }
    void serviceAddressFromEnvironment()
    {
        QFETCH(QString, env);
        QFETCH(QString, expected);
        testing::TestHome home;
        QJsonObject user;
        // A competing address in the user file, so the expected result also shows that the
        // environment wins over it.
        user.insert("contentServiceBaseURL", "http://user.example");
        home.writeUserSettings(user);
        qputenv("PLENX_SERVICE_URL", env.toUtf8());
        // The variable was set after the user file was written, so the sources are read again.
        BuildSettings::reload();
        QCOMPARE(BuildSettings::shared().contentServiceBaseURL(), expected);
    }

    void keysAndSecretsNeverLogged()
    {
        testing::TestHome home;
        (void)BuildSettings::shared();
        // Capture starts after the first shared() call, which keeps anything logged during loading
        // out of the text checked below.
        kit::Log::setCapture(&m_captured);
        const BuildSettings& s = BuildSettings::shared();
        kit::Log::line("keys " + s.string("parseClientKey") + " " + s.string("umengAppKey") + " "
                       + s.string("sinaWeibo", "appKey") + " " + s.string("sinaWeibo", "appSecret"));
        kit::Log::line("site " + s.string("portalMainSite"));
        for (const char* secret : {"pck-9d8c7b6a5f4e", "0123456789abcdef01234567", "sina-k-1122", "sina-s-3344"})
            QVERIFY2(!m_captured.contains(QLatin1String(secret)), qPrintable(m_captured));
        QVERIFY(m_captured.contains("http://www.plenx.example")); // ordinary settings stay readable
    }

    void stagedSettingsHaveTheServiceAddress()
    {
        if (qEnvironmentVariableIsEmpty("PLENX_RESOURCE_DIR"))
            QSKIP("runs under CTest, which points at the staged resources");
        // Lifts the fixture's directory so that the staged resources are found. The last line of
        // this test restores it for the tests that follow.
        kit::Paths::setResourceDirectoryOverride(QString());
        testing::TestHome home;
        QVERIFY(BuildSettings::shared().contentServiceBaseURL().startsWith("http://127.0.0.1"));
        QVERIFY(!BuildSettings::shared().contentServiceBaseURL().endsWith('/'));
        QVERIFY(!AppInfo::bundleVersion().isEmpty());
        QVERIFY(!AppInfo::databaseVersion().isEmpty());
        QVERIFY(!AppInfo::displayName().isEmpty());
        kit::Paths::setResourceDirectoryOverride(m_res.path());
    }

    void appInfoFromXmlAndBinaryLists_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::newRow("xml") << false;
        QTest::newRow("binary") << true;
    }
    // Feeds the same dictionary in both property list forms. The file name is the same each time,
    // so the form has to be recognised from the content.
    void appInfoFromXmlAndBinaryLists()
    {
        QFETCH(bool, binary);
        QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleDisplayName</key><string>Plenx美国</string>"
            "<key>CFBundleVersion</key><string>2.1.3</string>"
            "<key>DatabaseVersion</key><string>1.10</string>"
            "<key>Extra</key><integer>5</integer>"
            "</dict></plist>";
        if (binary) {
            plist_t root = nullptr;
            // libplist allocates both the tree and the binary buffer, and this block owns them.
            // The bytes are copied into the QByteArray before either is freed.
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
            char* bin = nullptr;
            uint32_t len = 0;
            plist_to_bin(root, &bin, &len);
            xml = QByteArray(bin, qsizetype(len));
            std::free(bin);
            plist_free(root);
        }
        writeFile(m_res.filePath("Info.plist"), xml);
        testing::TestHome home;
        QCOMPARE(AppInfo::displayName(), QStringLiteral("Plenx美国"));
        QCOMPARE(AppInfo::bundleVersion(), QString("2.1.3"));
        // The version has to stay text: read as a number, "1.10" would turn into 1.1.
        QCOMPARE(AppInfo::databaseVersion(), QString("1.10"));
        QCOMPARE(AppInfo::value("Extra").toLongLong(), 5);
        // A missing key gives an invalid QVariant, which differs from a present but empty value.
        QVERIFY(!AppInfo::value("Missing").isValid());
    }

    void appInfoWithoutListIsEmpty()
    {
        // Removes the list left by the rows above. The result is ignored because the file may not
        // exist when this test runs alone.
        QFile::remove(m_res.filePath("Info.plist"));
        testing::TestHome home;
        QVERIFY(AppInfo::bundleVersion().isEmpty());
        QVERIFY(AppInfo::displayName().isEmpty());
    }

    void systemVersion()
    {
        testing::TestHome home;
        QCOMPARE(AppInfo::systemVersion(), QString("7.0"));
        // The first digit run decides here: 7 is greater than 5, whatever follows.
        QVERIFY(kit::numericCompare(AppInfo::systemVersion(), "5.0.1") > 0);
        QJsonObject user;
        // An entry in the user settings replaces the default of 7.0 checked above.
        user.insert("systemVersion", "5.0.1");
        home.writeUserSettings(user);
        QCOMPARE(AppInfo::systemVersion(), QString("5.0.1"));
    }
};

QTEST_GUILESS_MAIN(TestBuildSettings)
#include "tst_BuildSettings.moc"
