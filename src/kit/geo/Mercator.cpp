/*
 * Converts between degrees and the unit square, and between zoom levels and visible spans; the
 * zoom functions build on project and unproject.
 */
#include "kit/geo/Mercator.h"

#include <algorithm>
#include <cmath>

namespace kit::geo {

QPointF Mercator::project(const Coordinate& c)
{
    // The formula runs to infinity at the poles; clamping keeps y within 0 to 1.
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    const double x = (c.longitude + 180.0) / 360.0;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0;
    return QPointF(x, y);
}

// Inverse of project, without a clamp: y = 0.5 gives n = 0 and so latitude 0.
Coordinate Mercator::unproject(const QPointF& unit)
{
    const double n = M_PI - 2.0 * M_PI * unit.y();
    return Coordinate{180.0 / M_PI * std::atan(std::sinh(n)), unit.x() * 360.0 - 180.0};
}

double Mercator::worldSize(double zoom) { return kTileSize * std::pow(2.0, zoom); }

double Mercator::zoomForSpan(const Coordinate& center, const CoordinateSpan& span, const QSizeF& viewport)
{
    // These floors, and those on the unit sizes below, keep the divisions and logarithms finite
    // for an empty span.
    const double lonDelta = std::max(span.longitudeDelta, 1e-9);
    const double latDelta = std::max(span.latitudeDelta, 1e-9);
    const QPointF a = project({center.latitude + latDelta / 2, center.longitude - lonDelta / 2});
    const QPointF b = project({center.latitude - latDelta / 2, center.longitude + lonDelta / 2});
    const double unitW = std::max(std::abs(b.x() - a.x()), 1e-12);
    const double unitH = std::max(std::abs(b.y() - a.y()), 1e-12);
    const double zx = std::log2(viewport.width() / (unitW * kTileSize));
    const double zy = std::log2(viewport.height() / (unitH * kTileSize));
    // The smaller zoom keeps both directions in view. A full 360 degrees across 512 pixels gives
    // log2(512 / 256) = 1.
    return std::min(zx, zy);
}

// Steps half a viewport each way in unit space: 256 pixels at zoom 1 are half the world, so 180
// degrees of longitude.
CoordinateSpan Mercator::spanForZoom(const Coordinate& center, double zoom, const QSizeF& viewport)
{
    const double world = worldSize(zoom);
    const QPointF c = project(center);
    const Coordinate nw = unproject(c - QPointF(viewport.width() / 2 / world, viewport.height() / 2 / world));
    const Coordinate se = unproject(c + QPointF(viewport.width() / 2 / world, viewport.height() / 2 / world));
    return CoordinateSpan{nw.latitude - se.latitude, se.longitude - nw.longitude};
}

} // namespace kit::geo
