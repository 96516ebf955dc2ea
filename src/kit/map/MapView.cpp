/*
 * Shows a Web-Mercator map in a view and turns drags, taps, wheel steps and pinches into movement
 * or pin selection. The centre and the zoom are the shared state: the visible tiles, the pin
 * positions and the base layer window are worked out from them again whenever they are needed.
 * Code that moves the map sets these two and then calls changed(), which limits the centre,
 * requests tiles, repaints and tells the listeners. An arriving tile goes from the pending set
 * into the cache or the failed set. Painting runs from the base layer through tiles, pins and
 * callout to the attribution, so later layers lie on top.
 */
#include "kit/map/MapView.h"

#include "kit/core/Paths.h"
#include "kit/geo/StateOutlines.h"
#include "kit/map/TileSource.h"
#include "kit/platform/ImageDownloader.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Font.h"
#include "kit/ui/Text.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kit::map {

namespace {

// Each tile is inserted at the cache's default cost of 1, so this is a number of tiles. Past it
// the least recently used go first, and are fetched again when next visible.
constexpr int kTileCacheCount = 96;
constexpr double kPinHeadRadius = 7;
// Measured from the tip on the coordinate to the top of the head, so the head's centre lies 26 - 7
// = 19 points above the tip.
constexpr double kPinHeight = 26;
constexpr double kDropHeight = 60;
constexpr double kDropSeconds = 0.35;
constexpr double kCalloutTipInset = 10; // the tip stays this far inside the bubble

} // namespace

std::shared_ptr<const geo::StateOutlines> MapView::shippedOutlines()
{
    // Guards both statics below. The lock is released on return, which is enough because the
    // outlines are immutable and the caller holds its own shared pointer.
    static QMutex lock;
    static std::shared_ptr<const geo::StateOutlines> outlines;
    static QString readFrom;
    QMutexLocker locker(&lock);
    const QString path = Paths::resourceDirectory() + QStringLiteral("/map/us-states.outlines");
    if (readFrom != path) {
        outlines = geo::StateOutlines::fromFile(path);
        // Remembered even when the read gave null, so a missing resource is not looked for again
        // by each new map until the resource directory changes.
        readFrom = path;
    }
    return outlines;
}

MapView::MapView(const QRectF& frame, QWidget* parent)
    : View(frame, parent),
      m_tileTemplate(TileSource::defaultURLTemplate()),
      m_attribution(TileSource::defaultAttribution()),
      m_tiles(kTileCacheCount),
      m_outlines(shippedOutlines())
{
    setObjectName(QStringLiteral("mapView"));
    setBackgroundColor(geo::StateOutlines::waterColor());
    setClipsToBounds(true);
    // Without this grab Qt delivers no QEvent::Gesture, and the pinch branch of event() would not
    // run.
    grabGesture(Qt::PinchGesture);
    // A new size shows a different set of tiles although centre and zoom stay the same.
    connect(this, &View::frameChanged, this, [this] { changed(); });
}

MapView::~MapView()
{
    // The fetch callbacks capture this view, so its requests are withdrawn before it goes.
    if (ImageDownloader* d = TileSource::downloader())
        d->cancel(this);
}

geo::CoordinateRegion MapView::region() const
{
    // Worked out from the zoom and the current size, so it can differ from the span given to
    // setRegion: the view's proportions and the zoom limits decide what really shows.
    return geo::CoordinateRegion{m_center, geo::Mercator::spanForZoom(m_center, m_zoom, bounds().size())};
}

