#pragma once
// The process's resident memory, for the start-up benchmark's reports. Header-only, so the
// benchmark's bare baseline window can use it without linking the kit.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace kit {

// Kilobytes of the process now in memory (-1 where the system does not tell).
inline long long residentKilobytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace kit
