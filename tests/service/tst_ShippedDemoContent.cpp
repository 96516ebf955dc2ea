// The demo content the build generates from the real catalogue, as scripts/run serves it: enough
// headlines of every shape, photos, a logo at every catalogue address, the newer catalogue.
#include "ServiceFixture.h"
#include "service/ContentServer.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

// Checks the generated demo content in two ways: by reading content.db and the catalogue through
// SQLite, and by serving the data folder with an in-process ContentServer and asking it over HTTP.
// The folders are found relative to the test executable, under ../share. initTestCase opens
// content.db into m_db, which the headline, photo and serving cases share, and skips the class
// when either database is absent. The catalogue is opened by the cases that compare school IDs and
// logo addresses with it.
QString shareDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../share"); }
QString serviceData() { return shareDir() + QStringLiteral("/plenx-service"); }
QString catalogue() { return shareDir() + QStringLiteral("/plenx/plenx.db"); }

// Reads the first column of the first row. A count without GROUP BY gives a row even for an empty
// table, while a query that finds no row makes execAndGet throw.
int scalar(SQLite::Database& db, const char* sql) { return db.execAndGet(sql).getInt(); }

} // namespace

class tst_ShippedDemoContent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Existence is checked before opening because SQLiteCpp opens read-only by default and
        // throws when the file is missing.
        if (!QFileInfo::exists(serviceData() + QStringLiteral("/content.db")) || !QFileInfo::exists(catalogue()))
            QSKIP("the demo content is not generated in this build");
        m_db = std::make_unique<SQLite::Database>(QFile::encodeName(serviceData() + QStringLiteral("/content.db"))
                                                      .toStdString());
    }

    void headlines()
    {
        SQLite::Database& db = *m_db;
        QVERIFY(scalar(db, "SELECT count(*) FROM headlines") >= 150);
        // Dates spread over the last year (the service shifts them to end a day before it starts).
        const int span = scalar(db, "SELECT max(publishDate) - min(publishDate) FROM headlines");
        // The bounds in seconds are 25,920,000 (300 days) and 31,622,400 (366 days, which leaves
        // room for a leap year).
        QVERIFY2(span > 300 * 86400 && span <= 366 * 86400, qPrintable(QString::number(span)));
        // "SchoolID" naming no school, one, several; one school in both wire forms.
        QVERIFY(scalar(db, "SELECT count(*) FROM headlines WHERE schoolIDs = ''") > 0);
        // schoolIDs is comma-separated text: empty means no school, a comma means at least two.
        // The next two queries exclude both and so look at single IDs, split by schoolIDAsNumber.
        QVERIFY(scalar(db, "SELECT count(*) FROM headlines WHERE schoolIDs LIKE '%,%'") > 0);
        QVERIFY(scalar(db, "SELECT count(*) FROM headlines WHERE schoolIDs NOT LIKE '%,%' AND schoolIDs <> ''"
                           " AND schoolIDAsNumber = 1") > 0);
        QVERIFY(scalar(db, "SELECT count(*) FROM headlines WHERE schoolIDs NOT LIKE '%,%' AND schoolIDs <> ''"
                           " AND schoolIDAsNumber = 0") > 0);

        // Chinese titles, articles of a few paragraphs, a page address, schools that exist.
        SQLite::Database cat(QFile::encodeName(catalogue()).toStdString());
        // The catalogue's IDs are loaded once into a set, so each headline's schools are checked
        // by lookup and not by a query of their own.
        QSet<qint32> schools;
        SQLite::Statement ids(cat, "SELECT IndexID FROM cmsware_publish_9");
        while (ids.executeStep())
            schools.insert(ids.getColumn(0).getInt());
        const QRegularExpression han(QStringLiteral("\\p{Han}"));
        SQLite::Statement q(db, "SELECT title, intro, content, url, schoolIDs FROM headlines");
        while (q.executeStep()) {
            const QString title = QString::fromStdString(q.getColumn(0).getString());
            // One Han character anywhere in the title is enough, so titles that mix in Latin names
            // or digits pass.
            QVERIFY2(han.match(title).hasMatch(), qPrintable(title));
            QVERIFY(!q.getColumn(1).getString().empty());
            // Counts the literal text <p>, so a paragraph tag with attributes would not be
            // counted.
            QVERIFY(QString::fromStdString(q.getColumn(2).getString()).count(QStringLiteral("<p>")) >= 3);
            QVERIFY(QString::fromStdString(q.getColumn(3).getString()).startsWith(QStringLiteral("http")));
            const QString list = QString::fromStdString(q.getColumn(4).getString());
            // A text such as "12,7" gives two lookups. Skipping empty parts matters for headlines
            // without a school: an empty text would otherwise yield one empty part, which toInt
            // turns into 0.
            for (const QString& id : list.split(u',', Qt::SkipEmptyParts))
                QVERIFY2(schools.contains(id.toInt()), qPrintable(list));
        }
    }

    void photos()
    {
        SQLite::Database& db = *m_db;
        // The inner query keeps the schools with four or more photos and the outer one counts
        // them, so photos heaped on a few schools would not satisfy it.
        QVERIFY(scalar(db, "SELECT count(*) FROM (SELECT schoolID FROM photos GROUP BY schoolID"
                           " HAVING count(*) >= 4)") >= 50);
        SQLite::Statement q(db, "SELECT imagePath FROM photos");
        int checked = 0;
        while (q.executeStep()) {
            const QString path = serviceData() + QStringLiteral("/static/") + QString::fromStdString(q.getColumn(0).getString());
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            // The counter is compared before it goes up, so rows 0 to 7 are decoded. QImage is
            // null when the file cannot be read as a picture.
            if (checked++ < 8) // a few decoded in full; the rest only need to be there
                QVERIFY(!QImage(path).isNull());
        }
    }

    // Every catalogue Logo address names a picture the service has.
    void logoForEverySchool()
    {
        SQLite::Database cat(QFile::encodeName(catalogue()).toStdString());
        SQLite::Statement q(cat, "SELECT Logo FROM cmsware_publish_9");
        int n = 0;
        while (q.executeStep()) {
            const QUrl logo(QString::fromStdString(q.getColumn(0).getString()));
            QVERIFY2(logo.path().startsWith(QStringLiteral("/static/logos/")), qPrintable(logo.toString()));
            // The address path already begins with /static/logos/, so appending it to the data
            // folder gives the file on disk. Scheme and host of the address play no part.
            QVERIFY2(QFileInfo(serviceData() + logo.path()).isFile(), qPrintable(logo.toString()));
            ++n;
        }
        // Without this an empty catalogue would pass, since the loop would have checked nothing.
        QVERIFY(n > 1000);
    }

    // Served as scripts/run serves it: a page, photos of a school, the newer catalogue in full.
    void served()
    {
        plenx::service::ContentServer server(serviceData());
        const int port = server.start();
        QVERIFY(port > 0);
        httplib::Client client("127.0.0.1", port);
        // The range spans every 32-bit value, so no headline is lost to the dates and maxCount
        // alone sets the answer to 20.
        auto r = client.Get("/apimobile_plenx/index.php?action=service&ssact=getNewsByPublishDateRange"
                            "&fromPublishDate=-2147483648&toPublishDate=2147483647&maxCount=20");
        QVERIFY(r);
        QCOMPARE(fixture::json(r).object().value(QStringLiteral("count")).toInt(), 20);

        // The school is looked up in the database the server also serves from, so at least four
        // pictures are known to exist for it.
        const int school = m_db->execAndGet("SELECT schoolID FROM photos GROUP BY schoolID HAVING count(*) >= 4 LIMIT 1")
                               .getInt();
        r = client.Get(("/apimobile_plenx/index.php?action=service&ssact=getPictureBySchool&schoolID="
                        + std::to_string(school)).c_str());
        QVERIFY(r);
        QVERIFY(fixture::json(r).array().size() >= 4);

        r = client.Get("/apimobile_plenx/index.php?action=service&ssact=getDBVersion");
        QVERIFY(r);
        const QJsonObject offer = fixture::json(r).array().first().toObject();
        const QUrl db(offer.value(QStringLiteral("dbUrl")).toString());
        QVERIFY(db.isValid());
        // Just the path of the offered address is used; the request goes through the client
        // already bound to this server's port.
        r = client.Get(db.path().toStdString().c_str());
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(r->get_header_value("Content-Length"), std::to_string(r->body.size()));
        // SQLite database files begin with this text, so an error page sent with status 200 would
        // be caught.
        QVERIFY(QByteArray::fromStdString(r->body).startsWith("SQLite format 3"));
        server.stop();
    }

private:
    std::unique_ptr<SQLite::Database> m_db;
};

QTEST_GUILESS_MAIN(tst_ShippedDemoContent)
#include "tst_ShippedDemoContent.moc"
