#pragma once
// The boundary between the kit's web views and the web engine, which lives in a module of its
// own (plenx-webengine) that is loaded when the first page is made: the engine and the many
// libraries under it cost start-up time and memory that a screen without a web page never needs.
// Header-only and free of engine types, so the product links neither the engine nor its module.
#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace kit::webengine {

enum class Navigation { LinkClicked, TypedUrl, FormSubmitted, BackForward, Reload, Redirect, Other };

enum class Setting { JavaScript, LocalFileUrls, LocalContentCanAccessRemoteUrls, LocalStorage };

struct LoadEvent {
    enum Status { Started, Succeeded, Stopped, Failed };
    enum Domain { NoError, Connection, Dns, HttpStatus, Http, Other };
    Status status = Started;
    Domain domain = NoError;
    QUrl url;
    int errorCode = 0;
    QString errorString;
};

// What a page asks its owner: every navigation first, then how each load went.
struct PageHooks {
    std::function<bool(const QUrl& url, Navigation type, bool isMainFrame)> acceptNavigation;
    std::function<void(const LoadEvent& event)> loadingChanged;
};

// Answers the application's own scheme: false refuses the address.
using ResourceResolver = std::function<bool(const QUrl& url, QByteArray* body, QByteArray* mimeType)>;

// One page and the view that shows it; the view is a child of the widget it was made for.
class Page {
public:
    virtual ~Page() = default;
    virtual QWidget* widget() const = 0;
    virtual QWebEngineView* view() const = 0;
    virtual QWebEnginePage* page() const = 0;
    virtual void setSetting(Setting setting, bool on) = 0;
    virtual bool setting(Setting setting) const = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void load(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual QUrl requestedUrl() const = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) = 0;
    // A private address (one holding a credential): no request of the page (navigations, forms,
    // resources) carries a Referer, and the page's console messages, which name it, are dropped.
    virtual void setAddressPrivate(bool on) = 0;
    virtual bool isAddressPrivate() const = 0;
};

// The module's entry: one per process.
class Engine {
public:
    virtual ~Engine() = default;
    // Before the first page: the scheme that serves the application's resources.
    virtual void setUp(const QByteArray& scheme, ResourceResolver resolver) = 0;
    virtual Page* createPage(QWidget* parent, PageHooks hooks) = 0;
    virtual QWebEngineProfile* profile() = 0;
    // The profile's cookies as the engine has reported them, and the removal of one.
    virtual QList<QNetworkCookie> cookies() const = 0;
    virtual void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
};

} // namespace kit::webengine

#define PLENX_WEB_ENGINE_MODULE_IID "org.plenx.kit.WebEngineModule/2"
Q_DECLARE_INTERFACE(kit::webengine::Engine, PLENX_WEB_ENGINE_MODULE_IID)
