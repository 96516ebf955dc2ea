#pragma once
#include <QPointF>
#include <QSizeF>

namespace kit::geo {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
};

// Web-Mercator as slippy-map tile servers use it: the world is a square of 256 * 2^zoom pixels,
// x growing east from longitude -180, y growing south from latitude +85.0511.
class Mercator {
public:
    static constexpr double kTileSize = 256;
    static constexpr double kMaxLatitude = 85.05112878;

    // Unit square: (0, 0) the north-west corner of the world, (1, 1) the south-east.
    static QPointF project(const Coordinate& c);
    static Coordinate unproject(const QPointF& unit);
    static double worldSize(double zoom); // pixels across the world at a zoom

    // The zoom at which the span fills the viewport (the tighter of the two directions).
    static double zoomForSpan(const Coordinate& center, const CoordinateSpan& span, const QSizeF& viewport);
    // The span the viewport shows at a zoom around a centre.
    static CoordinateSpan spanForZoom(const Coordinate& center, double zoom, const QSizeF& viewport);
};

} // namespace kit::geo
