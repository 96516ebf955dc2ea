#pragma once
// The process's resident memory, for the start-up benchmark's reports. Header-only, so the
// benchmark's bare baseline window can use it without linking the kit.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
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

namespace detail {

inline long long pssKilobytes(const QString& pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The process's children, from every thread's list (a child belongs to the thread that made it).
inline QStringList childrenOf(const QString& pid)
{
    QStringList out;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tid : tasks) {
        QFile f(QStringLiteral("/proc/%1/task/%2/children").arg(pid, tid));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& child : f.readAll().simplified().split(' '))
                if (!child.isEmpty())
                    out.append(QString::fromLatin1(child));
    }
    return out;
}

} // namespace detail

// The proportional memory (shared pages split among their sharers) of this process and every
// process under it: the web engine's renderer, GPU and utility processes are the app's too.
// processes: set to how many were counted. -1 where the system does not tell.
inline long long proportionalKilobytesWithDescendants(int* processes = nullptr)
{
    long long total = 0;
    int counted = 0;
    QStringList pending{QString::number(::getpid())};
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString pid = pending.takeFirst();
        if (seen.contains(pid))
            continue;
        seen.insert(pid);
        const long long kb = detail::pssKilobytes(pid);
        if (kb < 0) {
            if (counted == 0)
                return -1;
            continue; // gone meanwhile
        }
        total += kb;
        ++counted;
        pending += detail::childrenOf(pid);
    }
    if (processes)
        *processes = counted;
    return total;
}

} // namespace kit
