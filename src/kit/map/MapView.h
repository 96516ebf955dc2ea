#pragma once
#include "kit/geo/Mercator.h"
#include "kit/map/MapAnnotation.h"
#include "kit/ui/View.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <memory>

namespace kit::geo {
class StateOutlines;
}

namespace kit::map {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewRegionDidChange(MapView*) {}
    virtual void mapViewDidSelectAnnotation(MapView*, MapAnnotation*) {}
};

// The phone's map view over Web-Mercator: a region set by centre and span, pins with a callout
// (title, subtitle) shown when touched, drag to pan, wheel, pinch and double-tap to zoom. The base
// layer is drawn from the shipped state outlines and works offline; raster tiles of the tile
// server (TileSource) go over it as they arrive. A tile that fails leaves the base layer.
class MapView : public ui::View {
    Q_OBJECT
public:
    enum class MapType { Standard };
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 19;

    explicit MapView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~MapView() override;

    // The shipped outlines (resource "map/us-states.outlines"), read once; null when missing.
    static std::shared_ptr<const geo::StateOutlines> shippedOutlines();

    MapType mapType() const { return MapType::Standard; }
    void setMapType(MapType) {}
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool takesDrags(bool) const override { return m_scrollEnabled; }
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows) { m_showsUserLocation = shows; }
    // The callout title of the user's own location (no location source here: never drawn).
    QString userLocationTitle() const { return m_userLocationTitle; }
    void setUserLocationTitle(const QString& title) { m_userLocationTitle = title; }

    MapViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate* delegate) { m_delegate = delegate; }

    geo::CoordinateRegion region() const;
    // Centres on the region's centre at the zoom its span needs to fill the view.
    void setRegion(const geo::CoordinateRegion& region, bool animated = false);
    geo::Coordinate centerCoordinate() const { return m_center; }
    void setCenterCoordinate(const geo::Coordinate& center, bool animated = false);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom);

    // Kept alive by the view; pins drop in when added while the view is shown.
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void removeAllAnnotations();
    QList<MapAnnotation*> annotations() const;
    MapAnnotation* selectedAnnotation() const;
    void selectAnnotation(MapAnnotation* annotation);
    void deselectAnnotation();
    // Where the selected pin's callout shows, in bounds (null when none shows: nothing selected, or
    // its pin is off the view). It moves with its pin.
    QRectF calloutFrame() const;

    // Tiles: an empty template shows the base layer alone.
    QString tileURLTemplate() const { return m_tileTemplate; }
    void setTileURLTemplate(const QString& urlTemplate);
    QString attribution() const { return m_attribution; }
    void setAttribution(const QString& text);

    // Points of the view <-> coordinates.
    QPointF convertCoordinateToPoint(const geo::Coordinate& c) const;
    geo::Coordinate convertPointToCoordinate(const QPointF& p) const;

    // Pans by a distance in points, as a drag does (the map follows the finger).
    void panBy(const QPointF& delta);
    // Zooms by a number of levels around a point of the view, as a wheel or pinch does.
    void zoomBy(double levels, const QPointF& around);

    // Tiles: how many the view wants now, and how many of them it has drawn / given up on.
    int visibleTileCount() const;
    int loadedVisibleTileCount() const;
    int failedVisibleTileCount() const;
    bool isLoadingTiles() const { return !m_pending.isEmpty(); }
    // A decoded tile at hand, as if it had arrived (benchmarks, a cache of the app's own).
    void setTileImage(int z, int x, int y, const QImage& image);
    // The pixels a tile is held at (invalid when it is not held).
    QSize heldTileSize(int z, int x, int y) const;

    // The whole map (base layer, tiles, pins, callout, attribution) into a painter, in points.
    void render(QPainter& painter);
    QList<ui::CutText> cutTexts() const override;

signals:
    void regionChanged();
    void tilesChanged();

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TileKey {
        int z, x, y;
        bool operator==(const TileKey&) const = default;
    };
    friend size_t qHash(const TileKey& k, size_t seed) { return qHashMulti(seed, k.z, k.x, k.y); }
    struct Pin {
        std::shared_ptr<MapAnnotation> annotation;
        double drop = 1; // 0 high above its place, 1 landed
    };

    int tileZoom() const;
    QList<TileKey> visibleTiles() const;
    void requestTiles();
    void holdTile(const TileKey& key, const QImage& image);
    void changed();
    QRectF pinRect(const Pin& pin) const;
    QRectF calloutRect(const Pin& pin) const;
    bool calloutShows(const Pin& pin) const;
    double calloutTextWidth() const;
    int pinAt(const QPointF& p) const;
    void paintTiles(QPainter& painter, bool* covered);
    void paintPins(QPainter& painter);
    void paintCallout(QPainter& painter);
    void paintAttribution(QPainter& painter);

    geo::Coordinate m_center;
    double m_zoom = 3;
    bool m_zoomEnabled = true;
    bool m_scrollEnabled = true;
    bool m_showsUserLocation = false;
    QString m_userLocationTitle;
    MapViewDelegate* m_delegate = nullptr;
    QList<Pin> m_pins;
    int m_selected = -1;
    QString m_tileTemplate;
    QString m_attribution;
    QImage m_attributionImage;
    QCache<TileKey, QImage> m_tiles;
    QSet<TileKey> m_pending;
    QSet<TileKey> m_failed;
    std::shared_ptr<const geo::StateOutlines> m_outlines;
    bool m_dragging = false;
    bool m_moved = false;
    QPointF m_lastPoint;
    QPointF m_pressPoint;
    double m_pinchScale = 1;
};

} // namespace kit::map
