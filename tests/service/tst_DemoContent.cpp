// The demo content generator on a small fixture catalogue, read back through the service.
#include "DemoContent.h"
#include "ServiceFixture.h"
#include "service/ContentServer.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace plenx;

namespace {

// One row of the fixture catalogue. Rank and rate are text because the columns they go into are
// TEXT, and so they can be empty.
struct FixtureSchool {
    int indexID;
    const char* name;
    const char* english;
    const char* rank;
    const char* rate;
    int tuition;
};

// Listed by rank with the unranked schools at the end; the tests rely on these positions. The
// fifth entry has a rank but an empty rate, and the last has neither rate nor tuition. The IDs are
// repeated in a query in headlines(), so change both together.
const FixtureSchool kSchools[] = {
    {186131, "普林斯顿大学", "Princeton University", "1", "0.074", 40170},
    {166683, "麻省理工学院", "Massachusetts Institute of Technology", "2", "0.082", 43498},
    {166027, "哈佛大学", "Harvard University", "3", "0.058", 42292},
    {243744, "斯坦福大学", "Stanford University", "4", "0.057", 43683},
    {130794, "耶鲁大学", "Yale University", "5", "", 44000},
    {100654, "阿拉巴马农工大学", "Alabama A & M University", "99999999", "0.5", 9000},
    {100663, "阿拉巴马大学伯明翰分校", "University of Alabama at Birmingham", "99999999", "", 0},
};

// Only some of the catalogue's columns: the generator must cope with what is there.
QString writeCatalogue(const QString& dir)
{
    // Statement and database are closed on return, so the generator opens a finished file.
    const QString path = dir + QStringLiteral("/plenx.db");
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE cmsware_publish_9(IndexID INTEGER, ContentID INTEGER, S_Name TEXT, E_Name TEXT,"
            " E_letter TEXT, state TEXT, City TEXT, USnews_Pm TEXT, admission_rate TEXT, tuition INTEGER,"
            " foundtime INTEGER, sat TEXT)");
    SQLite::Statement ins(db, "INSERT INTO cmsware_publish_9 VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const FixtureSchool& s : kSchools) {
        ins.bind(1, s.indexID);
        // Keeps ContentID different from IndexID, for example 1186131 for 186131, so mixing up the
        // two columns would show.
        ins.bind(2, 1000000 + s.indexID);
        ins.bind(3, s.name);
        ins.bind(4, s.english);
        // A string of one character, the first letter of the English name: "P" for Princeton.
        ins.bind(5, std::string(1, s.english[0]));
        ins.bind(6, "马萨诸塞州");
        ins.bind(7, "Cambridge");
        ins.bind(8, s.rank);
        ins.bind(9, s.rate);
        ins.bind(10, s.tuition);
        ins.bind(11, 1800);
        ins.bind(12, "阅读 700-800，数学 710-800");
        ins.exec();
        // A statement that has run to its end must be reset before it can be bound and run for the
        // next school.
        ins.reset();
    }
    return path;
}

// The expected numbers below come from here: 160 headlines, and photos for three schools. Fields
// not set keep their defaults, among them the reference date that headlines() reads back.
democontent::Options options(const QString& catalogue, const QString& out)
{
    democontent::Options o;
    o.cataloguePath = catalogue;
    o.outDir = out;
    o.headlineCount = 160;
    o.photoSchools = 3;
    o.updateVersion = QStringLiteral("1.1");
    return o;
}

// Fingerprints of everything under static, keyed by path relative to dir so that two output
// directories can be compared. The map sorts its keys, so the order in which the file system lists
// files has no effect.
QMap<QString, QByteArray> digests(const QString& dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir + QStringLiteral("/static"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(QDir(dir).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// Reads the headlines as text rows so that two databases can be compared by content and not byte
// by byte. The fixed column list and ORDER BY make the result independent of storage order.
QStringList headlineRows(const QString& dir)
{
    SQLite::Database db(QString(dir + QStringLiteral("/content.db")).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT indexID, title, intro, content, publishDate, schoolIDs, schoolIDAsNumber,"
                             " numbersAsText FROM headlines ORDER BY indexID");
    QStringList rows;
    while (st.executeStep()) {
        QStringList cols;
        for (int i = 0; i < st.getColumnCount(); ++i)
            cols << QString::fromStdString(st.getColumn(i).getString());
        rows << cols.join(u'|');
    }
    return rows;
}

} // namespace

// initTestCase() writes a catalogue of seven schools and generates one output directory, m_out,
// which most tests then read. Tests that need another run write to their own directories under
// m_dir, so they can't disturb it. servedByTheService() adds a catalogue file to m_out and serves
// the directory.
class tst_DemoContent : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TestHome> m_home;
    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_out;

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<testing::TestHome>();
        m_catalogue = writeCatalogue(m_dir.path());
        m_out = m_dir.filePath(QStringLiteral("out"));
        QString error;
        QVERIFY2(democontent::generate(options(m_catalogue, m_out), &error), qPrintable(error));
    }

    void readsRankedSchoolsFirst()
    {
        const auto schools = democontent::readSchools(m_catalogue);
        QCOMPARE(schools.size(), qsizetype(std::size(kSchools)));
        QCOMPARE(schools.first().indexID, 186131);
        QCOMPARE(schools.first().rank, 1);
        // Position 4 is the fifth-ranked school, whose rate is the empty string in the fixture.
        QCOMPARE(schools.at(4).admissionRate, -1.0); // empty rate is unknown, not 0
        QCOMPARE(schools.last().rank, 0);             // 99999999 is unranked
    }

    // The 160 headlines must include each kind the service can answer: no school, several schools,
    // one school as a number, one as text, and items with numbers as text.
    void headlines()
    {
        SQLite::Database db(QString(m_out + QStringLiteral("/content.db")).toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM headlines").getInt(), 160);
        QVERIFY(db.execAndGet("SELECT COUNT(*) FROM headlines WHERE schoolIDs = ''").getInt() > 0);
        QVERIFY(db.execAndGet("SELECT COUNT(*) FROM headlines WHERE schoolIDs LIKE '%,%'").getInt() > 0);
        QVERIFY(db.execAndGet("SELECT COUNT(*) FROM headlines WHERE schoolIDs NOT LIKE '%,%' AND schoolIDs <> ''"
                              " AND schoolIDAsNumber = 1").getInt() > 0);
        QVERIFY(db.execAndGet("SELECT COUNT(*) FROM headlines WHERE schoolIDs NOT LIKE '%,%' AND schoolIDs <> ''"
                              " AND schoolIDAsNumber = 0").getInt() > 0);
        QVERIFY(db.execAndGet("SELECT COUNT(*) FROM headlines WHERE numbersAsText = 1").getInt() > 0);
        // Only schools of the catalogue are named.
        QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM headline_schools WHERE schoolID NOT IN"
                               " (186131,166683,166027,243744,130794,100654,100663)").getInt(), 0);
        // Dates within the year before the reference, newer for higher IDs.
        const qint64 reference = options(m_catalogue, m_out).reference.toSecsSinceEpoch();
        SQLite::Statement st(db, "SELECT publishDate, title, content FROM headlines ORDER BY indexID");
        qint64 previous = 0;
        const QRegularExpression han(QStringLiteral("\\p{Han}{4}"));
        while (st.executeStep()) {
            const qint64 date = st.getColumn(0).getInt64();
            // 366 days of 86400 seconds are 31622400 seconds. Both bounds are exclusive.
            QVERIFY(date < reference && date > reference - 366LL * 86400);
            // Strictly greater, so no two headlines share a date and newest-first order has no
            // ties. Starting from 0 also requires the first date to be positive.
            QVERIFY(date > previous);
            previous = date;
            const QString title = QString::fromStdString(st.getColumn(1).getString());
            const QString content = QString::fromStdString(st.getColumn(2).getString());
            // Four Chinese characters in a row somewhere in the title are enough.
            QVERIFY2(han.match(title).hasMatch(), qPrintable(title));
            QVERIFY(content.startsWith(QStringLiteral("<p>")));
            QVERIFY(content.count(QStringLiteral("<p>")) >= 3);
        }
    }

