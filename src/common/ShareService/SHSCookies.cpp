/*
 * Finds and deletes the web engine's cookies that belong to one site, judged by exact host and by
 * path.
 */
#include "SHSCookies.h"

#include "kit/web/WebEngine.h"

#include <QNetworkCookie>

namespace {

bool inside(const QNetworkCookie& c, const QUrl& site)
{
    QString domain = c.domain();
    if (domain.startsWith(u'.'))
        domain.remove(0, 1);
    if (domain.compare(site.host(), Qt::CaseInsensitive) != 0)
        return false;
    QString sitePath = site.path();
    while (sitePath.endsWith(u'/'))
        sitePath.chop(1);
    const QString path = c.path();
    // The added slash keeps siblings apart: for "/renren", "/renren/login" is inside and
    // "/renren2" is not. A site without a path takes in the whole host.
    return sitePath.isEmpty() || path == sitePath || path.startsWith(sitePath + u'/');
}

} // namespace

void SHSCookies::deleteCookiesForSite(const QUrl& site)
{
    if (site.host().isEmpty())
        return;
    for (const QNetworkCookie& c : kit::WebEngine::cookies())
        if (inside(c, site))
            kit::WebEngine::deleteCookie(c, site);
}

int SHSCookies::cookieCountForSite(const QUrl& site)
{
    int n = 0;
    for (const QNetworkCookie& c : kit::WebEngine::cookies())
        n += inside(c, site) ? 1 : 0;
    return n;
}