void MapView::setRegion(const geo::CoordinateRegion& region, bool animated)
{
    // A view without a size yet has nothing to fit the span to, so a square of 320 points stands
    // in. The zoom found here is kept when the real size arrives, since changed() does not fit the
    // span again.
    const QSizeF size = bounds().isEmpty() ? QSizeF(320, 320) : bounds().size();
    const double zoom = std::clamp(geo::Mercator::zoomForSpan(region.center, region.span, size), kMinZoom, kMaxZoom);
    if (!animated || !ui::Animation::animationsEnabled()) {
        m_center = region.center;
        m_zoom = zoom;
        changed();
        return;
    }
    // The move is interpolated in the unit square rather than in degrees, because equal steps
    // there are equal distances on the map, while equal steps of latitude are not.
    const QPointF from = geo::Mercator::project(m_center);
    const QPointF to = geo::Mercator::project(region.center);
    const double fromZoom = m_zoom;
    ui::Animation::tween(this, 0.3, [this, from, to, fromZoom, zoom](double t) {
        m_center = geo::Mercator::unproject(from + (to - from) * t);
        m_zoom = fromZoom + (zoom - fromZoom) * t;
        // Run for each step, so tiles are requested and listeners told along the way, not just at
        // the end.
        changed();
    });
}

void MapView::setCenterCoordinate(const geo::Coordinate& center, bool animated)
{
    // The zoom stays: a span read back from the view would not give it exactly.
    if (!animated || !ui::Animation::animationsEnabled()) {
        m_center = center;
        changed();
        return;
    }
    const QPointF from = geo::Mercator::project(m_center);
    const QPointF to = geo::Mercator::project(center);
    ui::Animation::tween(this, 0.3, [this, from, to](double t) {
        m_center = geo::Mercator::unproject(from + (to - from) * t);
        changed();
    });
}

void MapView::setZoomLevel(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    changed();
}

void MapView::changed()
{
    // Done here, so callers may pass a centre as they got it. Mercator's y grows without bound
    // towards the poles, and the world square ends at this latitude. It comes first because the
    // tile request and the listeners below read the centre.
    m_center.latitude = std::clamp(m_center.latitude, -geo::Mercator::kMaxLatitude, geo::Mercator::kMaxLatitude);
    m_center.longitude = std::clamp(m_center.longitude, -180.0, 180.0);
    requestTiles();
    update();
    emit regionChanged();
    if (m_delegate)
        m_delegate->mapViewRegionDidChange(this);
}

QPointF MapView::convertCoordinateToPoint(const geo::Coordinate& c) const
{
    const double world = geo::Mercator::worldSize(m_zoom);
    // Both points are taken in the unit square and their difference scaled to pixels. At zoom 3
    // the world is 256 * 8 = 2048 wide, so a place 0.1 east of the centre lands 204.8 points right
    // of the middle.
    const QPointF d = (geo::Mercator::project(c) - geo::Mercator::project(m_center)) * world;
    return bounds().center() + d;
}

geo::Coordinate MapView::convertPointToCoordinate(const QPointF& p) const
{
    const double world = geo::Mercator::worldSize(m_zoom);
    return geo::Mercator::unproject(geo::Mercator::project(m_center) + (p - bounds().center()) / world);
}

void MapView::panBy(const QPointF& delta)
{
    const double world = geo::Mercator::worldSize(m_zoom);
    // Subtracted, because the map follows the finger: a drag to the right brings the west into
    // view. At zoom 1 the world is 512 points, so 51.2 points to the right move the centre 0.1
    // west.
    QPointF unit = geo::Mercator::project(m_center) - delta / world;
    // The centre stops at the edge of the world; the map does not wrap round.
    unit.setX(std::clamp(unit.x(), 0.0, 1.0));
    unit.setY(std::clamp(unit.y(), 0.0, 1.0));
    m_center = geo::Mercator::unproject(unit);
    changed();
}

