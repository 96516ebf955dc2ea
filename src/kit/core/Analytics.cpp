/*
 * Keeps the start state of two analytics services in memory and appends a line to analytics.log
 * for each start. One mutex guards both, though one service's state is a file-level struct and the
 * other's lives in a single instance. A start registers its identifier with the log first, fills
 * the state under the lock, and writes the file line after the lock is released.
 */
#include "kit/core/Analytics.h"

#include "kit/core/Clock.h"
#include "kit/core/Log.h"
#include "kit/core/Paths.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace kit {

namespace {

QMutex g_mutex;

struct UmengState {
    bool started = false;
    QString appKey;
    int reportPolicy = 0;
    QString channelId;
};
UmengState g_umeng;

// A file that cannot be opened is skipped without a report, so the start itself still counts.
// Append mode keeps the lines of earlier runs.
void recordStart(const QString& line)
{
    QFile f(Paths::cachesDirectory() + QStringLiteral("/analytics.log"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        f.write((Clock::now().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}

} // namespace

void UmengAnalytics::startWithAppkeyReportPolicyChannelId(const QString& appKey, int reportPolicy, const QString& channelId)
{
    // Comes before the key is stored, so a log line that holds it later is masked.
    Log::registerSecret(appKey);
    {
        QMutexLocker lock(&g_mutex);
        g_umeng.started = true;
        g_umeng.appKey = appKey;
        g_umeng.reportPolicy = reportPolicy;
        g_umeng.channelId = channelId;
    }
    // Null and empty channels differ here: null is written as "(none)", an empty one leaves the
    // text after "channel" blank.
    recordStart(QStringLiteral("umeng started, report policy %1, channel %2")
                    .arg(reportPolicy)
                    .arg(channelId.isNull() ? QStringLiteral("(none)") : channelId));
}

bool UmengAnalytics::isStarted()
{
    QMutexLocker lock(&g_mutex);
    return g_umeng.started;
}

QString UmengAnalytics::appKey()
{
    QMutexLocker lock(&g_mutex);
    return g_umeng.appKey;
}

int UmengAnalytics::reportPolicy()
{
    QMutexLocker lock(&g_mutex);
    return g_umeng.reportPolicy;
}

QString UmengAnalytics::channelId()
{
    QMutexLocker lock(&g_mutex);
    return g_umeng.channelId;
}

void UmengAnalytics::resetForTesting()
{
    QMutexLocker lock(&g_mutex);
    g_umeng = UmengState{};
}

BaiduAnalytics& BaiduAnalytics::defaultStat()
{
    static BaiduAnalytics s;
    return s;
}

void BaiduAnalytics::setEnableExceptionLog(bool enabled)
{
    QMutexLocker lock(&g_mutex);
    m_exceptionLog = enabled;
}

bool BaiduAnalytics::enableExceptionLog() const
{
    QMutexLocker lock(&g_mutex);
    return m_exceptionLog;
}

void BaiduAnalytics::startWithAppId(const QString& appId)
{
    Log::registerSecret(appId);
    // Copied under the lock, so the line below can be built without holding it.
    bool exceptionLog = false;
    {
        QMutexLocker lock(&g_mutex);
        m_started = true;
        m_appId = appId;
        exceptionLog = m_exceptionLog;
    }
    recordStart(QStringLiteral("baidu started, exception log %1").arg(exceptionLog ? QStringLiteral("on") : QStringLiteral("off")));
}

bool BaiduAnalytics::isStarted() const
{
    QMutexLocker lock(&g_mutex);
    return m_started;
}

QString BaiduAnalytics::appId() const
{
    QMutexLocker lock(&g_mutex);
    return m_appId;
}

void BaiduAnalytics::resetForTesting()
{
    QMutexLocker lock(&g_mutex);
    // Back to the member default, which is on, not off.
    m_exceptionLog = true;
    m_started = false;
    m_appId.clear();
}

} // namespace kit
