/*
 * Shows one engine page inside a view and turns the engine's events into delegate calls and
 * signals. Each navigation passes through decideNavigation(), where the delegate may refuse it,
 * and the progress of a load arrives in onLoadingChanged(). m_loading, m_reportedFailure and
 * m_refused tie the two together, so that refused addresses and late events are not reported as
 * results. The delegate may delete the view during a callback, so code that goes on afterwards
 * checks a QPointer first. Without an engine m_page stays empty, and loading or scripting calls do
 * nothing.
 */
#include "kit/web/WebView.h"

#include "kit/web/WebEngine.h"
#include "kit/web/WebEngineModule.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <cmath>

namespace kit {

namespace {

WebViewNavigationType navigationType(webengine::Navigation type)
{
    switch (type) {
    case webengine::Navigation::LinkClicked:
        return WebViewNavigationType::LinkClicked;
    case webengine::Navigation::FormSubmitted:
        return WebViewNavigationType::FormSubmitted;
    case webengine::Navigation::BackForward:
        return WebViewNavigationType::BackForward;
    case webengine::Navigation::Reload:
        return WebViewNavigationType::Reload;
    // Typed addresses and redirects have no value of their own here and are reported as Other.
    default:
        return WebViewNavigationType::Other;
    }
}

QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: {
        // Scripts' numbers are doubles; whole ones read as integers ("3", not "3.0").
        const double d = value.toDouble();
        // Below 1e15 a double holds whole numbers exactly and fits a qint64. Others are printed
        // with 17 digits, enough to read the same double back, so 0.5 gives "0.5" but 0.1 gives
        // "0.10000000000000001".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    // Arrays and objects become compact JSON text, for example {"a":1}.
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

} // namespace

WebView::WebView(const QRectF& frame, QWidget* parent)
    : ui::View(frame, parent)
{
    // Making the first view loads the engine module. The hooks hold a plain pointer to this view,
    // so the page must not outlive it; the destructor resets the page for that reason.
    if (webengine::Engine* engine = WebEngine::engine()) {
        webengine::PageHooks hooks;
        hooks.acceptNavigation = [this](const QUrl& url, webengine::Navigation type, bool isMainFrame) {
            return decideNavigation(url, navigationType(type), isMainFrame);
        };
        hooks.loadingChanged = [this](const webengine::LoadEvent& event) { onLoadingChanged(event); };
        m_page.reset(engine->createPage(this, std::move(hooks)));
        m_page->widget()->setGeometry(rect());
    }

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        // The timer may fire after the load has ended, in which case there is nothing to report.
        if (!m_loading || !m_page)
            return;
        WebViewError error;
        error.code = WebViewError::TimedOut;
        error.message = QStringLiteral("The request timed out.");
        error.url = m_page->requestedUrl();
        m_page->stop();
        finishWithError(error);
    });
}

WebView::~WebView()
{
    // Cleared before the page goes, so that an event raised while the page is torn down does not
    // reach the delegate. The published text is withdrawn last, when no page of this view can ask
    // for it any more.
    m_delegate = nullptr;
    m_page.reset();
    WebEngine::withdrawPage(m_published);
}

QWebEngineView* WebView::engineView() const { return m_page ? m_page->view() : nullptr; }
QWebEnginePage* WebView::page() const { return m_page ? m_page->page() : nullptr; }

void WebView::configureForArticle()
{
    setJavaScriptEnabled(false);
    setLocalFileAccessEnabled(false);
    if (!m_page)
        return;
    m_page->setSetting(webengine::Setting::LocalContentCanAccessRemoteUrls, false);
    m_page->setSetting(webengine::Setting::LocalStorage, false);
}

void WebView::setJavaScriptEnabled(bool enabled)
{
    if (m_page)
        m_page->setSetting(webengine::Setting::JavaScript, enabled);
}

bool WebView::isJavaScriptEnabled() const { return m_page && m_page->setting(webengine::Setting::JavaScript); }

void WebView::setLocalFileAccessEnabled(bool enabled)
{
    if (m_page)
        m_page->setSetting(webengine::Setting::LocalFileUrls, enabled);
}

bool WebView::isLocalFileAccessEnabled() const { return m_page && m_page->setting(webengine::Setting::LocalFileUrls); }

