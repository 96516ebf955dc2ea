/*
 * Loads the web engine module on demand and answers the addresses of the application's own scheme.
 * loadEngine() hands resolve() to the module, which then asks it for the content of such an
 * address. resolve() looks first for a page published by publishPage() and otherwise for a
 * resource file that isServedToPages() admits. Published texts live in one table behind a mutex
 * from publishPage() until withdrawPage(), so whoever publishes a page must withdraw it.
 */
#include "kit/web/WebEngine.h"

#include "kit/core/Log.h"
#include "kit/core/Paths.h"
#include "kit/web/WebEngineModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QPluginLoader>
#include <QUrlQuery>

namespace kit {

namespace {

const char kScheme[] = "plenx-res";
const char kHost[] = "app";
const char kPageKey[] = "plenx-page";
bool g_initialized = false;

// The lock covers both the table and the counter. Ids start at 1, which leaves 0 free to mean "no
// page" in pageIdOf(), and they count upwards, so the address of a withdrawn page is not given to
// a later one.
struct Pages {
    QMutex lock;
    QHash<quint64, QByteArray> byId;
    quint64 next = 1;
};

Pages& pages()
{
    static Pages p;
    return p;
}

quint64 pageIdOf(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kScheme) || url.host() != QLatin1String(kHost))
        return 0;
    bool ok = false;
    const quint64 id = QUrlQuery(url).queryItemValue(QLatin1String(kPageKey)).toULongLong(&ok);
    return ok ? id : 0;
}

webengine::Engine* loadEngine()
{
    const QString file = QStringLiteral(PLENX_WEB_MODULE_FILE);
    const QStringList candidates{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PLENX_WEB_MODULE_RELATIVE_DIR "/") + file),
        QDir(QStringLiteral(PLENX_WEB_MODULE_INSTALLED_DIR)).filePath(file),
    };
    // The folder beside the program comes before the installed one. A file that exists but does
    // not load as an engine is logged, and the next candidate is tried.
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the engine's threads and pages live to the end of the process.
        auto* loader = new QPluginLoader(path, QCoreApplication::instance());
        if (auto* engine = qobject_cast<webengine::Engine*>(loader->instance())) {
            // Done before the engine is handed out, so the scheme is set up before a caller can
            // create a page or ask for the profile.
            engine->setUp(QByteArray(kScheme), &WebEngine::resolve);
            return engine;
        }
        Log::line(QStringLiteral("web engine: %1").arg(loader->errorString()));
        delete loader;
    }
    Log::line(QStringLiteral("web engine: no %1 next to the program or in %2").arg(file, QStringLiteral(PLENX_WEB_MODULE_INSTALLED_DIR)));
    return nullptr;
}

bool g_loaded = false;

} // namespace

void WebEngine::initialize()
{
    if (g_initialized)
        return;
    g_initialized = true;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool WebEngine::isInitialized() { return g_initialized; }

webengine::Engine* WebEngine::engine()
{
    // The static runs the load once, on the first call. A failed load is remembered too: later
    // calls return null without trying again.
    static webengine::Engine* engine = [] {
        g_loaded = true;
        return loadEngine();
    }();
    return engine;
}

// g_loaded is tested first, because calling engine() would itself load the module. This lets
// cookies() and deleteCookie() ask without starting the engine.
bool WebEngine::isLoaded() { return g_loaded && engine() != nullptr; }

QWebEngineProfile* WebEngine::profile()
{
    webengine::Engine* e = engine();
    return e ? e->profile() : nullptr;
}

QList<QNetworkCookie> WebEngine::cookies()
{
    webengine::Engine* e = isLoaded() ? engine() : nullptr;
    return e ? e->cookies() : QList<QNetworkCookie>();
}

void WebEngine::deleteCookie(const QNetworkCookie& cookie, const QUrl& origin)
{
    if (webengine::Engine* e = isLoaded() ? engine() : nullptr)
        e->deleteCookie(cookie, origin);
}

QString WebEngine::resourceScheme() { return QString::fromLatin1(kScheme); }

QUrl WebEngine::resourceBaseURL()
{
    QUrl url;
    url.setScheme(resourceScheme());
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(QStringLiteral("/"));
    return url;
}

QUrl WebEngine::resourceURL(const QString& relativePath)
{
    QUrl url = resourceBaseURL();
    QString path = relativePath;
    // Leaves exactly one slash at the front: "css/a.css" and "//css/a.css" both give "/css/a.css".
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    url.setPath(QLatin1Char('/') + path);
    return url;
}

QString WebEngine::resourceFilePath(const QUrl& url)
{
    if (url.scheme() != resourceScheme() || url.host() != QLatin1String(kHost))
        return {};
    const QString relative = url.path(QUrl::FullyDecoded);
    // "%00" in an address decodes to a null character, which system file calls take as the end of
    // the path.
    if (relative.contains(QChar(0)))
        return {};
    const QString root = QDir(Paths::resourceDirectory()).canonicalPath();
    // The canonical path is empty when the resource directory does not exist. Going on would look
    // up the address from the root of the file system.
    if (root.isEmpty())
        return {};
    // Resolves ".." before the file is looked up: with the root "/data/res", "/../x.png" becomes
    // "/data/x.png" and fails the prefix test below.
    const QString cleaned = QDir::cleanPath(root + QLatin1Char('/') + relative);
    const QFileInfo info(cleaned);
    // Canonical paths also catch symbolic links that lead out of the resources.
    const QString canonical = info.canonicalFilePath();
    // The slash belongs to the prefix; without it "/data/res2/a.png" would pass for a file under
    // "/data/res".
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(root + QLatin1Char('/')))
        return {};
    return canonical;
}

