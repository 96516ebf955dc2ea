/*
 * Declares the QtWebEngine side of the Page interface: a page subclass that overrides the engine's
 * callbacks, and a wrapper that owns this page together with its view. Calls from the owner go
 * down through the wrapper, while navigation decisions come back up through the hooks.
 */
#pragma once
#include "kit/web/WebEngineModule.h"

#include <QWebEnginePage>

class QWebEngineView;

namespace kit::webengine {

class NoReferrerInterceptor;

// The engine's page: puts every navigation to its owner and refuses pop-ups.
class HookedPage : public QWebEnginePage {
public:
    HookedPage(QWebEngineProfile* profile, const PageHooks& hooks, QObject* parent);
    void setConsoleQuiet(bool quiet) { m_quiet = quiet; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // With null the engine has no page to open the link in, so a target="_blank" link or
    // window.open() shows nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    PageHooks m_hooks;
    // While set, console messages are dropped instead of going on to the base class.
    bool m_quiet = false;
};

class EnginePage : public Page {
public:
    EnginePage(QWebEngineProfile* profile, QWidget* parent, PageHooks hooks);
    ~EnginePage() override;

    QWidget* widget() const override;
    QWebEngineView* view() const override { return m_view; }
    QWebEnginePage* page() const override { return m_page; }
    void setSetting(Setting setting, bool on) override;
    bool setting(Setting setting) const override;
    void setHtml(const QString& html, const QUrl& baseUrl) override;
    void load(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers) override;
    void stop() override;
    void reload() override;
    QUrl url() const override;
    QUrl requestedUrl() const override;
    QString title() const override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) override;
    void setAddressPrivate(bool on) override;
    // The interceptor's existence is the flag itself, so the two cannot disagree.
    bool isAddressPrivate() const override { return m_noReferrer != nullptr; }

private:
    QWebEngineView* m_view = nullptr;
    HookedPage* m_page = nullptr;
    // Owned here; exists only while the address is private.
    NoReferrerInterceptor* m_noReferrer = nullptr;
};

} // namespace kit::webengine