void WebView::setAddressPrivate(bool isPrivate)
{
    if (m_page)
        m_page->setAddressPrivate(isPrivate);
}

bool WebView::isAddressPrivate() const { return m_page && m_page->isAddressPrivate(); }

// Notes that the next main-frame navigation to this address comes from the program. It must be
// called before the engine is told to load, because the engine may ask decideNavigation() during
// that call. An empty address matches any.
void WebView::expectProgramLoad(const QUrl& url)
{
    m_expectsProgramLoad = true;
    m_expected = url;
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    // The timer of an earlier loadRequest() would otherwise run on and end the load of this text.
    m_timeout->stop();
    if (!m_page)
        return;
    // A page of the resources is served by the resource scheme: a text handed to the engine
    // directly travels as a data address, which the engine caps at 2 MB.
    const QUrl previous = m_published;
    m_published = WebEngine::publishPage(html, baseURL);
    if (!m_published.isEmpty()) {
        expectProgramLoad(m_published);
        m_page->load(m_published, {});
    } else {
        // The text has no address of its own here, so the next main-frame navigation counts as the
        // program's whatever its address is.
        expectProgramLoad(QUrl());
        m_page->setHtml(html, baseURL);
    }
    // Withdrawn after the new load has been started. The new text has an id of its own, so this
    // does not touch it.
    WebEngine::withdrawPage(previous);
}

