/*
 * Reads, writes and deletes named text entries through asynchronous QtKeychain jobs presented as
 * plain calls, or in a process-wide hash while the memory back end is on. get(), set() and
 * remove() refuse an empty name, then check the memory back end under its mutex, and only after
 * that start a job, which runJob() drives in a nested event loop under a time limit. Values read
 * or about to be stored go to Log first, so later lines mask them. After runJob() returns true the
 * caller reads and deletes the job; after false the job owns itself and must not be touched.
 */
#include "kit/core/CredentialStore.h"

#include "kit/core/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <qt6keychain/keychain.h>

namespace kit {

namespace {

const QString kService = QStringLiteral("plenx");

std::atomic<int> g_timeoutMs{5000};
QMutex g_memoryMutex;
bool g_memory = false;
QHash<QString, QString> g_memoryEntries;

bool memoryBackend()
{
    QMutexLocker lock(&g_memoryMutex);
    return g_memory;
}

// Runs a job to completion or until the time limit. On time-out the job is left to delete
// itself whenever the service finally answers; the caller sees a failure.
bool runJob(QKeychain::Job* job)
{
    // With auto-delete on, the job would schedule its own deletion on finishing, while the callers
    // still read its result and delete it themselves.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(g_timeoutMs.load());
    job->start();
    // If finished is emitted inside start(), quit() has no loop to stop yet, and an unconditional
    // exec() would wait out the whole limit.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The lambda writes to locals of this call, so a late answer must no longer reach it.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return false;
    }
    return true;
}

// The keychain jobs need an event loop of a running application.
bool canRunJobs()
{
    return QCoreApplication::instance() != nullptr;
}

} // namespace

std::optional<QString> CredentialStore::get(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    {
        // The lock ends with this block: a job runs an event loop, and a handler calling back into
        // the store would deadlock on a mutex still held.
        QMutexLocker lock(&g_memoryMutex);
        if (g_memory) {
            const auto it = g_memoryEntries.constFind(name);
            if (it == g_memoryEntries.constEnd())
                return std::nullopt;
            Log::registerSecret(*it);
            return *it;
        }
    }
    if (!canRunJobs())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(name);
    if (!runJob(job))
        return std::nullopt;
    std::optional<QString> out;
    if (job->error() == QKeychain::NoError) {
        out = job->textData();
        // The entry may stem from an earlier run, in which case this process has not registered it
        // yet.
        Log::registerSecret(*out);
    }
    delete job;
    return out;
}

bool CredentialStore::set(const QString& name, const QString& value)
{
    if (name.isEmpty())
        return false;
    // Registered before any attempt to store, so the value is masked even when storing fails.
    Log::registerSecret(value);
    {
        QMutexLocker lock(&g_memoryMutex);
        if (g_memory) {
            g_memoryEntries.insert(name, value);
            return true;
        }
    }
    if (!canRunJobs())
        return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(name);
    job->setTextData(value);
    if (!runJob(job))
        return false;
    const bool ok = job->error() == QKeychain::NoError;
    delete job;
    return ok;
}

bool CredentialStore::remove(const QString& name)
{
    if (name.isEmpty())
        return false;
    {
        QMutexLocker lock(&g_memoryMutex);
        if (g_memory) {
            g_memoryEntries.remove(name);
            return true;
        }
    }
    if (!canRunJobs())
        return false;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(name);
    if (!runJob(job))
        return false;
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    delete job;
    return ok;
}

bool CredentialStore::isAvailable()
{
    if (memoryBackend())
        return true;
    if (!canRunJobs())
        return false;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(QStringLiteral("plenx-availability-probe"));
    if (!runJob(job))
        return false;
    // "Not found" is the answer of a service that works; no backend, a locked or refusing
    // service, or a broken D-Bus connection are not.
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    delete job;
    return ok;
}

void CredentialStore::setTimeout(int milliseconds)
{
    // Zero and negative limits become 1 ms.
    g_timeoutMs = milliseconds > 0 ? milliseconds : 1;
}

void CredentialStore::useMemoryBackendForTesting(bool on)
{
    QMutexLocker lock(&g_memoryMutex);
    g_memory = on;
    g_memoryEntries.clear();
}

bool CredentialStore::usesMemoryBackend()
{
    return memoryBackend();
}

} // namespace kit
