#include "SHSCookies.h"

#include "kit/web/WebEngine.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

struct Jar {
    QList<QNetworkCookie> cookies;
    bool watching = false;
};

Jar& jar()
{
    static Jar j;
    return j;
}

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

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
    return sitePath.isEmpty() || path == sitePath || path.startsWith(sitePath + u'/');
}

} // namespace

void SHSCookies::watch()
{
    Jar& j = jar();
    if (j.watching || !kit::WebEngine::isInitialized())
        return;
    j.watching = true;
    QWebEngineCookieStore* store = kit::WebEngine::profile()->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store, [](const QNetworkCookie& c) {
        Jar& j = jar();
        j.cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, c); });
        j.cookies << c;
    });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, store, [](const QNetworkCookie& c) {
        jar().cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, c); });
    });
    store->loadAllCookies();
}

void SHSCookies::deleteCookiesForSite(const QUrl& site)
{
    Jar& j = jar();
    if (!j.watching || site.host().isEmpty())
        return;
    QWebEngineCookieStore* store = kit::WebEngine::profile()->cookieStore();
    const QList<QNetworkCookie> all = j.cookies;
    for (const QNetworkCookie& c : all) {
        if (!inside(c, site))
            continue;
        store->deleteCookie(c, site);
        j.cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, c); });
    }
}

int SHSCookies::cookieCountForSite(const QUrl& site)
{
    int n = 0;
    for (const QNetworkCookie& c : jar().cookies)
        n += inside(c, site) ? 1 : 0;
    return n;
}