void MapView::zoomBy(double levels, const QPointF& around)
{
    const double zoom = std::clamp(m_zoom + levels, kMinZoom, kMaxZoom);
    // Already at a limit, or no levels asked for: no repaint and no notification.
    if (zoom == m_zoom)
        return;
    // The point under the finger stays where it is.
    const QPointF fixedUnit = geo::Mercator::project(convertPointToCoordinate(around));
    // Set only after the fixed point was read, as convertPointToCoordinate() uses the current
    // zoom.
    m_zoom = zoom;
    const double world = geo::Mercator::worldSize(m_zoom);
    // Solves for the centre that puts the fixed point back under `around`. Going from zoom 1 to 2
    // at 100 points right of a centre at 0.5, the fixed point is 0.5 + 100/512 = 0.6953 and the
    // new centre 0.6953 - 100/1024 = 0.5977. Near the world's edge the limits in changed() win and
    // the point may shift.
    m_center = geo::Mercator::unproject(fixedUnit - (around - bounds().center()) / world);
    changed();
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    // The rest of the class uses a pin's annotation without a null check, so none may enter the
    // list.
    if (!annotation)
        return;
    // Starts as landed, so a pin added without animation stands in its place at once.
    m_pins.append(Pin{annotation, 1});
    if (isVisible() && ui::Animation::animationsEnabled()) {
        // Weak, so a running drop does not keep a removed annotation alive.
        std::weak_ptr<MapAnnotation> weak = annotation;
        m_pins.last().drop = 0;
        ui::Animation::tween(
            this, kDropSeconds,
            [this, weak](double t) {
                // Looked up by annotation at each step because the list may have changed since the
                // drop began. Once the annotation is gone lock() gives null, which matches no pin.
                for (Pin& pin : m_pins) {
                    if (pin.annotation == weak.lock())
                        pin.drop = t;
                }
                update();
            },
            {}, ui::AnimationCurve::EaseIn);
    }
    update();
}

void MapView::removeAllAnnotations()
{
    m_pins.clear();
    // The selection is an index into the list just emptied. The delegate is not told.
    m_selected = -1;
    update();
}

QList<MapAnnotation*> MapView::annotations() const
{
    // Bare pointers in the order of adding; the view's pins own them, so they should not be kept
    // past removeAllAnnotations().
    QList<MapAnnotation*> list;
    for (const Pin& pin : m_pins)
        list.append(pin.annotation.get());
    return list;
}

MapAnnotation* MapView::selectedAnnotation() const
{
    return m_selected >= 0 && m_selected < m_pins.size() ? m_pins.at(m_selected).annotation.get() : nullptr;
}

void MapView::selectAnnotation(MapAnnotation* annotation)
{
    for (int i = 0; i < m_pins.size(); ++i) {
        // Compared by identity. An annotation that is not on the map, or null, leaves the
        // selection as it was; one added twice selects its first pin.
        if (m_pins.at(i).annotation.get() == annotation) {
            // Set before the delegate is called, so selectedAnnotation() already answers with the
            // new pin there. Selecting the same pin again calls the delegate again.
            m_selected = i;
            update();
            if (m_delegate)
                m_delegate->mapViewDidSelectAnnotation(this, annotation);
            return;
        }
    }
}

void MapView::deselectAnnotation()
{
    m_selected = -1;
    update();
}

void MapView::setTileURLTemplate(const QString& urlTemplate)
{
    if (urlTemplate == m_tileTemplate)
        return;
    if (ImageDownloader* d = TileSource::downloader())
        d->cancel(this);
    m_tileTemplate = urlTemplate;
    // Tile keys hold zoom, column and row but not the template, so tiles of the former server
    // would pass for those of the new one. The failed set goes too, which gives each tile a fresh
    // try in changed().
    m_tiles.clear();
    m_pending.clear();
    m_failed.clear();
    changed();
}

void MapView::setAttribution(const QString& text)
{
    m_attribution = text;
    // A null image makes paintAttribution() lay the text out again.
    m_attributionImage = QImage();
    update();
}

void MapView::setTileImage(int z, int x, int y, const QImage& image)
{
    if (image.isNull())
        return;
    const TileKey key{z, x, y};
    // A fetch for this tile may still be under way; its callback finds the tile held and leaves it
    // alone.
    m_pending.remove(key);
    m_failed.remove(key);
    holdTile(key, image);
    update();
}

