// The map view: the projection, regions, panning and zooming, the offline outlines, and tiles
// from the local content service (drawn from the same outlines), including a server that is down.
#include "kit/core/Paths.h"
#include "kit/geo/Mercator.h"
#include "kit/geo/StateOutlines.h"
#include "kit/map/MapView.h"
#include "kit/ui/Font.h"
#include "kit/ui/Text.h"
#include "kit/map/TileSource.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/Animation.h"
#include "service/ContentServer.h"
#include "support/ServiceHome.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace kit::geo;
using kit::map::MapView;

namespace {
// An upper limit in milliseconds for the waits on tiles. QTRY_VERIFY_WITH_TIMEOUT polls and goes
// on as soon as its condition holds, so a large value costs time in a failing run alone.
constexpr int kWait = 10000;

// An annotation with a fixed place and title. The tests hold it in a shared_ptr and compare
// selectedAnnotation() with pin.get(), so it has to live as long as the map it was added to is
// asked about it.
class Pin : public kit::map::MapAnnotation {
public:
    explicit Pin(Coordinate c, const QString& title = QStringLiteral("Harvard University(哈佛大学)"))
        : m_c(c), m_title(title)
    {
    }
    Coordinate coordinate() const override { return m_c; }
    QString title() const override { return m_title; }
    QString subtitle() const override { return QString(); }

private:
    Coordinate m_c;
    QString m_title;
};

const Coordinate kHarvard{42.374471, -71.118313};

// Renders the whole map into an image of the view's size and reads one pixel, so p is in view
// coordinates and has to lie inside the bounds. The image starts out black, since a new QImage
// holds undefined pixels. The painter is ended before the read so that the drawing is complete.
QColor pixelAt(MapView& map, const QPointF& p)
{
    QImage image(map.bounds().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    map.render(painter);
    painter.end();
    return image.pixelColor(p.toPoint());
}
// The same drawing as in pixelAt(), but the whole picture is handed back so that two states of the
// map can be compared pixel by pixel.
QImage rendered(MapView& map)
{
    QImage image(map.bounds().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    map.render(painter);
    return image;
}
} // namespace

class MapViewTest : public QObject {
    Q_OBJECT

private slots:
    // Several tests read the zoom or the callout directly after a change, without waiting, so no
    // animation may still be under way at that moment.
    void initTestCase() { kit::ui::Animation::setAnimationsEnabled(false); }

    void mercatorRoundTrip_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("harvard") << kHarvard.latitude << kHarvard.longitude;
        QTest::newRow("origin") << 0.0 << 0.0;
        QTest::newRow("south east") << -33.9 << 151.2;
    }
    // Projects each place and turns it back. The tolerance of 1e-9 degrees is about a tenth of a
    // millimetre on the ground. The rows cover both hemispheres in each direction, and the origin,
    // where a sign error would go unnoticed by itself.
    void mercatorRoundTrip()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const Coordinate back = Mercator::unproject(Mercator::project({latitude, longitude}));
        QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
        QVERIFY(std::abs(back.longitude - longitude) < 1e-9);
    }

    void mercatorMatchesTheTileGrid()
    {
        // The tile servers' own numbering: Boston is tile 9/154/189.
        const QPointF unit = Mercator::project(kHarvard);
        // Zoom 9 has 2^9 = 512 tiles along each side, and project() gives a position within a unit
        // square. For Harvard, x is (180 - 71.118313) / 360 = 0.30245, times 512 = 154.85, so
        // column 154. The y of about 0.3698 gives 189.3, so row 189. Rounding instead of flooring
        // would give column 155.
        QCOMPARE(int(std::floor(unit.x() * 512)), 154);
        QCOMPARE(int(std::floor(unit.y() * 512)), 189);
        // Fixes the origin of the unit square: longitude -180 is its left edge, and the equator is
        // halfway down.
        QCOMPARE(Mercator::project({0, -180}), QPointF(0, 0.5));
    }

    void regionSetsCentreAndSpan()
    {
        MapView map(QRectF(0, 0, 288, 145));
        // The same span in degrees needs more pixels in latitude than in longitude here, by 1 /
        // cos(42.37°), about 1.35. In this wide, low view the height is therefore the tighter
        // side: latitude shows 0.0016 degrees and longitude about 288 / 145 × 1.35 × 0.0016 =
        // 0.0043.
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        QVERIFY(std::abs(map.centerCoordinate().latitude - kHarvard.latitude) < 1e-9);
        // The span fits: the tighter direction shows exactly it, the other at least it.
        const CoordinateSpan shown = map.region().span;
        // Either direction may be the exact one, depending on the view's shape, hence the "or".
        // The next check demands that neither shows less than was asked for.
        QVERIFY(std::abs(shown.latitudeDelta - 0.0016) < 1e-6 || std::abs(shown.longitudeDelta - 0.0016) < 1e-6);
        QVERIFY(shown.latitudeDelta >= 0.0016 - 1e-6 && shown.longitudeDelta >= 0.0016 - 1e-6);
        QCOMPARE(map.convertCoordinateToPoint(kHarvard), map.bounds().center());
    }

