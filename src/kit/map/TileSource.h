#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

namespace kit {
class ImageDownloader;
struct ImageFit;
}

namespace kit::map {

// Raster tiles of a slippy-map server: addresses from a "{z}/{x}/{y}" template, fetched and cached
// by an image downloader of their own (its own disk folder, the User-Agent tile servers ask for).
// The defaults come from the settings "mapTileURLTemplate" and "mapTileAttribution" (the
// environment variable PLENX_MAP_TILE_URL, when set, names the template, empty: no tiles;
// PLENX_MAP_TILE_ATTRIBUTION the credit those tiles need).
class TileSource {
public:
    static constexpr int kMinZoom = 0;
    static constexpr int kMaxZoom = 19;

    static QString defaultURLTemplate();
    static QString defaultAttribution();
    // "Plenx/<version> (+<portal site>)": tile servers' usage rules want the app named.
    static QByteArray userAgent();
    // The shared downloader of tiles (caches/tiles), with the User-Agent set.
    static ImageDownloader* downloader();
    // Tiles are decoded to the side they are drawn at (256 points), whatever the server sends.
    static ImageFit decodeFit();

    // An invalid address for an empty template or a tile outside the zoom's grid.
    static QUrl tileURL(const QString& urlTemplate, int z, int x, int y);
};

} // namespace kit::map
