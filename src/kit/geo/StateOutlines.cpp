/*
 * Compiles GeoJSON state shapes into a binary resource, reads that back, and paints a window of
 * it. compile projects each point once, so paint needs only a linear scale from the unit square to
 * pixels. The byte layout is an agreement between compile and fromData: magic, version and state
 * count, then for each state a name and ring count, and for each ring a point count and pairs of
 * doubles. Painting changes nothing in the outlines; it clips rings to the window, fills them
 * together and strokes each one.
 */
#include "kit/geo/StateOutlines.h"

#include "kit/geo/Mercator.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

namespace kit::geo {

namespace {

constexpr quint32 kMagic = 0x504c584f; // "PLXO"
// fromData accepts this version alone, so a change to the layout needs a new number here and
// matching edits in both functions.
constexpr quint32 kVersion = 1;
// Upper limits that fromData applies to counts before it loops or reserves memory, so damaged
// bytes cannot ask for huge amounts.
constexpr quint32 kMaxStates = 1000;
constexpr quint32 kMaxRings = 100000;
constexpr quint32 kMaxPoints = 10000000;

bool readRing(const QJsonArray& ring, QPolygonF* out)
{
    for (const QJsonValue& p : ring) {
        const QJsonArray pair = p.toArray();
        if (pair.size() < 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
            return false;
        // GeoJSON puts longitude first and Coordinate latitude first, hence the swap: [-100, 40]
        // becomes latitude 40, longitude -100. Further numbers in the position, such as a height,
        // are ignored.
        out->append(Mercator::project({pair.at(1).toDouble(), pair.at(0).toDouble()}));
    }
    return out->size() >= 3;
}

// Holes are appended just like outer rings; the odd-even fill tells them apart later. After a
// failure the list may hold the rings read so far, so the caller must discard it.
bool readPolygon(const QJsonArray& polygon, QList<QPolygonF>* rings)
{
    for (const QJsonValue& r : polygon) {
        QPolygonF ring;
        if (!readRing(r.toArray(), &ring))
            return false;
        rings->append(ring);
    }
    return true;
}

// Sutherland-Hodgman against an axis-aligned box: the painter's fixed-point rasteriser overflows on
// coordinates millions of pixels away, which a close zoom gives to any state it does not centre on.
QPolygonF clipToBox(const QPolygonF& ring, const QRectF& box)
{
    // A ring wholly inside needs no cutting and is returned as it is.
    if (box.contains(ring.boundingRect()))
        return ring;
    QPolygonF out = ring;
    // Each pass cuts against one side and feeds its result to the next; a ring wholly beyond one
    // side comes out empty.
    for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0: return p.x() >= box.left();
            case 1: return p.x() <= box.right();
            case 2: return p.y() >= box.top();
            default: return p.y() <= box.bottom();
            }
        };
        // Called only when a and b lie on opposite sides of the edge, so the divisor is not zero.
        // With the left edge at 0.2, a.x = 0.1 and b.x = 0.5, t is 0.25.
        auto cross = [&](const QPointF& a, const QPointF& b) {
            double t = 0;
            switch (edge) {
            case 0: t = (box.left() - a.x()) / (b.x() - a.x()); break;
            case 1: t = (box.right() - a.x()) / (b.x() - a.x()); break;
            case 2: t = (box.top() - a.y()) / (b.y() - a.y()); break;
            default: t = (box.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return a + (b - a) * t;
        };
        const QPolygonF in = out;
        out.clear();
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF& cur = in.at(i);
            // For the first point this wraps to the last, so the closing side of the ring is
            // clipped too.
            const QPointF& prev = in.at((i + in.size() - 1) % in.size());
            if (inside(cur)) {
                if (!inside(prev))
                    out.append(cross(prev, cur));
                out.append(cur);
            } else if (inside(prev)) {
                out.append(cross(prev, cur));
            }
        }
    }
    return out;
}

} // namespace

// All or nothing: one feature without a usable polygon discards the whole output. error must point
// to a string, as it is written without a check; on success it is left alone.
QByteArray StateOutlines::compile(const QByteArray& geojson, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(geojson, &parseError);
    if (!doc.isObject() || doc.object().value(QStringLiteral("type")).toString() != QLatin1String("FeatureCollection")) {
        *error = QStringLiteral("not a GeoJSON feature collection");
        return {};
    }
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // QDataStream's encoding depends on its version; fromData sets the same one so that names and
    // doubles read back alike.
    stream.setVersion(QDataStream::Qt_6_0);
    const QJsonArray features = doc.object().value(QStringLiteral("features")).toArray();
    stream << kMagic << kVersion << quint32(features.size());
    for (const QJsonValue& f : features) {
        const QJsonObject feature = f.toObject();
        const QJsonObject geometry = feature.value(QStringLiteral("geometry")).toObject();
        const QString type = geometry.value(QStringLiteral("type")).toString();
        const QJsonArray coordinates = geometry.value(QStringLiteral("coordinates")).toArray();
        QList<QPolygonF> rings;
        bool ok = false;
        if (type == QLatin1String("Polygon")) {
            ok = readPolygon(coordinates, &rings);
        } else if (type == QLatin1String("MultiPolygon")) {
            ok = true;
            for (const QJsonValue& polygon : coordinates)
                ok = ok && readPolygon(polygon.toArray(), &rings);
        }
        if (!ok) {
            *error = QStringLiteral("feature %1 has no usable polygon").arg(feature.value(QStringLiteral("id")).toString());
            return {};
        }
        stream << feature.value(QStringLiteral("properties")).toObject().value(QStringLiteral("name")).toString();
        stream << quint32(rings.size());
        for (const QPolygonF& ring : std::as_const(rings)) {
            stream << quint32(ring.size());
            for (const QPointF& p : ring)
                stream << p.x() << p.y();
        }
    }
    return out;
}

