#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

namespace kit::geo {

// The outlines of the states, as the build turns them from GeoJSON into a compact resource: rings
// already projected to the Mercator unit square, with each state's bounding box so a view draws
// only the states it shows. Immutable once read; safe to share between threads.
class StateOutlines {
public:
    struct State {
        QString name;
        QList<QPolygonF> rings; // unit-square points, outer rings and holes alike (odd-even fill)
        QRectF bounds;          // unit square
    };

    static std::shared_ptr<const StateOutlines> fromFile(const QString& path);
    // Null when the bytes are not an outlines resource.
    static std::shared_ptr<const StateOutlines> fromData(const QByteArray& data);

    // GeoJSON (a FeatureCollection of Polygon / MultiPolygon features with a "name" property) to
    // the resource's bytes; empty with error set when the text is not such a collection.
    static QByteArray compile(const QByteArray& geojson, QString* error);

    const QList<State>& states() const { return m_states; }

    // Land and borders of the window `unitRect` of the world drawn into `target` (device
    // pixels) of the painter: the land fill, then each state's border.
    void paint(QPainter& painter, const QRectF& unitRect, const QRectF& target) const;

    static QColor waterColor();
    static QColor landColor();
    static QColor borderColor();

private:
    QList<State> m_states;
};

} // namespace kit::geo
