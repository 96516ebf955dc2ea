// The service's map tiles: drawn from the state outlines of its data folder, with the fault key
// "tiles" for a tile server that is down.
#include "service/ContentServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <httplib.h>

// Asks a running service for map tiles and checks status, type, size and the colour of the middle
// pixel. QtTest calls init() before each data row as well as each test, so every row gets a new
// server, and a fault set in one test cannot reach another. The data folder, however, lives as
// long as the test object and is reused by those servers.
class MapTilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QDir().mkpath(m_data.filePath(QStringLiteral("map")));
        const QString outlines = qEnvironmentVariable("PLENX_RESOURCE_DIR") + QStringLiteral("/map/us-states.outlines");
        // QFile::copy does not overwrite, so from the second call on it fails and the existing
        // file is accepted instead.
        QVERIFY(QFile::copy(outlines, m_data.filePath(QStringLiteral("map/us-states.outlines")))
                || QFile::exists(m_data.filePath(QStringLiteral("map/us-states.outlines"))));
        m_server = std::make_unique<plenx::service::ContentServer>(m_data.path());
        QVERIFY(m_server->start() > 0);
    }
    void cleanup() { m_server.reset(); }

    void tiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QColor>("centre"); // of a 200 answer
        // Boston at zoom 9 is land; the middle of the Atlantic is water.
        QTest::newRow("land") << "/tiles/12/1237/1514.png" << 200 << QColor(0xf2, 0xef, 0xe6);
        // At zoom 5 the world is 32 tiles wide, so column 12 begins at 12 / 32 * 360 - 180 = -45
        // degrees longitude.
        QTest::newRow("ocean") << "/tiles/5/12/12.png" << 200 << QColor(0xb5, 0xd0, 0xe0);
        // Zoom 1 has columns 0 and 1, so 2 is the first one outside.
        QTest::newRow("outside the grid") << "/tiles/1/2/0.png" << 404 << QColor();
        QTest::newRow("too deep") << "/tiles/25/0/0.png" << 404 << QColor();
        QTest::newRow("not a number") << "/tiles/a/0/0.png" << 404 << QColor();
    }
    void tiles()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QColor, centre);
        httplib::Client client("127.0.0.1", m_server->port());
        const auto res = client.Get(path.toStdString());
        QVERIFY(res);
        QCOMPARE(res->status, status);
        if (status != 200)
            return;
        QCOMPARE(QString::fromStdString(res->get_header_value("Content-Type")), QStringLiteral("image/png"));
        const QImage tile = QImage::fromData(QByteArray::fromStdString(res->body), "PNG");
        // Data that is no PNG gives a null image, which fails here before a pixel is read.
        QCOMPARE(tile.size(), QSize(256, 256));
        QCOMPARE(tile.pixelColor(128, 128), centre);
    }

    void downServerAnswersTheFault()
    {
        plenx::service::Fault down;
        down.status = 503;
        m_server->setFault(QStringLiteral("tiles"), down);
        httplib::Client client("127.0.0.1", m_server->port());
        const auto res = client.Get("/tiles/5/12/12.png");
        QVERIFY(res);
        QCOMPARE(res->status, 503);
    }

private:
    // Declared before the server so that it is destroyed after it; the folder outlasts its user.
    QTemporaryDir m_data;
    std::unique_ptr<plenx::service::ContentServer> m_server;
};

QTEST_GUILESS_MAIN(MapTilesTest)
#include "tst_MapTiles.moc"
