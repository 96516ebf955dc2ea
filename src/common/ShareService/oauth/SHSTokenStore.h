#pragma once
#include <QString>
#include <optional>

// Where a sharer keeps its authorization. Each entry is named "<sharer name>_<suffix>":
// "accessToken" and "accessTokenSecret" in the secure credential store, "expireTime" (seconds
// since 1 January 2001 UTC) and "openId" in the user defaults.
//
// The credential store is read once per entry and process: a process-wide cache, kept by every
// write and removal made here, answers later reads, so drawing a table of sharers does not
// wait on the secret service. All sharer objects of one name see one another's changes at once.
// Main thread only.
class SHSTokenStore {
public:
    static QString entryName(const QString& sharerName, const QString& suffix);

    static std::optional<QString> secret(const QString& entry);
    static bool setSecret(const QString& entry, const QString& value); // false: nothing was stored
    static bool removeSecret(const QString& entry);
    // Changes with every write and removal of a secret, so a reader can keep what it read.
    static quint64 generation();

    // Seconds since 1 January 2001 UTC; 0 when none.
    static double expireTime(const QString& sharerName);
    static void setExpireTime(const QString& sharerName, double moment);
    static void removeExpireTime(const QString& sharerName);
    static QString openId(const QString& sharerName);
    static void setOpenId(const QString& sharerName, const QString& openId);
    static void removeOpenId(const QString& sharerName);

    // The same by the entry's full name ("<sharer name>_expireTime", "<sharer name>_openId").
    static double expireTimeForKey(const QString& key);
    static QString openIdForKey(const QString& key);

    // The current moment on the same scale (the injectable clock).
    static double now();

    // Whether a credential store answers, so a token issued now can be kept.
    static bool isAvailable();

    // Tests: forget the cache (a new home), make every write to the credential store fail, or
    // have no credential store at all.
    static void resetCacheForTesting();
    static void setFailingWritesForTesting(bool failing);
    static void setUnavailableForTesting(bool unavailable);
};