    void pictures()
    {
        for (const FixtureSchool& s : kSchools) {
            const QImage logo(m_out + QStringLiteral("/static/logos/%1.png").arg(s.indexID));
            // An image that is missing or can't be read has size 0 x 0, so this checks existence
            // as well.
            QCOMPARE(logo.size(), QSize(120, 120));
        }
        const auto schools = democontent::readSchools(m_catalogue);
        // Photos go to the first photoSchools entries in the order of readSchools(), here ranks 1
        // to 3, with files numbered from 1 to 4.
        for (int i = 0; i < 3; ++i) {
            for (int n = 1; n <= 4; ++n) {
                const QImage photo(m_out + QStringLiteral("/static/photos/%1/%2.jpg").arg(schools.at(i).indexID).arg(n));
                QCOMPARE(photo.size(), QSize(640, 427));
            }
        }
        // The fourth school is the first one past the limit and must not even have a directory.
        QVERIFY(!QFile::exists(m_out + QStringLiteral("/static/photos/%1").arg(schools.at(3).indexID)));
    }

    void deterministic()
    {
        // Two builds are two runs of the program: a process's warm font caches draw text with
        // slightly different pixels than a fresh one, which a build never sees.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/plenx-democontent");
        // The program is expected next to the test binary; the message names the path when it has
        // not been built.
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        QStringList outs;
        for (const char* name : {"first", "again"}) {
            const QString out = m_dir.filePath(QString::fromLatin1(name));
            QProcess run;
            run.start(program, {QStringLiteral("--catalogue"), m_catalogue, QStringLiteral("--out"), out});
            // Up to two minutes per run. The wait also fails when the process could not be
            // started.
            QVERIFY(run.waitForFinished(120000));
            // The exit code means something only after a normal exit, so this comes first.
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 0);
            outs << out;
        }
        QCOMPARE(headlineRows(outs[1]), headlineRows(outs[0]));
        // Two empty maps would be equal, so the comparison counts only if there are files.
        QVERIFY(!digests(outs[0]).isEmpty());
        // Comparing the paths first tells a missing or extra file from one with different content.
        QCOMPARE(digests(outs[1]).keys(), digests(outs[0]).keys());
        QCOMPARE(digests(outs[1]), digests(outs[0]));
    }

    void servedByTheService()
    {
        // The catalogue builder's update file would sit here.
        fixture::writeFile(m_out + QStringLiteral("/catalogue/plenx-1.1.db"), "catalogue");
        service::ContentServer server(m_out);
        QVERIFY(server.start() > 0);
        httplib::Client c("127.0.0.1", server.port());
        auto r = c.Get(fixture::verb(QStringLiteral("getNewsByPublishDateRange"),
                                     QStringLiteral("&fromPublishDate=-2147483648&toPublishDate=2147483647&maxCount=20"))
                           .c_str());
        const QJsonObject page = fixture::json(r).object();
        QCOMPARE(page.value(QStringLiteral("count")).toInt(), 20);
        // Shifted to the service's start: the newest is about a day old.
        const qint64 newest = page.value(QStringLiteral("content")).toArray().first().toObject()
                                  .value(QStringLiteral("topPublishDate")).toVariant().toLongLong();
        // The stored dates are relative to a fixed reference, so the service has to move them. The
        // margin of 600 seconds covers the time between its start and this line.
        QVERIFY(qAbs(QDateTime::currentSecsSinceEpoch() - 86400 - newest) < 600);

        r = c.Get(fixture::verb(QStringLiteral("getPictureBySchool"), QStringLiteral("&schoolID=186131")).c_str());
        const QJsonArray photos = fixture::json(r).array();
        QCOMPARE(photos.size(), 4);
        const QUrl image(photos.first().toObject().value(QStringLiteral("imageUrl")).toString());
        r = c.Get(image.path().toStdString().c_str());
        QCOMPARE(r->status, 200);
        // Decoding the body shows that the picture arrived whole, which status 200 alone would
        // not.
        QCOMPARE(QImage::fromData(QByteArray::fromStdString(r->body)).size(), QSize(640, 427));
        // This school is unranked and has no photos, but every school gets a logo.
        r = c.Get("/static/logos/100663.png");
        QCOMPARE(r->status, 200);

        r = c.Get(fixture::verb(QStringLiteral("getDBVersion")).c_str());
        QCOMPARE(fixture::json(r).array().first().toObject().value(QStringLiteral("dbUrl")).toString(),
                 server.baseURL() + QStringLiteral("/catalogue/plenx-1.1.db"));
        r = c.Get(fixture::verb(QStringLiteral("getIPhoneVersion")).c_str());
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0"));
    }

    // A catalogue that doesn't exist is not an error: the generator succeeds and writes the full
    // 160 headlines, none tied to a school.
    void withoutCatalogueOnlyGeneralHeadlines()
    {
        const QString out = m_dir.filePath(QStringLiteral("bare"));
        QVERIFY(democontent::generate(options(m_dir.filePath(QStringLiteral("missing.db")), out)));
        SQLite::Database db(QString(out + QStringLiteral("/content.db")).toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM headlines").getInt(), 160);
        QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM headline_schools").getInt(), 0);
    }
};

// generate() draws pictures with text inside this process, which needs a GUI application object
// and not just a core one.
QTEST_MAIN(tst_DemoContent)
#include "tst_DemoContent.moc"
