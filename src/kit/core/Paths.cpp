#include "kit/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace kit {

namespace {

QMutex g_mutex;
QString g_rootOverride;
QString g_resourceOverride;

QString envPath(const char* name)
{
    // An unset or relative value gives an empty text, which the callers take as "not set".
    const QString v = qEnvironmentVariable(name);
    // XDG: relative values are invalid and must be ignored.
    return QDir::isAbsolutePath(v) ? QDir::cleanPath(v) : QString();
}

QString xdgBase(const char* var, const char* homeRelative)
{
    const QString v = envPath(var);
    if (!v.isEmpty())
        return v;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(homeRelative);
}

QString root()
{
    QMutexLocker lock(&g_mutex);
    if (!g_rootOverride.isEmpty())
        return g_rootOverride;
    return Paths::homeFromEnvironment();
}

// Created on demand: callers write into these folders straight away.
QString ensured(const QString& dir)
{
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString Paths::homeFromEnvironment()
{
    const QString v = qEnvironmentVariable("PLENX_HOME");
    if (v.isEmpty())
        return QString();
    // Unlike the XDG variables a relative home is meant as one: "PLENX_HOME=tmp/a plenx" from a
    // shell names a folder there, and falling back to the user's own home would write into it.
    return QDir::cleanPath(QDir::current().absoluteFilePath(v));
}

QString Paths::documentsDirectory()
{
    const QString r = root();
    if (!r.isEmpty())
        return ensured(r + QStringLiteral("/Documents"));
    return ensured(xdgBase("XDG_DATA_HOME", ".local/share") + QStringLiteral("/plenx/Documents"));
}

QString Paths::cachesDirectory()
{
    const QString r = root();
    if (!r.isEmpty())
        return ensured(r + QStringLiteral("/Library/Caches"));
    return ensured(xdgBase("XDG_CACHE_HOME", ".cache") + QStringLiteral("/plenx"));
}

QString Paths::preferencesDirectory()
{
    const QString r = root();
    if (!r.isEmpty())
        return ensured(r + QStringLiteral("/Library/Preferences"));
    return ensured(xdgBase("XDG_CONFIG_HOME", ".config") + QStringLiteral("/plenx"));
}

QString Paths::picturesDirectory()
{
    const QString r = root();
    if (!r.isEmpty())
        return r + QStringLiteral("/Pictures");
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString Paths::resourceDirectory()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_resourceOverride.isEmpty())
            return g_resourceOverride;
    }
    const QString env = envPath("PLENX_RESOURCE_DIR");
    if (!env.isEmpty())
        return env;

    // The build tree mirrors the install tree: <bin>/../share/plenx in both.
    QString binDir;
    // applicationDirPath() needs an application object. Before one exists, the link to the running
    // binary is resolved instead.
    if (QCoreApplication::instance())
        binDir = QCoreApplication::applicationDirPath();
    else
        binDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (!binDir.isEmpty()) {
        // For a binary in /opt/x/bin this gives /opt/x/share/plenx. It is used only if that folder
        // exists; otherwise the path fixed at build time is returned unchecked.
        const QString beside = QDir::cleanPath(binDir + QStringLiteral("/../share/plenx"));
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral(PLENX_INSTALLED_RESOURCE_DIR);
}

void Paths::setRootOverride(const QString& root)
{
    QMutexLocker lock(&g_mutex);
    // Made absolute when set, so a later change of the working directory does not move the root.
    g_rootOverride = root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

void Paths::setResourceDirectoryOverride(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    g_resourceOverride = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}

} // namespace kit
