/*
 * Checks how Resources finds files by name, type and image scale inside the resource folder.
 * initTestCase() fills one temporary folder with small files and makes it the resource folder for
 * the whole run, and the data tables name the file each lookup must find there, or nothing. The
 * last test leaves that folder for a moment to look at the staged resources, then puts it back.
 */
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kit::Resources;

class TestResources : public QObject {
    Q_OBJECT
private:
    // Shared by all the tests and deleted together with the test object, after the last of them.
    QTemporaryDir m_res;

    void touch(const QString& rel)
    {
        const QString path = m_res.filePath(rel);
        // QFile does not create missing parent folders, so they are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rel.toUtf8());
    }

private slots:
    void initTestCase()
    {
        // The images cover each case of the scale lookup: back_button and tool_bar in both sizes,
        // only_one without the 2x file, only_two with nothing else. The expected columns below
        // depend on this list.
        for (const char* rel : {"Info.plist", "plenx.db", "user.db", "top.db", "templates/content_template.html",
                                "plists/SNSConfig.plist", "plists/provinces.plist", "settings/settings.json",
                                "images/back_button.png", "images/back_button@2x.png", "images/tool_bar.png",
                                "images/tool_bar@2x.png", "images/only_one.png", "images/only_two@2x.png",
                                "images/photo.jpg", "images/guide/page1.png", "outside.png"})
            touch(QString::fromLatin1(rel));
        kit::Paths::setResourceDirectoryOverride(m_res.path());
    }
    void cleanupTestCase() { kit::Paths::setResourceDirectoryOverride(QString()); }

    void pathForResource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected"); // relative to the resource folder; empty: none
        QTest::newRow("template") << "content_template" << "html" << "templates/content_template.html";
        QTest::newRow("plist by type") << "SNSConfig" << "plist" << "plists/SNSConfig.plist";
        // An empty type means that the name already carries its extension.
        QTest::newRow("plist by full name") << "provinces.plist" << "" << "plists/provinces.plist";
        // The extension must not be added twice, which would look for provinces.plist.plist.
        QTest::newRow("name already has type") << "provinces.plist" << "plist" << "plists/provinces.plist";
        QTest::newRow("database at top level") << "plenx" << "db" << "plenx.db";
        QTest::newRow("settings") << "settings" << "json" << "settings/settings.json";
        QTest::newRow("information list") << "Info" << "plist" << "Info.plist";
        // The base name exists, but only as html; a wrong type does not fall back to another
        // extension.
        QTest::newRow("wrong type") << "content_template" << "txt" << "";
        QTest::newRow("missing") << "School_Pm" << "plist" << "";
        // Names that lead out of the resource folder give nothing, whether relative or absolute.
        QTest::newRow("climbing out") << "../etc/passwd" << "" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        // The templates folder exists, so existence alone is not enough: the match has to be a
        // file.
        QTest::newRow("a folder is no resource") << "templates" << "" << "";
    }
    void pathForResource()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        const QString found = Resources::pathForResource(name, type);
        // Both sides are absolute paths, so they can be compared as text. A null and an empty
        // QString compare equal, so either one passes as not found.
        QCOMPARE(found, expected.isEmpty() ? QString() : QFileInfo(m_res.filePath(expected)).absoluteFilePath());
    }

    void imagePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with extension, 1x") << "back_button.png" << 1 << "images/back_button.png";
        QTest::newRow("with extension, 2x") << "back_button.png" << 2 << "images/back_button@2x.png";
        QTest::newRow("no extension, 1x") << "tool_bar" << 1 << "images/tool_bar.png";
        QTest::newRow("no extension, 2x") << "tool_bar" << 2 << "images/tool_bar@2x.png";
        // There is no 3x file, so the largest one available is taken.
        QTest::newRow("scale 3 prefers 2x") << "tool_bar" << 3 << "images/tool_bar@2x.png";
        QTest::newRow("only 1x at scale 2") << "only_one.png" << 2 << "images/only_one.png";
        // The fallback works in both directions: a 2x image serves scale 1 when there is no 1x
        // file.
        QTest::newRow("only 2x at scale 1") << "only_two" << 1 << "images/only_two@2x.png";
        QTest::newRow("other extension") << "photo.jpg" << 1 << "images/photo.jpg";
        QTest::newRow("subfolder") << "guide/page1" << 1 << "images/guide/page1.png";
        // The file lies beside the images folder, not in it, so the search must go on to the
        // resource folder itself.
        QTest::newRow("outside images, still shipped") << "outside.png" << 1 << "outside.png";
        QTest::newRow("missing") << "operation_fail.png" << 1 << "";
        QTest::newRow("climbing out") << "../../secret" << 1 << "";
    }
    void imagePath()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        QCOMPARE(Resources::imagePath(name, scale),
                 expected.isEmpty() ? QString() : QFileInfo(m_res.filePath(expected)).absoluteFilePath());
    }

    void stagedResourcesAreFound()
    {
        // The real staged folder (PLENX_RESOURCE_DIR under CTest) has the information list and settings.
        kit::Paths::setResourceDirectoryOverride(QString());
        // True for an unset and for an empty variable alike.
        if (qEnvironmentVariableIsEmpty("PLENX_RESOURCE_DIR"))
            QSKIP("runs under CTest, which points at the staged resources");
        // Only a non-empty result is checked, since the staged folder differs from one build to
        // the next.
        QVERIFY(!Resources::pathForResource("Info", "plist").isEmpty());
        QVERIFY(!Resources::pathForResource("settings", "json").isEmpty());
        // initTestCase() sets the override only once, so it has to be restored here.
        kit::Paths::setResourceDirectoryOverride(m_res.path());
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "tst_Resources.moc"
