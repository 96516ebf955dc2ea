#include "kit/web/WebView.h"

#include "kit/web/WebEngine.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

namespace kit {

namespace {

WebViewNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebViewNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebViewNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebViewNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebViewNavigationType::Reload;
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
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

} // namespace

// The page asks its view before every navigation.
class WebViewPage : public QWebEnginePage {
public:
    WebViewPage(WebView* owner)
        : QWebEnginePage(WebEngine::profile(), owner)
        , m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_owner->decideNavigation(url, navigationType(type), isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; } // no pop-ups

private:
    WebView* m_owner;
};

WebView::WebView(const QRectF& frame, QWidget* parent)
    : ui::View(frame, parent)
{
    m_view = new QWebEngineView(this);
    auto* page = new WebViewPage(this);
    m_view->setPage(page);
    m_view->setGeometry(rect());
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false); // a phone page has no desktop scroll bars
    connect(page, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (!m_loading)
            return;
        WebViewError error;
        error.code = WebViewError::TimedOut;
        error.message = QStringLiteral("The request timed out.");
        error.url = this->page()->requestedUrl();
        this->page()->triggerAction(QWebEnginePage::Stop);
        finishWithError(error);
    });
}

WebView::~WebView()
{
    m_delegate = nullptr;
    // The page goes first: the engine wants pages gone before their profile.
    delete m_view;
    m_view = nullptr;
}

QWebEnginePage* WebView::page() const { return m_view ? m_view->page() : nullptr; }

void WebView::configureForArticle()
{
    setJavaScriptEnabled(false);
    setLocalFileAccessEnabled(false);
    QWebEngineSettings* s = page()->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
}

void WebView::setJavaScriptEnabled(bool enabled)
{
    page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

bool WebView::isJavaScriptEnabled() const
{
    return page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

void WebView::setLocalFileAccessEnabled(bool enabled)
{
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, enabled);
}

bool WebView::isLocalFileAccessEnabled() const
{
    return page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    m_timeout->stop();
    page()->setHtml(html, baseURL);
}

void WebView::loadRequest(const URLRequest& request)
{
    QWebEngineHttpRequest r(request.url);
    switch (request.cachePolicy) {
    case URLRequestCachePolicy::UseProtocolCachePolicy:
        break;
    case URLRequestCachePolicy::ReloadIgnoringLocalCacheData:
        r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
        r.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
        break;
    case URLRequestCachePolicy::ReturnCacheDataElseLoad:
        r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-stale"));
        break;
    }
    page()->load(r);
    startTimeout(request.timeoutInterval);
}

void WebView::startTimeout(double seconds)
{
    if (seconds > 0)
        m_timeout->start(int(std::lround(seconds * 1000)));
    else
        m_timeout->stop();
}

void WebView::stopLoading()
{
    m_timeout->stop();
    if (m_loading)
        page()->triggerAction(QWebEnginePage::Stop);
}

void WebView::reload() { page()->triggerAction(QWebEnginePage::Reload); }

QUrl WebView::url() const { return page()->url(); }
QString WebView::pageTitle() const { return page()->title(); }

bool WebView::decideNavigation(const QUrl& url, WebViewNavigationType type, bool isMainFrame)
{
    bool allow = true;
    QPointer<WebView> guard(this);
    if (m_delegate)
        allow = m_delegate->webViewShouldStartLoadWithRequestNavigationType(this, url, type);
    if (!guard)
        return false;
    if (isMainFrame) {
        if (allow)
            m_refused.clear();
        else
            m_refused = url;
    }
    return allow;
}

void WebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    QPointer<WebView> guard(this);
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (!m_refused.isEmpty() && info.url() == m_refused)
            return; // the delegate said no: the page shown stays as it was
        m_loading = true;
        m_reportedFailure = false;
        if (m_delegate)
            m_delegate->webViewDidStartLoad(this);
        if (guard)
            emit didStartLoad();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (!m_loading)
            return;
        m_loading = false;
        m_timeout->stop();
        m_refused.clear();
        if (m_delegate)
            m_delegate->webViewDidFinishLoad(this);
        if (guard)
            emit didFinishLoad();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        if (!m_refused.isEmpty() && info.url() == m_refused) {
            m_refused.clear();
            return;
        }
        if (!m_loading || m_reportedFailure) {
            m_loading = false;
            return;
        }
        WebViewError error;
        error.url = info.url();
        error.engineCode = info.errorCode();
        error.message = info.errorString();
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
            error.code = WebViewError::Cancelled;
        } else {
            switch (info.errorDomain()) {
            case QWebEngineLoadingInfo::ConnectionErrorDomain:
            case QWebEngineLoadingInfo::DnsErrorDomain:
                error.code = WebViewError::CannotConnect;
                break;
            case QWebEngineLoadingInfo::HttpStatusCodeDomain:
            case QWebEngineLoadingInfo::HttpErrorDomain:
                error.code = WebViewError::HTTP;
                break;
            default:
                error.code = info.errorCode() == -6 /* file not found */ ? WebViewError::NotFound : WebViewError::Unknown;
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
    QPointer<WebView> guard(this);
    page()->runJavaScript(script, [guard, callback = std::move(callback)](const QVariant& result) {
        if (guard && callback)
            callback(textOf(result));
    });
}

QString WebView::stringByEvaluatingJavaScriptFromString(const QString& script, int timeoutMs)
{
    QString result;
    QEventLoop loop;
    bool answered = false;
    auto alive = std::make_shared<bool>(true);
    evaluateJavaScript(script, [&, alive](const QString& text) {
        if (!*alive)
            return;
        result = text;
        answered = true;
        loop.quit();
    });
    if (!answered) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    *alive = false;
    return result;
}

void WebView::layoutSubviews()
{
    if (m_view)
        m_view->setGeometry(rect());
}

} // namespace kit