std::shared_ptr<const StateOutlines> StateOutlines::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromData(file.readAll());
}

std::shared_ptr<const StateOutlines> StateOutlines::fromData(const QByteArray& data)
{
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    stream >> magic >> version >> count;
    // Data too short to hold the magic reads as 0 and is refused here.
    if (magic != kMagic || version != kVersion || count > kMaxStates)
        return nullptr;
    auto outlines = std::make_shared<StateOutlines>();
    quint64 points = 0;
    for (quint32 i = 0; i < count; ++i) {
        State state;
        quint32 rings = 0;
        stream >> state.name >> rings;
        if (stream.status() != QDataStream::Ok || rings > kMaxRings)
            return nullptr;
        for (quint32 r = 0; r < rings; ++r) {
            quint32 n = 0;
            stream >> n;
            // A running total over all states, checked before the reserve below. The 64-bit sum
            // cannot wrap when a 32-bit count is added to a total within the limit.
            points += n;
            if (stream.status() != QDataStream::Ok || points > kMaxPoints)
                return nullptr;
            QPolygonF ring;
            ring.reserve(n);
            for (quint32 k = 0; k < n; ++k) {
                double x = 0, y = 0;
                stream >> x >> y;
                ring.append(QPointF(x, y));
            }
            if (stream.status() != QDataStream::Ok)
                return nullptr;
            // The bounds start null, so the first ring sets them and later ones extend them. paint
            // relies on this box to skip whole states.
            state.bounds = state.bounds.isNull() ? ring.boundingRect() : state.bounds.united(ring.boundingRect());
            state.rings.append(ring);
        }
        outlines->m_states.append(state);
    }
    return outlines;
}

// paint does not use this one: the water behind the land is left to the caller.
QColor StateOutlines::waterColor() { return QColor(0xb5, 0xd0, 0xe0); }
QColor StateOutlines::landColor() { return QColor(0xf2, 0xef, 0xe6); }
QColor StateOutlines::borderColor() { return QColor(0x9c, 0x94, 0xa8); }

void StateOutlines::paint(QPainter& painter, const QRectF& unitRect, const QRectF& target) const
{
    if (unitRect.isEmpty() || target.isEmpty())
        return;
    const double sx = target.width() / unitRect.width();
    const double sy = target.height() / unitRect.height();
    QTransform toTarget;
    // Points are scaled first, then moved. A window from x = 0.25 to 0.5 on a target from 0 to 512
    // has sx = 2048 and a shift of -512, so 0.25 lands on 0 and 0.5 on 512.
    toTarget.translate(target.left() - unitRect.left() * sx, target.top() - unitRect.top() * sy);
    toTarget.scale(sx, sy);

    // A state wider than the window by far is drawn clipped by the painter; states outside it
    // are skipped by their boxes.
    // A margin of a few pixels keeps the clipped edges out of sight.
    const QRectF box = unitRect.adjusted(-4 / sx, -4 / sy, 4 / sx, 4 / sy);
    QPainterPath land;
    // A point inside two rings counts as outside, which leaves holes open.
    land.setFillRule(Qt::OddEvenFill);
    QList<QPolygonF> shown;
    for (const State& s : m_states) {
        if (!s.bounds.intersects(box))
            continue;
        for (const QPolygonF& ring : s.rings) {
            // A state with far-apart parts can pass the test above while many of its rings lie
            // outside.
            if (!ring.boundingRect().intersects(box))
                continue;
            const QPolygonF clipped = clipToBox(ring, box);
            if (clipped.size() < 3)
                continue;
            // Fill and border use the same mapped points, so they line up exactly.
            shown.append(toTarget.map(clipped));
            land.addPolygon(shown.last());
        }
    }
    if (shown.isEmpty())
        return;
    painter.save();
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(land, landColor());
    QPen pen(borderColor());
    pen.setWidthF(1.0);
    // A cosmetic pen keeps its width whatever scale the caller's painter carries.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& ring : std::as_const(shown))
        painter.drawPolygon(ring);
    painter.restore();
}

} // namespace kit::geo