void WebView::loadRequest(const URLRequest& request)
{
    if (!m_page)
        return;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The cache policy travels as request headers: "no-cache" asks for revalidation with the
    // server, while "max-stale" accepts an expired cached answer.
    switch (request.cachePolicy) {
    case URLRequestCachePolicy::UseProtocolCachePolicy:
        break;
    case URLRequestCachePolicy::ReloadIgnoringLocalCacheData:
        headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")});
        headers.append({QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache")});
        break;
    case URLRequestCachePolicy::ReturnCacheDataElseLoad:
        headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-stale")});
        break;
    }
    expectProgramLoad(request.url);
    m_page->load(request.url, headers);
    startTimeout(request.timeoutInterval);
}

void WebView::startTimeout(double seconds)
{
    // 0.25 seconds start a timer of 250 ms, replacing one that still runs. Zero or less means no
    // limit and also stops the timer of an earlier request.
    if (seconds > 0)
        m_timeout->start(int(std::lround(seconds * 1000)));
    else
        m_timeout->stop();
}

void WebView::stopLoading()
{
    m_timeout->stop();
    // m_loading stays set here, so a Stopped event that follows is reported to the delegate as
    // Cancelled.
    if (m_loading && m_page)
        m_page->stop();
}

void WebView::reload()
{
    if (!m_page)
        return;
    expectProgramLoad(m_page->url());
    m_page->reload();
}

QUrl WebView::url() const { return m_page ? m_page->url() : QUrl(); }
QString WebView::pageTitle() const { return m_page ? m_page->title() : QString(); }

// Asks the delegate about one navigation and returns whether the engine may go on. The two
// m_deciding fields describe the navigation only while the delegate is being asked.
bool WebView::decideNavigation(const QUrl& url, WebViewNavigationType type, bool isMainFrame)
{
    const bool program = isMainFrame && m_expectsProgramLoad && (m_expected.isEmpty() || url == m_expected);
    bool allow = true;
    QPointer<WebView> guard(this);
    m_decidingMainFrame = isMainFrame;
    m_decidingProgram = program;
    if (m_delegate)
        allow = m_delegate->webViewShouldStartLoadWithRequestNavigationType(this, url, type);
    // The delegate deleted the view: no member may be touched from here on, and the navigation is
    // refused.
    if (!guard)
        return false;
    m_decidingMainFrame = false;
    m_decidingProgram = false;
    if (isMainFrame) {
        // The expectation is used up by the first navigation that matches it, so a later click on
        // the same address does not count as the program's. Frames inside the page leave it and
        // m_refused alone.
        if (program)
            m_expectsProgramLoad = false;
        if (allow)
            m_refused.clear();
        else
            m_refused = url;
    }
    return allow;
}

void WebView::onLoadingChanged(const webengine::LoadEvent& info)
{
    QPointer<WebView> guard(this);
    switch (info.status) {
    case webengine::LoadEvent::Started:
        // m_refused is kept here, since the Stopped or Failed event of the same refused address
        // still has to be recognised below.
        if (!m_refused.isEmpty() && info.url == m_refused)
            return; // the delegate said no: the page shown stays as it was
        m_loading = true;
        m_reportedFailure = false;
        if (m_delegate)
            m_delegate->webViewDidStartLoad(this);
        if (guard)
            emit didStartLoad();
        return;
    case webengine::LoadEvent::Succeeded:
        // A success that comes after the load was already ended, for example by the timeout, is
        // dropped.
        if (!m_loading)
            return;
        // The state is settled before the delegate is told, so that it can start another load from
        // its callback.
        m_loading = false;
        m_timeout->stop();
        m_refused.clear();
        if (m_delegate)
            m_delegate->webViewDidFinishLoad(this);
        if (guard)
            emit didFinishLoad();
        return;
    case webengine::LoadEvent::Stopped:
    case webengine::LoadEvent::Failed: {
        if (!m_refused.isEmpty() && info.url == m_refused) {
            m_refused.clear();
            return;
        }
        // finishWithError() has already reported this load, as it does on a timeout, or no load
        // was running; a second failure is not passed on.
        if (!m_loading || m_reportedFailure) {
            m_loading = false;
            return;
        }
        WebViewError error;
        error.url = info.url;
        error.engineCode = info.errorCode;
        error.message = info.errorString;
        if (info.status == webengine::LoadEvent::Stopped) {
            error.code = WebViewError::Cancelled;
        } else {
            switch (info.domain) {
            case webengine::LoadEvent::Connection:
            case webengine::LoadEvent::Dns:
                error.code = WebViewError::CannotConnect;
                break;
            case webengine::LoadEvent::HttpStatus:
            case webengine::LoadEvent::Http:
                error.code = WebViewError::HTTP;
                break;
            default:
                error.code = info.errorCode == -6 /* file not found */ ? WebViewError::NotFound : WebViewError::Unknown;
                break;
            }
        }
        finishWithError(error);
        return;
    }
    }
}

void WebView::finishWithError(const WebViewError& error)
{
    // The state is settled and the timer stopped before the delegate hears of the failure.
    // Stopping it afterwards would also stop the timer of a new request made in the callback.
    m_loading = false;
    m_reportedFailure = true;
    m_timeout->stop();
    QPointer<WebView> guard(this);
    if (m_delegate)
        m_delegate->webViewDidFailLoadWithError(this, error);
    if (guard)
        emit didFailLoad(error);
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QString&)> callback)
{
    // Without a page the callback is not called at all, which is why
    // stringByEvaluatingJavaScriptFromString() tests m_page before it waits.
    if (!m_page)
        return;
    QPointer<WebView> guard(this);
    // The answer may come after the view is gone; the guard drops it then.
    m_page->runJavaScript(script, [guard, callback = std::move(callback)](const QVariant& result) {
        if (guard && callback)
            callback(textOf(result));
    });
}

// Waits for the script's answer in a local event loop, so other events, even the deletion of this
// view, can be handled meanwhile. After the loop only local variables are used. A timeout gives an
// empty string, just like a script without a value.
QString WebView::stringByEvaluatingJavaScriptFromString(const QString& script, int timeoutMs)
{
    QString result;
    QEventLoop loop;
    bool answered = false;
    // The callback refers to local variables that are gone once this function returns. It holds
    // its own share of this flag, so an answer after the timeout sees false and touches none of
    // them.
    auto alive = std::make_shared<bool>(true);
    evaluateJavaScript(script, [&, alive](const QString& text) {
        if (!*alive)
            return;
        result = text;
        answered = true;
        loop.quit();
    });
    // The answer may already have come during the call above. Its quit() would have had no effect
    // on a loop not yet running, and exec() would then wait for the whole timeout.
    if (!answered && m_page) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    *alive = false;
    return result;
}

void WebView::layoutSubviews()
{
    // The page's widget is a child of this view, so it fills rect(), the view's own coordinates,
    // and follows each change of size.
    if (m_page)
        m_page->widget()->setGeometry(rect());
}

} // namespace kit
