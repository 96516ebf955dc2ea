/*
 * Runs the engine's shared side: one resource scheme, one in-memory profile and the pages built on
 * it. setUp() has to come before the first profile() or createPage(), because the scheme handler
 * is installed only while the profile is being made. The cookie store answers by signals, so its
 * contents are mirrored in a list that cookies() can return at once.
 */
#include "kit/web/engine/EnginePlugin.h"

#include "kit/web/engine/EnginePage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace kit::webengine {

namespace {

class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    ResourceSchemeHandler(ResourceResolver resolver, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_resolver(std::move(resolver))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // Resources are only read, so a POST, for instance, is denied before the resolver is
        // asked.
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QByteArray body, type;
        if (!m_resolver || !m_resolver(job->requestUrl(), &body, &type)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // A child of the job, so the data stays readable after this function returns and is freed
        // with the job.
        auto* buffer = new QBuffer(job);
        // Must come before open(): QBuffer ignores setData() while it is open.
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

private:
    ResourceResolver m_resolver;
};

} // namespace

void EnginePlugin::setUp(const QByteArray& scheme, ResourceResolver resolver)
{
    // Only the first call with a scheme counts; later ones change neither the scheme nor the
    // resolver.
    if (!m_scheme.isEmpty() || scheme.isEmpty())
        return;
    m_scheme = scheme;
    m_resolver = std::move(resolver);
    // Registered before the engine starts (the first profile), which is all the engine asks.
    QWebEngineUrlScheme s(scheme);
    s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(s);
}

QWebEngineProfile* EnginePlugin::profile()
{
    if (!m_profile) {
        // No storage name: off the record. The application owns it, so it outlives every page.
        auto* profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        if (!m_scheme.isEmpty())
            profile->installUrlSchemeHandler(m_scheme, new ResourceSchemeHandler(m_resolver, profile));
        m_profile = profile;
        followCookies(profile);
    }
    return m_profile;
}

namespace {

// Name, domain and path identify a cookie; the value is left out, so a cookie set again with a new
// value still matches its old entry.
bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

} // namespace

void EnginePlugin::followCookies(QWebEngineProfile* profile)
{
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& c) {
        // Dropping the old entry first makes an updated cookie replace it rather than appear
        // twice.
        m_cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, c); });
        m_cookies << c;
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& c) {
        m_cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, c); });
    });
    // Called after both connections, since the stored cookies are reported through cookieAdded.
    store->loadAllCookies();
}

QList<QNetworkCookie> EnginePlugin::cookies() const
{
    return m_cookies;
}

void EnginePlugin::deleteCookie(const QNetworkCookie& cookie, const QUrl& origin)
{
    // Without a profile there are no cookies to delete, and none is created just for this.
    if (!m_profile)
        return;
    m_profile->cookieStore()->deleteCookie(cookie, origin);
    // The store deletes in its own time; removing the entry here keeps cookies() right meanwhile,
    // and a later cookieRemoved simply finds nothing.
    m_cookies.removeIf([&](const QNetworkCookie& o) { return sameCookie(o, cookie); });
}

Page* EnginePlugin::createPage(QWidget* parent, PageHooks hooks)
{
    return new EnginePage(profile(), parent, std::move(hooks));
}

} // namespace kit::webengine
