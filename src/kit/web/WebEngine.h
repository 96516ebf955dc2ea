#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace kit {

namespace webengine {
class Engine;
}

// The one web engine set-up of the process. The engine itself is a module loaded when the first
// page is made (kit/web/WebEngineModule.h), so a run that shows no page never pays for it.
// Pages get the application's resources through a scheme of our own ("plenx-res://app/<path
// under the resource directory>"), never through file://, and only what an article needs from
// there: style sheets, pictures and fonts. Pages given as text are served through the same
// scheme, so their size has no limit and they resolve against the resources.
class WebEngine {
public:
    // Call in main() before the QApplication is made: shares OpenGL contexts as the engine
    // requires of an application that loads it later.
    static void initialize();
    static bool isInitialized();

    // The engine, loaded on the first call (null, with a log line, when the module is missing).
    static webengine::Engine* engine();
    static bool isLoaded();

    // The shared profile: off the record (nothing written to disk), with the resource scheme
    // installed. Loads the engine.
    static QWebEngineProfile* profile();
    // The pages' cookies (none before the engine is loaded), and the removal of one.
    static QList<QNetworkCookie> cookies();
    static void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin);

    static QString resourceScheme();          // "plenx-res"
    static QUrl resourceBaseURL();            // "plenx-res://app/": the resource directory
    static QUrl resourceURL(const QString& relativePath);

    // The file a resource address stands for; empty for anything outside the resource
    // directory (".." segments, links out of it), other schemes or hosts, and missing files.
    static QString resourceFilePath(const QUrl& url);
    // Whether pages may fetch the resource at that address (style sheets, pictures, fonts).
    static bool isServedToPages(const QUrl& url);

    // A page's text served at an address of the resource scheme next to baseURL (which must be
    // of that scheme), until withdrawn; relative addresses in it resolve against baseURL.
    static QUrl publishPage(const QString& html, const QUrl& baseURL);
    static void withdrawPage(const QUrl& url);
    // What the scheme answers for an address: a published page or a resource pages may fetch.
    static bool resolve(const QUrl& url, QByteArray* body, QByteArray* mimeType);
};

} // namespace kit
