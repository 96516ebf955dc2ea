/*
 * Stores each sharer's secrets in the credential store and its expiry moment and open ID in the
 * user defaults. Secret reads go through one process-wide cache, which writes and removals update
 * on success and drop on failure, so the next read asks the store again. A counter in the same
 * cache moves with every change, letting readers notice that what they hold is stale. Expiry and
 * open ID bypass this cache.
 */
#include "SHSTokenStore.h"

#include "kit/core/Clock.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/UserDefaults.h"

#include <QHash>

namespace {

// Seconds between 1970-01-01 and 2001-01-01, UTC.
constexpr qint64 kReferenceOffset = 978307200;

// State shared by all callers in the process.
struct Cache {
    // A missing key means not read yet; a key with nullopt means read and found to hold nothing.
    QHash<QString, std::optional<QString>> entries;
    bool failingWrites = false;
    bool unavailable = false;
    // Starts at 1, so a reader that begins with 0 sees a difference at its first look.
    quint64 generation = 1;
};

Cache& cache()
{
    static Cache c;
    return c;
}

kit::UserDefaults& defaults()
{
    return kit::UserDefaults::standard();
}

} // namespace

QString SHSTokenStore::entryName(const QString& sharerName, const QString& suffix)
{
    return sharerName + u'_' + suffix;
}

std::optional<QString> SHSTokenStore::secret(const QString& entry)
{
    Cache& c = cache();
    const auto it = c.entries.constFind(entry);
    if (it != c.entries.constEnd())
        return *it;
    std::optional<QString> value = kit::CredentialStore::get(entry);
    // An empty text counts as no secret, matching setSecret, which refuses to store one.
    if (value && value->isEmpty())
        value.reset();
    // An empty result is cached too, so a sharer without authorization costs one store read, not
    // one per call.
    c.entries.insert(entry, value);
    return value;
}

quint64 SHSTokenStore::generation()
{
    return cache().generation;
}

bool SHSTokenStore::setSecret(const QString& entry, const QString& value)
{
    Cache& c = cache();
    // Counted before the outcome is known, because a failed write also drops the cached value.
    ++c.generation;
    if (value.isEmpty() || c.failingWrites || c.unavailable || !kit::CredentialStore::set(entry, value)) {
        // What the store holds now is unknown: read it again next time.
        c.entries.remove(entry);
        return false;
    }
    c.entries.insert(entry, value);
    return true;
}

bool SHSTokenStore::removeSecret(const QString& entry)
{
    ++cache().generation;
    // Removal ignores the test switches for failing writes and for a missing store.
    const bool ok = kit::CredentialStore::remove(entry);
    if (ok)
        cache().entries.insert(entry, std::nullopt);
    else
        cache().entries.remove(entry);
    return ok;
}

double SHSTokenStore::expireTime(const QString& sharerName)
{
    return expireTimeForKey(entryName(sharerName, QStringLiteral("expireTime")));
}

double SHSTokenStore::expireTimeForKey(const QString& key)
{
    return double(defaults().integerValue(key).value_or(0));
}

QString SHSTokenStore::openIdForKey(const QString& key)
{
    return defaults().stringForKey(key);
}

void SHSTokenStore::setExpireTime(const QString& sharerName, double moment)
{
    // The fraction is cut off: 1000.9 is stored as 1000.
    defaults().setInteger(entryName(sharerName, QStringLiteral("expireTime")), qint64(moment));
    defaults().synchronize();
}

void SHSTokenStore::removeExpireTime(const QString& sharerName)
{
    defaults().remove(entryName(sharerName, QStringLiteral("expireTime")));
    defaults().synchronize();
}

QString SHSTokenStore::openId(const QString& sharerName)
{
    return openIdForKey(entryName(sharerName, QStringLiteral("openId")));
}

void SHSTokenStore::setOpenId(const QString& sharerName, const QString& openId)
{
    defaults().setString(entryName(sharerName, QStringLiteral("openId")), openId);
    defaults().synchronize();
}

void SHSTokenStore::removeOpenId(const QString& sharerName)
{
    defaults().remove(entryName(sharerName, QStringLiteral("openId")));
    defaults().synchronize();
}

double SHSTokenStore::now()
{
    // Moves the clock's 1970 scale to 2001: 978307260 gives 60. Expiry moments are comparable with
    // this value only on the same scale.
    return double(kit::Clock::nowSecsSinceEpoch() - kReferenceOffset);
}

bool SHSTokenStore::isAvailable()
{
    return !cache().unavailable && kit::CredentialStore::isAvailable();
}

void SHSTokenStore::resetCacheForTesting()
{
    // The counter goes on instead of returning to 1; otherwise a reader could meet a number it
    // already knows and keep a value from before the reset.
    ++cache().generation;
    cache().entries.clear();
    cache().failingWrites = false;
    cache().unavailable = false;
}

void SHSTokenStore::setUnavailableForTesting(bool unavailable)
{
    // Turns off setSecret and isAvailable; secrets already cached are still returned.
    cache().unavailable = unavailable;
}

void SHSTokenStore::setFailingWritesForTesting(bool failing)
{
    // Affects setSecret alone, so isAvailable can still report a store while writes fail.
    cache().failingWrites = failing;
}
