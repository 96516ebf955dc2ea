/*
 * Writes a small content folder to disk and serves it over HTTP on 127.0.0.1. seed() fills the
 * folder and its database; SeededServiceTest::startService() seeds a temporary directory, starts
 * the server on it and points a client at the port it got. A test then builds a path with verb(),
 * sends it with get() and parses the reply with json(). Client and server are shared by the
 * functions of a test class, so a change that one makes to the service is still there for the
 * next.
 */
#pragma once
// A small data folder for the content service tests: 30 headlines at publish dates 1000..30000,
// photos of school 12, a logo, an offered catalogue file, and a file outside static/.
#include "service/ContentDatabase.h"
#include "service/ContentServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <httplib.h>

#include <memory>

namespace fixture {

// The letters A to Z over and over, so the byte at any offset is known: offset 26 is A again, and
// the last, 4999, is H. A partial download can be checked against it.
inline QByteArray catalogueBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char('A' + i % 26));
    return bytes;
}

// Makes the parent folders first. A file that cannot be opened is passed over silently and shows
// up only when a test asks for it.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Headline i (1..30) has publish date 1000*i and these schools:
//   1-10 school 12 (odd i as a JSON number), 11-15 "7,30", 16-20 none, 21-25 "30", 26-30 "12,99".
// Headline 5 carries its numbers as strings.
inline bool seed(const QString& dir, bool relativeDates = false)
{
    using plenx::service::HeadlineRow;
    using plenx::service::PhotoRow;
    QList<HeadlineRow> headlines;
    for (int i = 1; i <= 30; ++i) {
        HeadlineRow h;
        h.indexID = i;
        h.title = QStringLiteral("头条%1").arg(i);
        h.intro = QStringLiteral("简介%1").arg(i);
        h.content = QStringLiteral("<p>正文%1</p>").arg(i);
        h.url = QStringLiteral("http://www.plenx.example/news/%1.html").arg(i);
        h.publishDate = 1000 * i;
        // Numbers 16 to 20 take the empty branch, so their school list stays empty.
        if (i <= 10) {
            h.schoolIDs = {12};
            h.schoolIDAsNumber = i % 2 == 1;
        } else if (i <= 15) {
            h.schoolIDs = {7, 30};
        } else if (i <= 20) {
        } else if (i <= 25) {
            h.schoolIDs = {30};
        } else {
            h.schoolIDs = {12, 99};
        }
        // Headline 5 is odd as well, so it has both this flag and schoolIDAsNumber set.
        h.numbersAsText = i == 5;
        headlines << h;
    }
    QList<PhotoRow> photos;
    // Positions count from 0 but file names from 1: position 3 is 4.jpg, the one photo whose
    // school number is text.
    for (int p = 0; p < 4; ++p) {
        PhotoRow row;
        row.schoolID = 12;
        row.position = p;
        row.imagePath = QStringLiteral("photos/12/%1.jpg").arg(p + 1);
        row.pageURL = QStringLiteral("http://school.plenx.example/12/photos/%1").arg(p + 1);
        row.schoolIdAsText = p == 3;
        photos << row;
        writeFile(dir + QStringLiteral("/static/photos/12/%1.jpg").arg(p + 1), "jpeg");
    }
    writeFile(dir + QStringLiteral("/static/logos/12.png"), "\x89PNG logo");
    writeFile(dir + QStringLiteral("/catalogue/plenx-1.1.db"), catalogueBytes());
    writeFile(dir + QStringLiteral("/secret.txt"), "outside static");
    // A link inside static/ whose target lies outside it. It comes after the photos because
    // writing them has created static/.
    QFile::link(dir + QStringLiteral("/secret.txt"), dir + QStringLiteral("/static/escape.txt"));
    QMap<QString, QString> meta{{QStringLiteral("catalogueVersion"), QStringLiteral("1.1")},
                                {QStringLiteral("catalogueFile"), QStringLiteral("catalogue/plenx-1.1.db")},
                                {QStringLiteral("appVersion"), QStringLiteral("1.0.0")}};
    if (relativeDates)
        meta.insert(QStringLiteral("relativeDates"), QStringLiteral("1"));
    return plenx::service::contentdb::write(dir + QStringLiteral("/content.db"), headlines, photos, meta);
}

// The parameters are appended as they are, so they must begin with an ampersand and be
// percent-encoded already, as in &schoolID=12.
inline std::string verb(const QString& ssact, const QString& params = {})
{
    return QString(QStringLiteral("/apimobile_plenx/index.php?action=service&ssact=") + ssact + params).toStdString();
}

// A failed request and a body that is not JSON both give a null document; check the result itself
// to tell them apart.
inline QJsonDocument json(const httplib::Result& r)
{
    return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)) : QJsonDocument();
}

// A test case served by one service over the seeded folder for all its functions, with a plain
// HTTP client for it.
class SeededServiceTest : public QObject {
protected:
    // Members are destroyed in reverse order, so client and server go before the folder they work
    // on.
    std::unique_ptr<testing::TestHome> m_home;
    QTemporaryDir m_data;
    std::unique_ptr<plenx::service::ContentServer> m_server;
    std::unique_ptr<httplib::Client> m_client;

    httplib::Result get(const std::string& path) { return m_client->Get(path.c_str()); }

    // For initTestCase; check QTest::currentTestFailed() before going on.
    void startService()
    {
        m_home = std::make_unique<testing::TestHome>();
        // A failure here or below leaves m_client null, and get() uses it unchecked.
        QVERIFY(seed(m_data.path()));
        m_server = std::make_unique<plenx::service::ContentServer>(m_data.path());
        const int port = m_server->start();
        QVERIFY(port > 0);
        m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    void stopService()
    {
        // Drops the client, and any connection it holds, before the server stops.
        m_client.reset();
        m_server->stop();
    }
};

} // namespace fixture
