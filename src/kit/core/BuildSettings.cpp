/*
 * Merges the shipped settings, the user's file and one environment variable into a single JSON
 * object, each source overriding the one before. The first call of shared() loads it under the
 * mutex; later calls return the same instance, and reload() reads the sources again. Text under
 * secret-looking keys is registered with the log before the merged object is stored. The getters
 * look values up in that object and give a fallback or an empty value when the type does not fit.
 */
#include "kit/core/BuildSettings.h"

#include "kit/core/Json.h"
#include "kit/core/Log.h"
#include "kit/core/Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

namespace kit {

namespace {

QMutex g_mutex;

// A missing file, invalid JSON or a top-level array gives an empty object, which changes nothing
// when it is overlaid.
QJsonObject readObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool looksSecret(const QString& key)
{
    return key.contains(QLatin1String("secret"), Qt::CaseInsensitive)
        || key.contains(QLatin1String("key"), Qt::CaseInsensitive);
}

// Descends into groups, where a text is judged by its own key and not by the group's name.
void registerSecrets(const QJsonObject& o)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it->isObject())
            registerSecrets(it->toObject());
        else if (it->isString() && looksSecret(it.key()))
            Log::registerSecret(it->toString());
    }
}

// The user file overrides key by key, also inside groups, so one address can be changed alone.
void overlay(QJsonObject& base, const QJsonObject& over)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it->isObject() && base.value(it.key()).isObject()) {
            // This is a copy, so the merged group must be inserted back. A base group of x=1, y=2
            // overlaid with x=5 ends as x=5, y=2.
            QJsonObject inner = base.value(it.key()).toObject();
            overlay(inner, it->toObject());
            base.insert(it.key(), inner);
        } else {
            // Also reached when just one side is a group: the override then replaces the value
            // whole.
            base.insert(it.key(), *it);
        }
    }
}

QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

BuildSettings& instance()
{
    static BuildSettings s;
    return s;
}

bool g_loaded = false;

} // namespace

class BuildSettingsLoader {
public:
    static void load(BuildSettings& s)
    {
        QJsonObject values = readObject(Paths::resourceDirectory() + QStringLiteral("/settings/settings.json"));
        overlay(values, readObject(Paths::preferencesDirectory() + QStringLiteral("/settings.json")));
        const QString url = qEnvironmentVariable("PLENX_SERVICE_URL");
        if (!url.isEmpty())
            values.insert(QStringLiteral("contentServiceBaseURL"), url);
        registerSecrets(values);
        s.m_values = values;
    }
};

const BuildSettings& BuildSettings::shared()
{
    QMutexLocker lock(&g_mutex);
    if (!g_loaded) {
        // Runs with the mutex held, and QMutex is not recursive by default, so nothing load()
        // calls may come back to shared().
        BuildSettingsLoader::load(instance());
        g_loaded = true;
    }
    return instance();
}

void BuildSettings::reload()
{
    QMutexLocker lock(&g_mutex);
    BuildSettingsLoader::load(instance());
    g_loaded = true;
}

QString BuildSettings::string(const QString& key) const
{
    return m_values.value(key).toString();
}

int BuildSettings::integer(const QString& key, int fallback) const
{
    // Accepts 12 and "12" alike; 1.5 gives the fallback.
    return json::toInt32(m_values.value(key)).value_or(fallback);
}

QJsonObject BuildSettings::object(const QString& key) const
{
    return m_values.value(key).toObject();
}

QString BuildSettings::string(const QString& group, const QString& key) const
{
    return m_values.value(group).toObject().value(key).toString();
}

double BuildSettings::number(const QString& key, double fallback) const
{
    const QJsonValue v = m_values.value(key);
    // Unlike integer(), text is not converted: "600" in quotes gives the fallback.
    return v.isDouble() ? v.toDouble() : fallback;
}

QString BuildSettings::contentServiceBaseURL() const
{
    return withoutTrailingSlash(string(QStringLiteral("contentServiceBaseURL")));
}

QString BuildSettings::serviceURL(const QString& key) const
{
    const QString value = string(key);
    // A missing key gives empty text, which is returned as it is and not joined to the base
    // address.
    if (!value.startsWith(QLatin1Char('/')))
        return value;
    return contentServiceBaseURL() + value;
}

namespace {

// A byte limit: a positive whole number, else the default (a zero or broken setting must not
// turn the limit off).
qint64 byteLimit(const BuildSettings& s, const char* key, qint64 fallback)
{
    const double v = s.number(QLatin1String(key), double(fallback));
    // The upper bound lies below 2^53 and keeps the cast within qint64. The cast drops a fraction:
    // 1.5 gives 1, while 0.5 gives the default.
    return v >= 1 && v < 9.0e15 ? qint64(v) : fallback;
}

double seconds(const BuildSettings& s, const char* key, double fallback)
{
    const double v = s.number(QLatin1String(key), fallback);
    return v > 0 ? v : fallback;
}

} // namespace

qint64 BuildSettings::maxAnswerBytes() const { return byteLimit(*this, "maxAnswerBytes", 8LL << 20); }
qint64 BuildSettings::maxImageBytes() const { return byteLimit(*this, "maxImageBytes", 20LL << 20); }
qint64 BuildSettings::maxCatalogueBytes() const { return byteLimit(*this, "maxCatalogueBytes", 64LL << 20); }

double BuildSettings::catalogueDownloadDeadlineSeconds() const
{
    return seconds(*this, "catalogueDownloadDeadlineSeconds", 600);
}

double BuildSettings::catalogueCheckSeconds() const { return seconds(*this, "catalogueCheckSeconds", 30); }

} // namespace kit
