#include "kit/core/AppInfo.h"

#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <optional>

namespace kit {

namespace {

QMutex g_mutex;
std::optional<QVariantMap> g_info;

QVariantMap info()
{
    QMutexLocker lock(&g_mutex);
    if (!g_info)
        g_info = Plist::readFile(Paths::resourceDirectory() + QStringLiteral("/Info.plist")).toMap();
    return *g_info;
}

} // namespace

QString AppInfo::displayName() { return value(QStringLiteral("CFBundleDisplayName")).toString(); }
QString AppInfo::bundleVersion() { return value(QStringLiteral("CFBundleVersion")).toString(); }
QString AppInfo::databaseVersion() { return value(QStringLiteral("DatabaseVersion")).toString(); }

QVariant AppInfo::value(const QString& key)
{
    return info().value(key);
}

QString AppInfo::systemVersion()
{
    // Stands in for the phone OS version. Version rules (such as how files are kept out of
    // backups) branch on it; 7.0 takes their modern branch. A "systemVersion" setting overrides.
    const QString v = BuildSettings::shared().string(QStringLiteral("systemVersion"));
    return v.isEmpty() ? QStringLiteral("7.0") : v;
}

void AppInfo::reload()
{
    QMutexLocker lock(&g_mutex);
    g_info.reset();
}

} // namespace kit
