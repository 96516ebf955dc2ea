/*
 * Draws one map tile in memory and returns it as PNG bytes. The outlines are loaded once, in the
 * constructor, and each render paints them over a water background, so without them a tile still
 * comes out as plain water.
 */
#include "TileRenderer.h"

#include "kit/geo/StateOutlines.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace plenx::service {

TileRenderer::TileRenderer(const QString& dataDir)
    : m_outlines(kit::geo::StateOutlines::fromFile(QDir(dataDir).filePath(QStringLiteral("map/us-states.outlines"))))
{
}

TileRenderer::~TileRenderer() = default;

QByteArray TileRenderer::renderPng(int z, int x, int y) const
{
    // Must run before the shift below, which is only defined for a zoom in range.
    if (z < 0 || z > kMaxZoom)
        return {};
    const qint64 n = qint64(1) << z;
    if (x < 0 || y < 0 || x >= n || y >= n)
        return {};
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(kit::geo::StateOutlines::waterColor());
    {
        QPainter painter(&image);
        if (m_outlines) {
            // The world is a unit square: at z=2 side is 0.25, so x=1 covers 0.25 to 0.5.
            const double side = 1.0 / double(n);
            m_outlines->paint(painter, QRectF(x * side, y * side, side, side), QRectF(0, 0, 256, 256));
        }
        // A faint grid line on the tile's edges, so tiles are told apart from the app's own layer.
        painter.setPen(QColor(0, 0, 0, 18));
        painter.drawLine(0, 0, 255, 0);
        painter.drawLine(0, 0, 0, 255);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace plenx::service
