#include "kit/web/WebEngine.h"

#include "kit/core/Paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace kit {

namespace {

const char kScheme[] = "plenx-res";
const char kHost[] = "app";
bool g_initialized = false;
QPointer<QWebEngineProfile> g_profile;

class ResourceSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = WebEngine::resourceFilePath(job->requestUrl());
        if (path.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(file.readAll());
        buffer->open(QIODevice::ReadOnly);
        static const QMimeDatabase mimes;
        QByteArray type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
        if (type.startsWith("text/") || type == "application/javascript")
            type += "; charset=utf-8";
        job->reply(type, buffer);
    }
};

} // namespace

void WebEngine::initialize()
{
    if (g_initialized)
        return;
    g_initialized = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool WebEngine::isInitialized() { return g_initialized; }

QWebEngineProfile* WebEngine::profile()
{
    if (!g_profile) {
        // No storage name: off the record. The application owns it, so it outlives every page.
        auto* profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->installUrlSchemeHandler(kScheme, new ResourceSchemeHandler(profile));
        g_profile = profile;
    }
    return g_profile;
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
    if (relative.contains(QChar(0)))
        return {};
    const QString root = QDir(Paths::resourceDirectory()).canonicalPath();
    if (root.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(root + QLatin1Char('/') + relative);
    const QFileInfo info(cleaned);
    // Canonical paths also catch symbolic links that lead out of the resources.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile() || !canonical.startsWith(root + QLatin1Char('/')))
        return {};
    return canonical;
}

} // namespace kit
