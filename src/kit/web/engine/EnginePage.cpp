/*
 * Wraps one Qt WebEngine page and its view behind the engine-free Page interface, translating Qt's
 * navigation, setting and load types into the kit's own on the way. A navigation passes from the
 * engine through HookedPage to the owner's acceptNavigation hook, whose answer decides it, and
 * load events go through eventOf to loadingChanged. Commands run the other way, straight to
 * m_page. View, page and the optional interceptor are deleted here by hand, and their order
 * matters because each uses the next.
 */
#include "kit/web/engine/EnginePage.h"

#include "kit/web/engine/NoReferrerInterceptor.h"

#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kit::webengine {

namespace {

// A type without a case of its own comes out as Other, so the owner is still asked about it.
Navigation navigationOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return Navigation::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return Navigation::TypedUrl;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return Navigation::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return Navigation::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return Navigation::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return Navigation::Redirect;
    default:
        return Navigation::Other;
    }
}

// There is no default, so a compiler can warn when Setting grows. LocalStorage breaks out to the
// return below the switch, which also gives a value outside the enum something to return.
QWebEngineSettings::WebAttribute attributeOf(Setting setting)
{
    switch (setting) {
    case Setting::JavaScript:
        return QWebEngineSettings::JavascriptEnabled;
    case Setting::LocalFileUrls:
        return QWebEngineSettings::LocalContentCanAccessFileUrls;
    case Setting::LocalContentCanAccessRemoteUrls:
        return QWebEngineSettings::LocalContentCanAccessRemoteUrls;
    case Setting::LocalStorage:
        break;
    }
    return QWebEngineSettings::LocalStorageEnabled;
}

// Status and domain are translated separately. A status without a case leaves e.status at Started,
// the default of LoadEvent, while an unlisted domain, such as a certificate error, becomes Other.
// The error code is copied raw and has to be read together with the domain: 404 is an HTTP status
// under HttpStatus but not under Connection.
LoadEvent eventOf(const QWebEngineLoadingInfo& info)
{
    LoadEvent e;
    e.url = info.url();
    e.errorCode = info.errorCode();
    e.errorString = info.errorString();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        e.status = LoadEvent::Started;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        e.status = LoadEvent::Succeeded;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        e.status = LoadEvent::Stopped;
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        e.status = LoadEvent::Failed;
        break;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        e.domain = LoadEvent::NoError;
        break;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        e.domain = LoadEvent::Connection;
        break;
    case QWebEngineLoadingInfo::DnsErrorDomain:
        e.domain = LoadEvent::Dns;
        break;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        e.domain = LoadEvent::HttpStatus;
        break;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        e.domain = LoadEvent::Http;
        break;
    default:
        e.domain = LoadEvent::Other;
        break;
    }
    return e;
}

} // namespace

HookedPage::HookedPage(QWebEngineProfile* profile, const PageHooks& hooks, QObject* parent)
    : QWebEnginePage(profile, parent), m_hooks(hooks)
{
}

void HookedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                          const QString& sourceID)
{
    // The engine's own messages (mixed content, blocked frames) quote the page's address.
    if (!m_quiet)
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

bool HookedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Without a hook the first test is already true and the navigation goes ahead. With one, the
    // engine waits for the answer, and false drops the navigation.
    return !m_hooks.acceptNavigation || m_hooks.acceptNavigation(url, navigationOf(type), isMainFrame);
}

EnginePage::EnginePage(QWebEngineProfile* profile, QWidget* parent, PageHooks hooks)
{
    m_view = new QWebEngineView(parent);
    // Made without a parent, so setPage leaves the ownership here and the destructor deletes the
    // page itself.
    m_page = new HookedPage(profile, hooks, nullptr);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // These settings belong to this page, so other pages on the same profile keep theirs. They are
    // starting values: setSetting with LocalFileUrls switches the file access attribute on again.
    QWebEngineSettings* s = m_page->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false); // a phone page has no desktop scroll bars
    // A failed load is the screen's to tell (its notice), never a desktop browser's error page
    // with its own texts and a reload button.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The callback is copied into the lambda because hooks ends with this constructor. As m_page
    // is both sender and context, the connection cannot outlive it.
    if (hooks.loadingChanged)
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page,
                         [changed = hooks.loadingChanged](const QWebEngineLoadingInfo& info) { changed(eventOf(info)); });
}

EnginePage::~EnginePage()
{
    // Nothing reaches the owner any more; the view lets go of its page, then the page goes
    // (well before the profile, which the application keeps to the end).
    QObject::disconnect(m_page, nullptr, nullptr, nullptr);
    delete m_view;
    delete m_page;
    // The interceptor goes after the page, which holds a plain pointer to it while it is
    // installed. For a page that is not private this deletes null, which does nothing.
    delete m_noReferrer;
}

QWidget* EnginePage::widget() const { return m_view; }

void EnginePage::setSetting(Setting setting, bool on) { m_page->settings()->setAttribute(attributeOf(setting), on); }

bool EnginePage::setting(Setting setting) const { return m_page->settings()->testAttribute(attributeOf(setting)); }

// Qt passes the text on percent-encoded in a data: address, which limits it to 2 MB; a longer text
// has to come through load() from an address that serves it.
void EnginePage::setHtml(const QString& html, const QUrl& baseUrl) { m_page->setHtml(html, baseUrl); }

void EnginePage::load(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QWebEngineHttpRequest r(url);
    // Names are set one by one, so when a name occurs twice the later value replaces the earlier.
    for (const auto& h : headers)
        r.setHeader(h.first, h.second);
    m_page->load(r);
}

void EnginePage::stop() { m_page->triggerAction(QWebEnginePage::Stop); }
void EnginePage::reload() { m_page->triggerAction(QWebEnginePage::Reload); }
QUrl EnginePage::url() const { return m_page->url(); }
QUrl EnginePage::requestedUrl() const { return m_page->requestedUrl(); }
QString EnginePage::title() const { return m_page->title(); }

void EnginePage::runJavaScript(const QString& script, std::function<void(const QVariant&)> callback)
{
    // The result arrives later, from the event loop, so the callback is moved into the lambda to
    // live until then. An empty one is allowed: the script runs and its result is dropped.
    m_page->runJavaScript(script, [callback = std::move(callback)](const QVariant& result) {
        if (callback)
            callback(result);
    });
}

void EnginePage::setAddressPrivate(bool on)
{
    // Stopping here when nothing changes keeps a second "on" from overwriting m_noReferrer and
    // leaking the interceptor already installed.
    if (on == isAddressPrivate())
        return;
    m_page->setConsoleQuiet(on);
    if (!on) {
        // Detach first, delete second: the page would otherwise keep a pointer to a deleted
        // interceptor and call it on its next request.
        m_page->setUrlRequestInterceptor(nullptr);
        delete m_noReferrer;
        m_noReferrer = nullptr;
        return;
    }
    m_noReferrer = new NoReferrerInterceptor;
    m_page->setUrlRequestInterceptor(m_noReferrer);
}

} // namespace kit::webengine
