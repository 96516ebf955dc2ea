/*
 * Answers the current time from the system clock, or from a fixed instant once setFixed() has
 * stored one. A mutex guards that instant, so threads can read and move it without overlapping.
 */
#include "kit/core/Clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <optional>

namespace kit {

namespace {
QMutex g_mutex;
std::optional<QDateTime> g_fixed;
} // namespace

QDateTime Clock::now()
{
    QMutexLocker lock(&g_mutex);
    if (g_fixed)
        return *g_fixed;
    return QDateTime::currentDateTimeUtc();
}

qint64 Clock::nowSecsSinceEpoch()
{
    // Without building a date: token checks ask for it on every table draw.
    QMutexLocker lock(&g_mutex);
    if (g_fixed)
        return g_fixed->toSecsSinceEpoch();
    return QDateTime::currentSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime& t)
{
    QMutexLocker lock(&g_mutex);
    // Converted so that now() gives UTC whether the clock is frozen or running.
    g_fixed = t.toUTC();
}

void Clock::advance(qint64 seconds)
{
    QMutexLocker lock(&g_mutex);
    if (g_fixed)
        g_fixed = g_fixed->addSecs(seconds);
}

void Clock::reset()
{
    QMutexLocker lock(&g_mutex);
    g_fixed.reset();
}

bool Clock::isFixed()
{
    QMutexLocker lock(&g_mutex);
    return g_fixed.has_value();
}

} // namespace kit
