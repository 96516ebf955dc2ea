/*
 * Declares the plugin object that gives the application its web pages, all on one profile made on
 * first use, and a cookie list kept current by the profile's signals.
 */
#pragma once
#include "kit/web/WebEngineModule.h"

#include <QObject>
#include <QPointer>

class QWebEngineProfile;

namespace kit::webengine {

// The module's one object, found by the application's plugin loader.
class EnginePlugin : public QObject, public Engine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLENX_WEB_ENGINE_MODULE_IID)
    Q_INTERFACES(kit::webengine::Engine)
public:
    void setUp(const QByteArray& scheme, ResourceResolver resolver) override;
    Page* createPage(QWidget* parent, PageHooks hooks) override;
    QWebEngineProfile* profile() override;
    QList<QNetworkCookie> cookies() const override;
    void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) override;

private:
    void followCookies(QWebEngineProfile* profile);
    QList<QNetworkCookie> m_cookies;
    QByteArray m_scheme;
    ResourceResolver m_resolver;
    // The application object owns the profile; the QPointer turns null when it is deleted instead
    // of dangling.
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace kit::webengine
