/*
 * Turns the logo text of a school into a web address that can be loaded, or an empty one. Relative
 * and loopback logos move to the content service; other web addresses stay as they are.
 */
#include "schools/search/ZYSchoolLogo.h"

#include "kit/core/BuildSettings.h"

namespace {

bool isLoopback(const QString& host)
{
    const QString h = host.toLower();
    return h == QLatin1String("localhost") || h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1");
}

bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QUrl ZYSchoolLogo::resolve(const QString& logo)
{
    return resolve(logo, kit::BuildSettings::shared().contentServiceBaseURL());
}

QUrl ZYSchoolLogo::resolve(const QString& logo, const QString& serviceBaseURL)
{
    const QString text = logo.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text);
    if (!url.isValid())
        return {};
    const QUrl base(serviceBaseURL);
    // A loopback host names the device itself, so such a logo has to be fetched from the service
    // instead.
    const bool movable = url.isRelative() || (isWeb(url) && isLoopback(url.host()));
    if (movable && isWeb(base) && !base.host().isEmpty()) {
        QUrl moved = base;
        QString path = url.path();
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        // With a base path of "/api", the logo "img/a.png" becomes "/api/img/a.png".
        moved.setPath(base.path() + path);
        moved.setQuery(url.query());
        return moved;
    }
    return isWeb(url) && !url.host().isEmpty() ? url : QUrl();
}
