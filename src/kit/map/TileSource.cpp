/*
 * Builds the web addresses of map tiles and keeps the one downloader that fetches them. The
 * address template and the credit come from the environment if set there, else from the build
 * settings. A template goes into tileURL(), whose result is either an http(s) address or an empty
 * one. The downloader is the single piece of state kept between calls.
 */
#include "kit/map/TileSource.h"

#include "kit/core/AppInfo.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/geo/Mercator.h"
#include "kit/platform/ImageDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace kit::map {

QString TileSource::defaultURLTemplate()
{
    // A variable that is set but empty still wins over the build setting; tileURL() then answers
    // with an empty address.
    if (qEnvironmentVariableIsSet("PLENX_MAP_TILE_URL"))
        return qEnvironmentVariable("PLENX_MAP_TILE_URL");
    return BuildSettings::shared().string(QStringLiteral("mapTileURLTemplate"));
}

QString TileSource::defaultAttribution()
{
    // Tiles from another server credit their own source.
    if (qEnvironmentVariableIsSet("PLENX_MAP_TILE_ATTRIBUTION"))
        return qEnvironmentVariable("PLENX_MAP_TILE_ATTRIBUTION");
    return BuildSettings::shared().string(QStringLiteral("mapTileAttribution"));
}

QByteArray TileSource::userAgent()
{
    QString version = AppInfo::bundleVersion();
    if (version.isEmpty())
        version = QStringLiteral("1.0");
    QString site = BuildSettings::shared().string(QStringLiteral("portalMainSite"));
    return QStringLiteral("Plenx/%1 (+%2)").arg(version, site).toUtf8();
}

ImageDownloader* TileSource::downloader()
{
    // Made anew when the caches folder moves (each test has a home of its own).
    static QPointer<ImageDownloader> shared;
    const QString dir = QDir(Paths::cachesDirectory()).filePath(QStringLiteral("tiles"));
    if (shared && shared->diskDirectory() == dir)
        return shared;
    // deleteLater() keeps the old downloader alive until the event loop runs again, for callers
    // still holding it.
    if (shared)
        shared->deleteLater();
    shared = new ImageDownloader(dir, QCoreApplication::instance());
    shared->setRequestHeader("User-Agent", userAgent());
    shared->setTimeoutSeconds(15);
    return shared;
}

ImageFit TileSource::decodeFit()
{
    const int side = int(geo::Mercator::kTileSize);
    ImageFit fit;
    fit.box = QSize(side, side);
    return fit;
}

QUrl TileSource::tileURL(const QString& urlTemplate, int z, int x, int y)
{
    if (urlTemplate.isEmpty() || z < kMinZoom || z > kMaxZoom)
        return QUrl();
    // Zoom z has 2^z tiles a side, so z = 3 allows 0 to 7. The range check above must come first:
    // it keeps the shift defined.
    const int n = 1 << z;
    if (x < 0 || y < 0 || x >= n || y >= n)
        return QUrl();
    QString address = urlTemplate;
    address.replace(QLatin1String("{z}"), QString::number(z));
    address.replace(QLatin1String("{x}"), QString::number(x));
    address.replace(QLatin1String("{y}"), QString::number(y));
    const QUrl url(address);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) ? url : QUrl();
}

} // namespace kit::map
