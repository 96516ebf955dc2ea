// The map view's frame after a pan of one screen over tiles it holds decoded, against painting
// the same decoded tiles at the same places with a bare painter (bar 1.5); and, for information,
// a frame of the offline state outlines at a school's zoom against the same bare tile painting.
#include "kit/geo/Mercator.h"
#include "kit/map/MapView.h"
#include "support/BenchRatio.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using kit::geo::Coordinate;
using kit::geo::Mercator;
using kit::map::MapView;

constexpr int kZoom = 16;
const QSizeF kView(320, 400);
const Coordinate kHarvard{42.374471, -71.118313};

QImage tileImage(int x, int y)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf2, 0xef, 0xe6));
    QPainter p(&image);
    p.setPen(QColor(0x9c, 0x94, 0xa8));
    for (int i = 0; i < 256; i += 32)
        p.drawLine(i, 0, 255 - i, 255);
    p.fillRect(QRect(40, 40, 60, 30), QColor(0xb5, 0xd0, 0xe0));
    p.drawText(QRect(0, 200, 256, 40), Qt::AlignCenter, QStringLiteral("%1/%2").arg(x).arg(y));
    return image;
}

struct Tiles {
    QHash<QPair<int, int>, QImage> images;
    const QImage& at(int x, int y)
    {
        auto it = images.find({x, y});
        if (it == images.end())
            it = images.insert({x, y}, tileImage(x, y));
        return *it;
    }
};

Tiles g_tiles;

// Every tile of the zoom the view at `center` shows, with where it goes: what both sides paint.
QList<std::pair<QRectF, const QImage*>> visible(const Coordinate& center)
{
    QList<std::pair<QRectF, const QImage*>> out;
    const int n = 1 << kZoom;
    const double world = Mercator::worldSize(kZoom);
    const QPointF c = Mercator::project(center);
    const QPointF a = c - QPointF(kView.width() / 2 / world, kView.height() / 2 / world);
    const QPointF b = c + QPointF(kView.width() / 2 / world, kView.height() / 2 / world);
    for (int y = int(std::floor(a.y() * n)); y <= int(std::floor(b.y() * n)); ++y)
        for (int x = int(std::floor(a.x() * n)); x <= int(std::floor(b.x() * n)); ++x) {
            const QPointF topLeft = QPointF(kView.width() / 2, kView.height() / 2) + (QPointF(double(x) / n, double(y) / n) - c) * world;
            out.append({QRectF(topLeft, QSizeF(256, 256)), &g_tiles.at(x, y)});
        }
    return out;
}

MapView* g_map = nullptr;
QImage* g_frame = nullptr;
Coordinate g_left, g_right;

// Every tile around the centre, more than the view shows.
void giveTiles(MapView* map, const Coordinate& center)
{
    const int n = 1 << kZoom;
    const QPointF c = Mercator::project(center);
    const int cx = int(std::floor(c.x() * n)), cy = int(std::floor(c.y() * n));
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            map->setTileImage(kZoom, x, y, g_tiles.at(x, y));
}

void BM_MapPanOverCachedTiles(benchmark::State& state)
{
    bool toRight = true;
    for (auto _ : state) {
        g_map->panBy(QPointF(toRight ? -kView.width() : kView.width(), 0));
        toRight = !toRight;
        QPainter painter(g_frame);
        g_map->render(painter);
    }
    if (g_map->loadedVisibleTileCount() != g_map->visibleTileCount())
        state.SkipWithError("the view lacked tiles");
}

void BM_BareTilePainting(benchmark::State& state)
{
    const QList<std::pair<QRectF, const QImage*>> left = visible(g_left);
    const QList<std::pair<QRectF, const QImage*>> right = visible(g_right);
    bool toRight = true;
    for (auto _ : state) {
        const auto& tiles = toRight ? right : left;
        toRight = !toRight;
        QPainter painter(g_frame);
        painter.setClipRect(QRectF(QPointF(), kView));
        for (const auto& [rect, image] : tiles)
            painter.drawImage(QPointF(std::round(rect.left()), std::round(rect.top())), *image);
    }
}

void BM_MapOutlinesAtSchoolZoom(benchmark::State& state)
{
    MapView map(QRectF(QPointF(), kView));
    map.setTileURLTemplate(QString());
    map.setRegion({kHarvard, {0.0016, 0.0016}});
    QImage frame(kView.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        map.render(painter);
    }
}

} // namespace

BENCHMARK(BM_MapPanOverCachedTiles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareTilePainting)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MapOutlinesAtSchoolZoom)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PLENX_RESOURCE_DIR", PLENX_STAGE_DIR);
    qputenv("PLENX_MAP_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png"); // never asked: every tile is at hand
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_frame = new QImage(kView.toSize(), QImage::Format_ARGB32_Premultiplied);
    g_map = new MapView(QRectF(QPointF(), kView));
    g_map->setZoomLevel(kZoom);
    g_left = kHarvard;
    g_map->setCenterCoordinate(g_left);
    g_map->panBy(QPointF(-kView.width(), 0));
    g_right = g_map->centerCoordinate();
    giveTiles(g_map, g_right);
    giveTiles(g_map, g_left);

    bench::RecordingReporter reporter(1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::printRatio("map.panOverCachedTiles", reporter.time("BM_MapPanOverCachedTiles/min_time:1.000"),
                      reporter.time("BM_BareTilePainting/min_time:1.000"), 1.5, "us");
    bench::printRatio("map.outlinesAtSchoolZoom", reporter.time("BM_MapOutlinesAtSchoolZoom/min_time:1.000"),
                      reporter.time("BM_BareTilePainting/min_time:1.000"), 0, "us");
    delete g_map;
    delete g_frame;
    return 0;
}
