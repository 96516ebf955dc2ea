// The map view's frame after a pan of one screen over tiles it holds decoded, against painting
// the same decoded tiles at the same places with a bare painter (bar 1.5); and, for information,
// a frame of the offline state outlines at a school's zoom against the same bare tile painting.
// Each iteration draws one frame of each in turn.
#include "kit/geo/Mercator.h"
#include "kit/map/MapView.h"
#include "support/BenchRatio.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using kit::geo::Coordinate;
using kit::geo::Mercator;
using kit::map::MapView;
using SteadyClock = std::chrono::steady_clock;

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

double g_us[3] = {0, 0, 0}; // pan, bare, outlines

// One frame of each per iteration, in turn, so both see the same machine.
void BM_MapFrames(benchmark::State& state)
{
    const QList<std::pair<QRectF, const QImage*>> left = visible(g_left);
    const QList<std::pair<QRectF, const QImage*>> right = visible(g_right);
    MapView outlines(QRectF(QPointF(), kView));
    outlines.setTileURLTemplate(QString());
    outlines.setRegion({kHarvard, {0.0016, 0.0016}});
    double ns[3] = {0, 0, 0};
    bool toRight = true;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        {
            g_map->panBy(QPointF(toRight ? -kView.width() : kView.width(), 0));
            QPainter painter(g_frame);
            g_map->render(painter);
        }
        auto t1 = SteadyClock::now();
        {
            QPainter painter(g_frame);
            painter.setClipRect(QRectF(QPointF(), kView));
            for (const auto& [rect, image] : toRight ? right : left)
                painter.drawImage(QPointF(std::round(rect.left()), std::round(rect.top())), *image);
        }
        auto t2 = SteadyClock::now();
        {
            QPainter painter(g_frame);
            outlines.render(painter);
        }
        auto t3 = SteadyClock::now();
        ns[0] += std::chrono::duration<double, std::nano>(t1 - t0).count();
        ns[1] += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ns[2] += std::chrono::duration<double, std::nano>(t3 - t2).count();
        toRight = !toRight;
    }
    if (g_map->loadedVisibleTileCount() != g_map->visibleTileCount()) {
        state.SkipWithError("the view lacked tiles");
        return;
    }
    const double n = double(state.iterations());
    for (int i = 0; i < 3; ++i)
        g_us[i] = ns[i] / n / 1000.0;
    state.counters["pan_us"] = g_us[0];
    state.counters["bare_us"] = g_us[1];
    state.counters["outlines_us"] = g_us[2];
}

} // namespace

BENCHMARK(BM_MapFrames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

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

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printRatio("map.panOverCachedTiles", g_us[0], g_us[1], 1.5, "us");
    bench::printRatio("map.outlinesAtSchoolZoom", g_us[2], g_us[1], 0, "us");
    delete g_map;
    delete g_frame;
    return 0;
}