    void panAndZoomFollowTheFinger()
    {
        MapView map(QRectF(0, 0, 320, 400));
        map.setRegion({kHarvard, {1, 1}});
        const QPointF before = map.convertCoordinateToPoint(kHarvard);
        // The offset is how far the map's content moves on the screen: 30 pixels right and 20 up.
        // That is why the y check below adds 20 where the x check subtracts 30.
        map.panBy(QPointF(30, -20));
        const QPointF after = map.convertCoordinateToPoint(kHarvard);
        QVERIFY(std::abs(after.x() - before.x() - 30) < 1e-6);
        QVERIFY(std::abs(after.y() - before.y() + 20) < 1e-6);
        // The point under the wheel stays put while the zoom changes.
        const QPointF under(100, 300);
        // The coordinate is taken before the zoom and converted back after it. An anchor at the
        // view's centre would pass the zoom check but move this point, which lies well away from
        // the centre at (160, 200).
        const Coordinate there = map.convertPointToCoordinate(under);
        const double zoom = map.zoomLevel();
        map.zoomBy(1, under);
        QCOMPARE(map.zoomLevel(), zoom + 1);
        const QPointF still = map.convertCoordinateToPoint(there);
        QVERIFY((still - under).manhattanLength() < 1e-6);
        // A level beyond the range is clamped to kMaxZoom, not ignored.
        map.setZoomLevel(40);
        QCOMPARE(map.zoomLevel(), MapView::kMaxZoom);
    }