bool WebEngine::isServedToPages(const QUrl& url)
{
    const QString path = resourceFilePath(url);
    if (path.isEmpty())
        return false;
    // By the file's own type: the settings, databases, property lists and templates beside the
    // pictures are the application's, not a page's.
    static const QStringList kinds{QStringLiteral("css"),  QStringLiteral("png"),   QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("gif"),   QStringLiteral("svg"),
                                   QStringLiteral("webp"), QStringLiteral("woff"),  QStringLiteral("woff2"),
                                   QStringLiteral("ttf"),  QStringLiteral("otf")};
    // The suffix is taken from the canonical path, so a link is judged by the file it leads to,
    // not by its own name. Only the last suffix counts: "a.png.plist" is refused.
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

QUrl WebEngine::publishPage(const QString& html, const QUrl& baseURL)
{
    // An empty result tells the caller that the base address is not of the resource scheme;
    // WebView::loadHTMLString() then hands the text to the engine directly.
    if (baseURL.scheme() != resourceScheme() || baseURL.host() != QLatin1String(kHost))
        return {};
    Pages& p = pages();
    QMutexLocker locker(&p.lock);
    const quint64 id = p.next++;
    p.byId.insert(id, html.toUtf8());
    // The path of baseURL is kept, so relative addresses in the page resolve as they would from
    // there. Its fragment and query are replaced by the page id alone.
    QUrl url = baseURL;
    url.setFragment(QString());
    QUrlQuery query;
    query.addQueryItem(QLatin1String(kPageKey), QString::number(id));
    url.setQuery(query);
    return url;
}

void WebEngine::withdrawPage(const QUrl& url)
{
    // An empty address or one without a page id gives 0 and is ignored, so callers need not check
    // whether they ever published anything.
    const quint64 id = pageIdOf(url);
    if (id == 0)
        return;
    Pages& p = pages();
    QMutexLocker locker(&p.lock);
    p.byId.remove(id);
}

bool WebEngine::resolve(const QUrl& url, QByteArray* body, QByteArray* mimeType)
{
    // An address with a page id is answered from the table alone. Once the page is withdrawn it is
    // refused and does not fall back to the file at the same path.
    if (const quint64 id = pageIdOf(url)) {
        Pages& p = pages();
        QMutexLocker locker(&p.lock);
        const auto it = p.byId.constFind(id);
        if (it == p.byId.constEnd())
            return false;
        *body = *it;
        *mimeType = QByteArrayLiteral("text/html; charset=utf-8");
        return true;
    }
    // Resource files are served without a query, so an address with a malformed page id is refused
    // here as well.
    if (!url.query().isEmpty() || !isServedToPages(url))
        return false;
    const QString path = resourceFilePath(url);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *body = file.readAll();
    static const QMimeDatabase mimes;
    // The type comes from the file name without reading the content. A style sheet gets "text/css;
    // charset=utf-8", while "image/png" stays as it is.
    QByteArray type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
    if (type.startsWith("text/"))
        type += "; charset=utf-8";
    *mimeType = type;
    return true;
}

} // namespace kit
