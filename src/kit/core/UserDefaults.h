#pragma once
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace kit {

// The small persistent key-value store of switches and state (booleans, integers, texts, dates).
// Reads see every set at once; synchronize() writes the file atomically (temporary file, then
// rename), so a crash loses at most what was set since the last synchronize. Thread-safe.
// The shared instance also writes pending changes when the process exits normally.
class UserDefaults {
public:
    static UserDefaults& standard();   // stored in Paths::preferencesDirectory()/defaults.json

    explicit UserDefaults(const QString& filePath);

    bool contains(const QString& key) const;
    void remove(const QString& key);

    // A null text or an invalid date removes the key, as setting nil does on the platform.
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setString(const QString& key, const QString& value);
    void setDate(const QString& key, const QDateTime& value);  // kept to the millisecond, UTC

    // nullopt when absent or of another kind (a bool reads as integer 0/1 and back).
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;

    // Convenience forms with the platform's defaults for an absent key (false, 0, null text).
    bool boolForKey(const QString& key) const { return boolValue(key).value_or(false); }
    qint64 integerForKey(const QString& key) const { return integerValue(key).value_or(0); }
    QString stringForKey(const QString& key) const { return stringValue(key).value_or(QString()); }

    bool synchronize();
    bool hasUnsynchronizedChanges() const;
    void reload();   // re-reads the file, dropping unsynchronized changes (tests: simulates a restart)
    QString filePath() const;

    // Forgets the shared instance (without writing it) so the next standard() reads the file anew (tests).
    static void resetStandard();

    // Tests: called after the new contents are written to the temporary file and before it
    // replaces the old one, so a test can crash the process exactly there.
    static void setBeforeCommitHookForTesting(std::function<void()> hook);

private:
    void setValue(const QString& key, const QVariant& value);

    QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_dirty = false;
};

} // namespace kit