void MapView::holdTile(const TileKey& key, const QImage& image)
{
    // Held at the tile's size on screen, whatever the server sent.
    const QSize fitted = TileSource::decodeFit().scaledSize(image.size());
    const QImage shown = fitted == image.size() ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The cache owns the new image and deletes it on eviction or replacement, so a pointer from
    // m_tiles.object() is good only until the next insert. Premultiplied ARGB is a format the
    // raster painter draws without converting.
    m_tiles.insert(key, new QImage(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

QSize MapView::heldTileSize(int z, int x, int y) const
{
    const QImage* image = m_tiles.object(TileKey{z, x, y});
    return image ? image->size() : QSize();
}

int MapView::tileZoom() const
{
    // The nearest whole level: 3.4 uses the tiles of level 3 enlarged, 3.5 those of level 4
    // reduced. Beyond the tile source's range the last level is scaled further.
    return std::clamp(int(std::lround(m_zoom)), TileSource::kMinZoom, TileSource::kMaxZoom);
}

QList<MapView::TileKey> MapView::visibleTiles() const
{
    QList<TileKey> keys;
    if (m_tileTemplate.isEmpty() || bounds().isEmpty())
        return keys;
    const int z = tileZoom();
    // Level z divides the world into 2^z tiles each way.
    const int n = 1 << z;
    const double world = geo::Mercator::worldSize(m_zoom);
    const QPointF c = geo::Mercator::project(m_center);
    const QPointF half(bounds().width() / 2 / world, bounds().height() / 2 / world);
    const QPointF a = c - half, b = c + half;
    // The window's edges become tile columns, cut to those that exist. At zoom 2 a 320 point wide
    // view centred at 0.5 spans 0.34375 to 0.65625; times 4 that is 1.375 to 2.625, so columns 1
    // and 2.
    const int x0 = std::max(0, int(std::floor(a.x() * n))), x1 = std::min(n - 1, int(std::floor(b.x() * n)));
    const int y0 = std::max(0, int(std::floor(a.y() * n))), y1 = std::min(n - 1, int(std::floor(b.y() * n)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            keys.append(TileKey{z, x, y});
    return keys;
}

int MapView::visibleTileCount() const { return int(visibleTiles().size()); }

int MapView::loadedVisibleTileCount() const
{
    int n = 0;
    for (const TileKey& k : visibleTiles())
        n += m_tiles.contains(k) ? 1 : 0;
    return n;
}

int MapView::failedVisibleTileCount() const
{
    int n = 0;
    for (const TileKey& k : visibleTiles())
        n += m_failed.contains(k) ? 1 : 0;
    return n;
}

void MapView::requestTiles()
{
    ImageDownloader* downloader = nullptr; // looked up only when a tile is missing
    for (const TileKey& key : visibleTiles()) {
        // A tile is asked for once while held or under way. A failed one is not retried as the map
        // moves; it waits for a new template or setTileImage().
        if (m_tiles.contains(key) || m_pending.contains(key) || m_failed.contains(key))
            continue;
        if (!downloader)
            downloader = TileSource::downloader();
        // Nothing is marked, so the next change of the region tries again.
        if (!downloader)
            return;
        const QUrl url = TileSource::tileURL(m_tileTemplate, key.z, key.x, key.y);
        if (!url.isValid()) {
            m_failed.insert(key);
            continue;
        }
        // Marked before the fetch, so that a callback run from within fetch() would still find the
        // entry to remove.
        m_pending.insert(key);
        // The template the request was made for. A late answer for a former template must neither
        // be held nor clear the pending mark of the same key under the new one.
        const QString forTemplate = m_tileTemplate;
        downloader->fetch(url, this, [this, key, forTemplate](const QImage& image, const QUrl&) {
            if (forTemplate != m_tileTemplate)
                return;
            m_pending.remove(key);
            if (m_tiles.contains(key))
                return; // handed over meanwhile
            // Recorded so that it is not requested again; the base layer stays visible there.
            if (image.isNull())
                m_failed.insert(key);
            else
                holdTile(key, image);
            update();
            emit tilesChanged();
        }, TileSource::decodeFit());
    }
}

void MapView::draw(QPainter& painter)
{
    render(painter);
}

void MapView::render(QPainter& painter)
{
    const QRectF b = bounds();
    painter.save();
    // Tiles overhang the view's edges and are cut here. Pins and callout are painted after the
    // restore, outside this clip.
    painter.setClipRect(b);
    bool covered = false;
    paintTiles(painter, &covered);
    painter.restore();
    paintPins(painter);
    paintCallout(painter);
    paintAttribution(painter);
}

void MapView::paintTiles(QPainter& painter, bool* covered)
{
    const QList<TileKey> keys = visibleTiles();
    // Pointers into the cache, valid here because nothing is inserted while painting. Reading them
    // through object() also marks the visible tiles as recently used, so tiles out of view are
    // evicted before them.
    QList<std::pair<TileKey, QImage*>> have;
    for (const TileKey& k : keys) {
        if (QImage* image = m_tiles.object(k))
            have.append({k, image});
    }
    *covered = !keys.isEmpty() && have.size() == keys.size();

    const QRectF b = bounds();
    const double world = geo::Mercator::worldSize(m_zoom);
    const QPointF c = geo::Mercator::project(m_center);
    // Under tiles that cover the view the base layer would be painted for nothing.
    if (!*covered) {
        painter.fillRect(b, geo::StateOutlines::waterColor());
        if (m_outlines) {
            // The part of the unit square the view shows. It may reach beyond the world near an
            // edge, where the water fill remains.
            const QRectF unit(c - QPointF(b.width() / 2 / world, b.height() / 2 / world), QSizeF(b.width() / world, b.height() / world));
            m_outlines->paint(painter, unit, b);
        }
    }
    if (have.isEmpty())
        return;
    const int n = 1 << tileZoom();
    // The size of a tile on screen, 256 * 2^(zoom - tile level): about 338 points at zoom 3.4 with
    // tiles of level 3.
    const double side = world / n;
    // At a whole zoom a tile goes on the pixel grid unscaled, the cheap blit; between zooms it is
    // scaled to whole-point edges so neighbours leave no hairline between them.
    const bool whole = std::abs(side - geo::Mercator::kTileSize) < 1e-6;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    for (const auto& [k, image] : have) {
        const QPointF topLeft = b.center() + (QPointF(double(k.x) / n, double(k.y) / n) - c) * world;
        // A tile held at another size goes through the scaled path even at a whole zoom.
        if (whole && image->size() == QSize(int(geo::Mercator::kTileSize), int(geo::Mercator::kTileSize))) {
            painter.drawImage(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), *image);
            continue;
        }
        // Rounded outwards, so neighbours overlap rather than part. With a side of 337.8 a tile at
        // 10.3 covers 10 to 349, and the next, at 348.1, starts at 348.
        const QRectF target(QPointF(std::floor(topLeft.x()), std::floor(topLeft.y())),
                            QPointF(std::ceil(topLeft.x() + side), std::ceil(topLeft.y() + side)));
        painter.drawImage(target, *image);
    }
}

QRectF MapView::pinRect(const Pin& pin) const
{
    const QPointF p = convertCoordinateToPoint(pin.annotation->coordinate());
    // Runs from 60 points at drop 0 to none at drop 1.
    const double lift = (1 - pin.drop) * kDropHeight;
    // The pin with 2 points to spare on each side, 18 by 30 in all. The lift is included, so
    // touches and the callout follow a pin that is still falling.
    return QRectF(p.x() - kPinHeadRadius - 2, p.y() - kPinHeight - lift - 2, 2 * kPinHeadRadius + 4, kPinHeight + 4);
}

void MapView::paintPins(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Pin& pin : std::as_const(m_pins)) {
        const QPointF p = convertCoordinateToPoint(pin.annotation->coordinate());
        // Judged by the coordinate, with room for the parts that reach into view from outside.
        // There is more below, since a pin stands above its point, and higher still while it
        // drops.
        if (!bounds().adjusted(-30, -30, 30, 60).contains(p))
            continue;
        const double lift = (1 - pin.drop) * kDropHeight;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        // The shadow stays on the ground at the coordinate while the pin above it falls.
        painter.drawEllipse(QRectF(p.x() - 5, p.y() - 2, 10, 4));
        const QPointF tip(p.x(), p.y() - lift);
        const QPointF head(p.x(), p.y() - lift - kPinHeight + kPinHeadRadius);
        painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 2));
        painter.drawLine(tip, head);
        QRadialGradient g(head - QPointF(2, 2), kPinHeadRadius * 1.4);
        g.setColorAt(0, QColor(0xff, 0x8a, 0x80));
        g.setColorAt(1, QColor(0xd0, 0x10, 0x10));
        painter.setPen(QPen(QColor(0x80, 0, 0), 1));
        painter.setBrush(g);
        painter.drawEllipse(head, kPinHeadRadius, kPinHeadRadius);
    }
    painter.restore();
}

namespace {

// Both fonts serve for measuring in calloutRect() and for drawing in paintCallout(); the two must
// agree or the text would not fit its bubble.
QFont calloutTitleFont() { return ui::Font::boldSystemFontOfSize(14); }
QFont calloutSubtitleFont() { return ui::Font::systemFontOfSize(12); }

// A callout's text on as many lines as it needs: a school's two names often take three.
QList<ui::TextLine> calloutLines(const QString& text, const QFont& font, double width)
{
    // No lines at all, so an empty subtitle adds neither height nor gap.
    if (text.isEmpty())
        return {};
    return ui::TextLayout::lines(ui::AttributedString(text), font, width, 0, ui::LineBreakMode::WordWrap, 0);
}

double linesWidth(const QList<ui::TextLine>& lines)
{
    double w = 0;
    for (const auto& l : lines)
        w = std::max(w, l.width);
    return w;
}

// Centred lines from `top`; returns the height drawn.
double drawCalloutLines(QPainter& painter, const QList<ui::TextLine>& lines, const QFont& font, double left,
                        double width, double top)
{
    painter.setFont(font);
    double y = top;
    for (const auto& l : lines) {
        painter.drawText(QRectF(left, y, width, l.height), Qt::AlignCenter | Qt::TextDontClip, l.text.string());
        y += l.height;
    }
    return y - top;
}

} // namespace

// Leaves 40 points for padding and margins, so a 320 point view wraps text at 280. A very narrow
// view still gets 60.
double MapView::calloutTextWidth() const { return std::max(60.0, bounds().width() - 40); }

QRectF MapView::calloutRect(const Pin& pin) const
{
    const double maxText = calloutTextWidth();
    const auto title = calloutLines(pin.annotation->title(), calloutTitleFont(), maxText);
    const auto subtitle = calloutLines(pin.annotation->subtitle(), calloutSubtitleFont(), maxText);
    const double th = ui::TextLayout::size(title).height();
    const double sh = ui::TextLayout::size(subtitle).height();
    // Ten points of padding on each side; paintCallout() insets the text by the same amount. A
    // widest line of 150.3 gives 151 + 20 = 171.
    const double w = std::min(maxText, std::ceil(std::max(linesWidth(title), linesWidth(subtitle)))) + 20;
    // Six points above and below, and a gap of 2 before the subtitle, again as paintCallout() lays
    // them out.
    const double h = th + (subtitle.isEmpty() ? 0 : sh + 2) + 12;
    const QRectF pr = pinRect(pin);
    const double pinX = pr.center().x();
    // The 8 points between bubble and pin leave room for the 7 point tip.
    QRectF r(pinX - w / 2, pr.top() - h - 8, w, h);
    // Kept inside the view, but never so far that its tip leaves the pin: a pin dragged past the
    // edge takes its callout with it.
    r.moveLeft(std::clamp(r.left(), 4.0, std::max(4.0, bounds().width() - w - 4)));
    // Comes second so that the pin wins over the view's edge. With a width of 171 in a 320 point
    // view and a pin at 310, the first step gives 145 and this one 149, leaving the tip 10 points
    // from the right side. The padding keeps the width at 20 or more, so the lower limit cannot
    // pass the upper.
    r.moveLeft(std::clamp(r.left(), pinX + kCalloutTipInset - w, pinX - kCalloutTipInset));
    return r;
}

bool MapView::calloutShows(const Pin& pin) const
{
    // While its pin is off the view the callout is too, even where its bubble would still reach in.
    return pinRect(pin).intersects(bounds());
}

QRectF MapView::calloutFrame() const
{
    if (m_selected < 0 || m_selected >= m_pins.size() || !calloutShows(m_pins.at(m_selected)))
        return {};
    return calloutRect(m_pins.at(m_selected));
}

QList<ui::CutText> MapView::cutTexts() const
{
    if (m_selected < 0 || m_selected >= m_pins.size() || !calloutShows(m_pins.at(m_selected)))
        return {};
    const Pin& pin = m_pins.at(m_selected);
    const QRectF r = calloutRect(pin);
    QList<ui::CutText> out;
    // Only the horizontal place is adjusted, so the callout of a pin near the top can stick out
    // above the map; that is reported here too.
    if (!bounds().contains(r))
        out.append(ui::CutText{QStringLiteral("callout"), pin.annotation->title(), pin.annotation->title(),
                               QStringLiteral("past the map's edge")});
    return out;
}

void MapView::paintCallout(QPainter& painter)
{
    if (m_selected < 0 || m_selected >= m_pins.size() || !calloutShows(m_pins.at(m_selected)))
        return;
    const Pin& pin = m_pins.at(m_selected);
    const QRectF r = calloutRect(pin);
    const QRectF pr = pinRect(pin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath bubble;
    bubble.addRoundedRect(r, 6, 6);
    const double tipX = std::clamp(pr.center().x(), r.left() + kCalloutTipInset, r.right() - kCalloutTipInset);
    QPolygonF tip;
    // The base sits 1 point inside the bubble, so the two shapes overlap and can be joined.
    tip << QPointF(tipX - 7, r.bottom() - 1) << QPointF(tipX, r.bottom() + 7) << QPointF(tipX + 7, r.bottom() - 1);
    bubble.addPolygon(tip);
    // Makes one outline of both. A path fills odd-even by default, so the overlap would otherwise
    // stay empty and the border would cross the base of the tip.
    bubble = bubble.simplified();
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(QColor(20, 20, 20, 215));
    painter.drawPath(bubble);
    const QRectF text = r.adjusted(10, 6, -10, -6);
    const double maxText = calloutTextWidth();
    painter.setPen(Qt::white);
    // Wrapped with the width calloutRect() measured with, so the lines break at the same places.
    const double th = drawCalloutLines(painter, calloutLines(pin.annotation->title(), calloutTitleFont(), maxText),
                                       calloutTitleFont(), text.left(), text.width(), text.top());
    const auto subtitle = calloutLines(pin.annotation->subtitle(), calloutSubtitleFont(), maxText);
    if (!subtitle.isEmpty()) {
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        drawCalloutLines(painter, subtitle, calloutSubtitleFont(), text.left(), text.width(), text.top() + th + 2);
    }
    painter.restore();
}

void MapView::paintAttribution(QPainter& painter)
{
    // Without a template no tiles are wanted, so there is nobody to credit.
    if (m_tileTemplate.isEmpty() || m_attribution.isEmpty())
        return;
    // Laid out once: the text is the same in every frame of a pan.
    if (m_attributionImage.isNull()) {
        const QFont font = ui::Font::systemFontOfSize(9);
        const QSizeF s = ui::sizeWithFont(m_attribution, font);
        const double scale = std::max(1.0, devicePixelRatioF());
        // Sized in device pixels to stay sharp: text of 100 by 11 points becomes 108 by 13 with
        // its margins, and 216 by 26 pixels at a ratio of 2.
        m_attributionImage = QImage((QSizeF(s.width() + 8, s.height() + 2) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that the drawing below is in points.
        m_attributionImage.setDevicePixelRatio(scale);
        m_attributionImage.fill(QColor(255, 255, 255, 190));
        QPainter p(&m_attributionImage);
        p.setFont(font);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRectF(0, 0, s.width() + 8, s.height() + 2), Qt::AlignCenter, m_attribution);
    }
    const QSizeF size = m_attributionImage.deviceIndependentSize();
    painter.drawImage(QPointF(bounds().right() - size.width(), bounds().bottom() - size.height()), m_attributionImage);
}

int MapView::pinAt(const QPointF& p) const
{
    // Backwards, since later pins are painted over earlier ones and the topmost should take the
    // touch.
    for (int i = int(m_pins.size()) - 1; i >= 0; --i) {
        // Grown by 6 points each way for a finger, making a target of 30 by 42.
        if (pinRect(m_pins.at(i)).adjusted(-6, -6, 6, 6).contains(p))
            return i;
    }
    return -1;
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // Without scrolling a touch off the pins belongs to whatever holds the map (a table row).
    if (!m_scrollEnabled && pinAt(p) < 0) {
        // Ignored, the event goes on to the parent widget. The drag flag stays off, so the moves
        // and the release are not acted on either.
        event->ignore();
        return;
    }
    m_dragging = true;
    m_moved = false;
    m_pressPoint = m_lastPoint = p;
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF p = event->position();
    // A shake of less than 4 points, counted across plus down, still makes a tap: 2 right and 1
    // down is 3. The last point is not updated meanwhile, so the first pan covers the whole way
    // from the press.
    if (!m_moved && (p - m_pressPoint).manhattanLength() < 4)
        return;
    // Set even when scrolling is off, so that a drag begun on a pin does not select it on release.
    m_moved = true;
    if (m_scrollEnabled)
        panBy(p - m_lastPoint);
    m_lastPoint = p;
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    // Also reached by the second release of a double click, whose press came as
    // mouseDoubleClickEvent() and started no drag.
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    if (m_moved)
        return;
    const int hit = pinAt(event->position());
    if (hit >= 0)
        selectAnnotation(m_pins.at(hit).annotation.get());
    else
        deselectAnnotation();
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_zoomEnabled) {
        event->ignore();
        return;
    }
    zoomBy(1, event->position());
}

void MapView::wheelEvent(QWheelEvent* event)
{
    if (!m_zoomEnabled) {
        event->ignore();
        return;
    }
    // A usual wheel notch is 120 units and makes half a level, so two notches double the scale. A
    // purely sideways turn gives 0 and zoomBy() returns at once.
    zoomBy(event->angleDelta().y() / 120.0 * 0.5, event->position());
    event->accept();
}

bool MapView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_zoomEnabled) {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The value is the change in scale of this step, so 0.1 means 1.1 times larger, or
            // log2(1.1) = 0.14 levels.
            zoomBy(std::log2(1 + g->value()), g->position());
            return true;
        }
    }
    if (event->type() == QEvent::Gesture && m_zoomEnabled) {
        auto* g = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // The factor is relative to the previous step, so the steps add up: 2 is one level in,
            // 0.5 one level out. Zero is kept out because its logarithm is minus infinity.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged && pinch->scaleFactor() > 0)
                zoomBy(std::log2(pinch->scaleFactor()), mapFromGlobal(pinch->centerPoint().toPoint()));
            g->accept(pinch);
            return true;
        }
    }
    // Mouse, wheel and paint events reach their own handlers through here, as do gestures while
    // zooming is off.
    return View::event(event);
}

} // namespace kit::map