    void dragAndDoubleTap()
    {
        MapView map(QRectF(0, 0, 320, 400));
        map.setTileURLTemplate(QString());
        map.setRegion({kHarvard, {1, 1}});
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        const QPointF before = map.convertCoordinateToPoint(kHarvard);
        QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 100));
        // The drag comes in two steps, a short one of 10 pixels and a longer one. The map has to
        // end up moved by the full (50, 40) between press and release, so the first short step may
        // not be lost.
        QTest::mouseMove(&map, QPoint(110, 100));
        QTest::mouseMove(&map, QPoint(150, 140));
        QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(150, 140));
        QVERIFY((map.convertCoordinateToPoint(kHarvard) - before - QPointF(50, 40)).manhattanLength() < 1e-6);
        const double zoom = map.zoomLevel();
        // The zoom is compared right after the double tap, which has to raise it by exactly one
        // level.
        QTest::mouseDClick(&map, Qt::LeftButton, {}, QPoint(160, 200));
        QCOMPARE(map.zoomLevel(), zoom + 1);
        // With scrolling off, the same kind of drag must leave the map where it is. The reference
        // point is taken afresh because the double tap above has changed the zoom.
        map.setScrollEnabled(false);
        const QPointF fixed = map.convertCoordinateToPoint(kHarvard);
        QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&map, QPoint(160, 160));
        QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(160, 160));
        QCOMPARE(map.convertCoordinateToPoint(kHarvard), fixed);
    }

    void touchingThePinShowsItsCallout()
    {
        MapView map(QRectF(0, 0, 320, 400));
        map.setTileURLTemplate(QString());
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        auto pin = std::make_shared<Pin>(kHarvard);
        map.addAnnotation(pin);
        map.show();
        QVERIFY(QTest::qWaitForWindowExposed(&map));
        const QPointF at = map.convertCoordinateToPoint(kHarvard);
        // The pin's picture stands above its coordinate, so the click goes 18 pixels higher: with
        // the coordinate at the view's centre (160, 200), that is (160, 182).
        QTest::mouseClick(&map, Qt::LeftButton, {}, (at - QPointF(0, 18)).toPoint());
        QCOMPARE(map.selectedAnnotation(), pin.get());
        // A click on bare map near the lower left corner, away from the pin and its callout,
        // clears the selection.
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(20, 380));
        QVERIFY(!map.selectedAnnotation());
    }

    // A school's names take one to three lines in the callout; every line shows inside it.
    void calloutHoldsTheWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("one line") << QStringLiteral("Yale University(耶鲁大学)");
        QTest::newRow("two lines") << QStringLiteral("Massachusetts Institute of Technology(麻省理工学院)");
        QTest::newRow("three lines")
            << QStringLiteral("University of Wisconsin-Madison Graduate School of Public Affairs(威斯康星大学麦迪逊分校公共事务研究生院)");
    }
    // Measures the title on its own with the callout's font and compares that with the frame the
    // map has chosen. The rows differ in title length, so the frame has to grow with the wrapped
    // text while still fitting in the view.
    void calloutHoldsTheWholeTitle()
    {
        QFETCH(QString, title);
        MapView map(QRectF(0, 0, 320, 416));
        map.setTileURLTemplate(QString());
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        auto pin = std::make_shared<Pin>(kHarvard, title);
        map.addAnnotation(pin);
        map.selectAnnotation(pin.get());
        const QRectF callout = map.calloutFrame();
        QVERIFY(!callout.isNull());
        const QFont font = kit::ui::Font::boldSystemFontOfSize(14);
        // The text is wrapped at the callout's width less 20 pixels, since the text does not use
        // the full width of the bubble. The frame must then be at least 12 pixels taller than the
        // wrapped text.
        const double whole = kit::ui::sizeWithFontConstrainedToSize(title, font, QSizeF(callout.width() - 20, 0)).height();
        QVERIFY2(callout.height() >= whole + 12, qPrintable(QStringLiteral("%1 < %2").arg(callout.height()).arg(whole + 12)));
        QVERIFY(map.bounds().contains(callout));
        // The map reports texts that it could not show in full; a callout that fits its title
        // leaves that list empty.
        QVERIFY(map.cutTexts().isEmpty());
        // The bubble is drawn down to its last line.
        const QColor bottom = pixelAt(map, QPointF(callout.left() + 3, callout.bottom() - 4));
        // The bubble is dark, so a pixel 3 in from its left and 4 above its bottom has a lightness
        // below 60 of 255. The colour's name goes into the failure message.
        QVERIFY2(bottom.lightness() < 60, qPrintable(bottom.name()));
    }

    // The callout belongs to its pin: it moves with it, leaves the view with it and comes back with it.
    void calloutFollowsItsPin_data()
    {
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<bool>("shows");
        QTest::newRow("a little right") << QPointF(40, 0) << true;
        QTest::newRow("near the left edge") << QPointF(-150, 0) << true;
        QTest::newRow("off to the left") << QPointF(-200, 0) << false;
        QTest::newRow("off to the right") << QPointF(200, 0) << false;
        QTest::newRow("off the top") << QPointF(0, -230) << false;
        QTest::newRow("off the bottom") << QPointF(0, 260) << false;
    }
    // The pin starts at the centre (160, 208) of a 320 × 416 view, and each row moves it. A pan of
    // -150 puts it at x = 10, still inside, while -200 puts it at -40, outside. Vertically, -230
    // gives y = -22 and 260 gives y = 468, both outside.
    void calloutFollowsItsPin()
    {
        QFETCH(QPointF, pan);
        QFETCH(bool, shows);
        MapView map(QRectF(0, 0, 320, 416));
        map.setTileURLTemplate(QString());
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        auto pin = std::make_shared<Pin>(kHarvard);
        map.addAnnotation(pin);
        map.selectAnnotation(pin.get());
        const QRectF before = map.calloutFrame();
        QVERIFY(!before.isNull());
        map.panBy(pan);
        const QPointF at = map.convertCoordinateToPoint(kHarvard);
        const QRectF after = map.calloutFrame();
        // Although the frame is null when the pin is out of view, the selection itself has to
        // survive: panning back must bring the callout up again without a new click.
        if (!shows) {
            QVERIFY2(after.isNull(), qPrintable(QStringLiteral("callout at %1,%2 for a pin at %3,%4")
                                                    .arg(after.left()).arg(after.top()).arg(at.x()).arg(at.y())));
            QVERIFY(map.cutTexts().isEmpty());
            // Nothing of it is drawn: the map looks as it does with no pin selected.
            const QImage selected = rendered(map);
            // Deselecting must change nothing in the picture, which shows that a selected pin
            // outside the view leaves no part of its callout behind.
            map.deselectAnnotation();
            QVERIFY(rendered(map) == selected);
            // The selection is restored because the check after the pan back expects the callout
            // to return.
            map.selectAnnotation(pin.get());
        } else {
            QVERIFY(!after.isNull());
            // Only the vertical position is tied exactly to the pan. Horizontally the view's edge
            // may shift the bubble relative to its pin, so that is checked as a range below.
            QCOMPARE(after.top(), before.top() + pan.y());
            // The bubble stands over its pin, whatever the edge does.
            QVERIFY2(after.left() + 10 <= at.x() && at.x() <= after.right() - 10,
                     qPrintable(QStringLiteral("pin at %1, callout %2..%3").arg(at.x()).arg(after.left()).arg(after.right())));
        }
        // Back where it was, the callout is too.
        map.panBy(-pan);
        QCOMPARE(map.calloutFrame(), before);
    }

    void outlinesResource()
    {
        const auto shipped = MapView::shippedOutlines();
        QVERIFY(shipped);
        QCOMPARE(shipped->states().size(), 56);
        QVERIFY(kit::geo::StateOutlines::fromData(QByteArray("not outlines")) == nullptr);
        QString error;
        // compile() reports bad input in two ways, an empty result and a message in error. This
        // JSON is well formed but is a lone Feature, not a FeatureCollection.
        QVERIFY(kit::geo::StateOutlines::compile("{\"type\":\"Feature\"}", &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // A square of 20 × 20 degrees around the origin. Its ring has five points because a
        // GeoJSON ring repeats the first point to close itself. What compile() returns is then
        // read back by fromData(), so writer and reader are checked against each other.
        const QByteArray one = kit::geo::StateOutlines::compile(
            R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Square"},
            "geometry":{"type":"Polygon","coordinates":[[[-10,-10],[10,-10],[10,10],[-10,10],[-10,-10]]]}}]})",
            &error);
        const auto square = kit::geo::StateOutlines::fromData(one);
        QVERIFY(square);
        QCOMPARE(square->states().first().name, QStringLiteral("Square"));
        // A truncated resource is refused, not half read.
        QVERIFY(!kit::geo::StateOutlines::fromData(one.left(one.size() - 9)));
    }

    void baseLayerWorksOffline()
    {
        MapView map(QRectF(0, 0, 320, 400));
        map.setTileURLTemplate(QString());
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        // With no tiles in play, the colours checked below can come from the outlines alone.
        QCOMPARE(map.visibleTileCount(), 0);
        // Cambridge is land; far out in the Atlantic is water.
        QCOMPARE(pixelAt(map, map.bounds().center() + QPointF(40, 40)), kit::geo::StateOutlines::landColor());
        map.setCenterCoordinate({38.0, -60.0});
        QCOMPARE(pixelAt(map, map.bounds().center()), kit::geo::StateOutlines::waterColor());
    }

    void tilesFromTheLocalService()
    {
        // The service starts before the map is made, because the map is expected to have the
        // service's address in its template without being told. Being declared first, the service
        // also outlives the map.
        Serving s;
        QVERIFY(s.start());
        MapView map(QRectF(0, 0, 320, 400));
        QCOMPARE(map.tileURLTemplate(), s.server->baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
        map.setRegion({kHarvard, {3, 3}});
        // The count has to be above zero, or the comparison of loaded with visible tiles below
        // would hold with nothing loaded.
        QVERIFY(map.visibleTileCount() > 0);
        // The waiting macro runs the event loop, which lets the replies arrive. Loading is over
        // when each visible tile has either loaded or failed, so the two counts are checked
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!map.isLoadingTiles(), kWait);
        QCOMPARE(map.loadedVisibleTileCount(), map.visibleTileCount());
        QCOMPARE(map.failedVisibleTileCount(), 0);
        // The tiles went to the tile folder of the caches, not the pictures'.
        QVERIFY(!QDir(kit::Paths::cachesDirectory() + QStringLiteral("/tiles")).isEmpty());
    }

    void aFailingTileLeavesTheBaseLayer()
    {
        Serving s;
        QVERIFY(s.start());
        plenx::service::Fault down;
        down.status = 503;
        // The fault is in place before the map exists, so no tile can load ahead of it. Each
        // visible tile must then count as failed, with the land colour still drawn underneath.
        s.server->setFault(QStringLiteral("tiles"), down);
        MapView map(QRectF(0, 0, 320, 400));
        map.setRegion({kHarvard, {0.0016, 0.0016}});
        QTRY_VERIFY_WITH_TIMEOUT(!map.isLoadingTiles(), kWait);
        QCOMPARE(map.loadedVisibleTileCount(), 0);
        QCOMPARE(map.failedVisibleTileCount(), map.visibleTileCount());
        QCOMPARE(pixelAt(map, map.bounds().center() + QPointF(40, 40)), kit::geo::StateOutlines::landColor());
        // The attribution names the tiles' source while tiles are asked for.
        QVERIFY(!map.attribution().isEmpty());
    }

    // A tile of 5000 × 5000 pixels (a small file) is held at the side it is drawn at.
    void largeTileIsHeldAtItsShownSize_data()
    {
        QTest::addColumn<bool>("downloaded"); // else handed over decoded
        QTest::newRow("downloaded") << true;
        QTest::newRow("handed over") << false;
    }
    // Both ways into the map must scale the picture down: a download, and an image passed to
    // setTileImage(). At four bytes a pixel the full picture would take 5000 × 5000 × 4 =
    // 100,000,000 bytes.
    void largeTileIsHeldAtItsShownSize()
    {
        QFETCH(bool, downloaded);
        Serving s;
        QVERIFY(s.start());
        // One bit a pixel and one colour throughout, so the PNG packs into very little. The size
        // check below confirms that the file gives no hint of how large the decoded picture is.
        QImage huge(5000, 5000, QImage::Format_Mono);
        huge.fill(1);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(huge.save(&buffer, "PNG"));
        QVERIFY(png.size() < 1024 * 1024);
        plenx::service::Fault answer;
        answer.replaceBody = true;
        answer.body = png;
        s.server->setFault(QStringLiteral("tiles"), answer);
        MapView map(QRectF(0, 0, 120, 120));
        map.setZoomLevel(9);
        map.setCenterCoordinate(kHarvard);
        // Only tile 9/154/189, the one that holds Harvard, is handed over. Any other visible tile
        // still comes from the service, with the same large picture.
        if (!downloaded)
            map.setTileImage(9, 154, 189, huge);
        QTRY_VERIFY_WITH_TIMEOUT(!map.isLoadingTiles(), kWait);
        QCOMPARE(map.loadedVisibleTileCount(), map.visibleTileCount());
        const int side = int(Mercator::kTileSize);
        QCOMPARE(map.heldTileSize(9, 154, 189), QSize(side, side));
        const qint64 tiles = map.visibleTileCount();
        // Allows four bytes a pixel for each visible tile at its drawn size. The product starts
        // from a qint64, so it is computed in 64 bits throughout.
        QVERIFY(kit::map::TileSource::downloader()->memoryUsage() <= tiles * side * side * 4);
    }

    void tileAddresses_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("url");
        // Qt Test stores plain string literals as QString, which is why they fit the QString
        // columns.
        QTest::newRow("filled") << "http://t.example/{z}/{x}/{y}.png" << 9 << 154 << 189 << "http://t.example/9/154/189.png";
        // Zoom 1 has two columns, 0 and 1, so x = 2 names no tile.
        QTest::newRow("outside the grid") << "http://t.example/{z}/{x}/{y}.png" << 1 << 2 << 0 << "";
        QTest::newRow("no template") << "" << 1 << 0 << 0 << "";
        QTest::newRow("not the web") << "file:///{z}/{x}/{y}.png" << 1 << 0 << 0 << "";
    }
    void tileAddresses()
    {
        QFETCH(QString, pattern);
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, url);
        // A refused request gives an empty URL, whose text is an empty string, so one comparison
        // serves the good rows and the refused ones.
        QCOMPARE(kit::map::TileSource::tileURL(pattern, z, x, y).toString(), url);
    }

    void userAgentNamesTheApp() { QVERIFY(kit::map::TileSource::userAgent().startsWith("Plenx/")); }

private:
    // A content service on a temporary data folder of its own. Members are destroyed in reverse
    // order, so home goes before the folder it works in. server is borrowed from home and is null
    // until start() has run.
    struct Serving {
        QTemporaryDir data;
        std::unique_ptr<testing::ServiceHome> home;
        plenx::service::ContentServer* server = nullptr;
        // The outlines have to be in the data folder before the service is created on it. The
        // result tells whether the service is answering, so callers check it before they use
        // server.
        bool start()
        {
            // The service draws its tiles from the outlines the build made for it.
            QDir().mkpath(data.filePath(QStringLiteral("map")));
            QFile::copy(kit::Paths::resourceDirectory() + QStringLiteral("/map/us-states.outlines"),
                        data.filePath(QStringLiteral("map/us-states.outlines")));
            home = std::make_unique<testing::ServiceHome>(data.path());
            server = home->server();
            return home->isServing();
        }
    };
};

// Supplies main() with a QApplication, which the map widget needs. The .moc file is included
// because the class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(MapViewTest)
#include "tst_MapView.moc"
