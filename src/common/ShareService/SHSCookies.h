#pragma once
#include <QUrl>

// The web pages' cookies of one network. The local networks share one host, each under its own
// path, so a network's cookies are those of its site's host whose path lies inside the site's.
class SHSCookies {
public:
    static void deleteCookiesForSite(const QUrl& site);
    static int cookieCountForSite(const QUrl& site); // tests
};
