/*
 * Keeps typed settings in memory and writes them to a JSON file on request. The constructor and
 * reload() fill the map from the file, setters change the map and mark it dirty, and synchronize()
 * replaces the file and clears the mark. Each instance guards its map with its own mutex, while a
 * global one guards the shared instance and the test hook. synchronize() takes the instance's
 * mutex first and the global one second, so code holding the global mutex must not call it.
 */
#include "kit/core/UserDefaults.h"

#include "kit/core/Json.h"
#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimeZone>
#include <memory>

namespace kit {

namespace {

// File format: { "key": { "bool": true } | { "integer": "12" } | { "string": "x" } | { "date": ms } }.
// Integers are kept as text so the full 64-bit range survives JSON's doubles.

QVariantMap readFile(const QString& path)
{
    // An absent or unreadable file gives an empty map, and so does text that is not a JSON object.
    // A bad entry is skipped alone and the others are kept.
    QVariantMap values;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it->toObject();
        // The single key inside an entry names its type, so an entry with none or several is
        // ambiguous and ignored.
        if (entry.size() != 1)
            continue;
        const QString type = entry.begin().key();
        const QJsonValue v = entry.begin().value();
        if (type == QLatin1String("bool") && v.isBool()) {
            values.insert(it.key(), v.toBool());
        } else if (type == QLatin1String("integer") && v.isString()) {
            bool ok = false;
            // The text must be a whole number within 64 bits; otherwise ok is false and the entry
            // is dropped.
            const qint64 n = v.toString().toLongLong(&ok);
            if (ok)
                values.insert(it.key(), QVariant::fromValue<qint64>(n));
        } else if (type == QLatin1String("string") && v.isString()) {
            values.insert(it.key(), v.toString());
        } else if (type == QLatin1String("date") && v.isDouble()) {
            if (const auto ms = kit::json::exactInteger(v.toDouble()))
                values.insert(it.key(), QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC));
        }
    }
    return values;
}

QByteArray serialize(const QVariantMap& values)
{
    QJsonObject root;
    for (auto it = values.begin(); it != values.end(); ++it) {
        QJsonObject entry;
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::Bool:
            entry.insert(QStringLiteral("bool"), v.toBool());
            break;
        case QMetaType::LongLong:
            entry.insert(QStringLiteral("integer"), QString::number(v.toLongLong()));
            break;
        case QMetaType::QString:
            entry.insert(QStringLiteral("string"), v.toString());
            break;
        case QMetaType::QDateTime:
            // A double holds whole milliseconds exactly up to 2^53, far beyond present-day dates,
            // so a number is enough here.
            entry.insert(QStringLiteral("date"), double(v.toDateTime().toMSecsSinceEpoch()));
            break;
        default:
            // Continues the outer loop, so a value of another type is left out of the file instead
            // of leaving an empty entry.
            continue;
        }
        root.insert(it.key(), entry);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Guards both the shared instance and the hook below.
QMutex g_standardMutex;
std::function<void()> g_beforeCommitHook;

// Holds the shared instance; a normal process exit writes what is pending, as the platform does.
struct StandardHolder {
    std::unique_ptr<UserDefaults> instance;
    ~StandardHolder()
    {
        // Runs without the global mutex, because synchronize() locks it itself to fetch the hook
        // and a second lock by the same thread would deadlock.
        if (instance && instance->hasUnsynchronizedChanges())
            instance->synchronize();
    }
};

StandardHolder& holder()
{
    // Built on first use and destroyed at normal exit, which triggers the last write.
    static StandardHolder h;
    return h;
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // The lock covers check and creation, so threads that arrive together get the same instance.
    QMutexLocker lock(&g_standardMutex);
    StandardHolder& h = holder();
    if (!h.instance)
        h.instance = std::make_unique<UserDefaults>(Paths::preferencesDirectory() + QStringLiteral("/defaults.json"));
    return *h.instance;
}

void UserDefaults::resetStandard()
{
    QMutexLocker lock(&g_standardMutex);
    // References obtained from standard() dangle after this. The next call to standard() reads the
    // file again.
    holder().instance.reset();
}

void UserDefaults::setBeforeCommitHookForTesting(std::function<void()> hook)
{
    QMutexLocker lock(&g_standardMutex);
    g_beforeCommitHook = std::move(hook);
}

UserDefaults::UserDefaults(const QString& filePath)
    : m_path(filePath)
    , m_values(readFile(filePath))
{
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    // Removing an unknown key changes nothing, so it does not ask for a write.
    if (m_values.remove(key) > 0)
        m_dirty = true;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // An invalid value means removal; the setters for texts and dates rely on this. The map is
    // marked dirty even when the value is the same as before.
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
    m_dirty = true;
}

void UserDefaults::setBool(const QString& key, bool value) { setValue(key, value); }

// The explicit 64-bit type matters: serialize() and the getters recognise integers only as
// LongLong.
void UserDefaults::setInteger(const QString& key, qint64 value) { setValue(key, QVariant::fromValue<qint64>(value)); }

void UserDefaults::setString(const QString& key, const QString& value)
{
    // A null text removes the key, whereas an empty but non-null one is stored.
    setValue(key, value.isNull() ? QVariant() : QVariant(value));
}

void UserDefaults::setDate(const QString& key, const QDateTime& value)
{
    // Stored as milliseconds so what is read back equals what was set, whatever its zone.
    setValue(key, value.isValid() ? QVariant(QDateTime::fromMSecsSinceEpoch(value.toMSecsSinceEpoch(), Qt::UTC))
                                  : QVariant());
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    // Booleans and integers read as each other: a stored 5 gives true here, and a stored true
    // gives 1 in integerValue(). Other types count as no value.
    if (it->typeId() == QMetaType::Bool)
        return it->toBool();
    if (it->typeId() == QMetaType::LongLong)
        return it->toLongLong() != 0;
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    if (it->typeId() == QMetaType::LongLong)
        return it->toLongLong();
    if (it->typeId() == QMetaType::Bool)
        return it->toBool() ? 1 : 0;
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    // Texts are not converted: a stored integer 12 gives no value here. dateValue() is just as
    // strict.
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<QDateTime> UserDefaults::dateValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return it->toDateTime();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // QSaveFile does not create folders, so the parent has to exist before open().
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The bytes go to a temporary file that replaces the real one only in commit(), so a failure
    // before that leaves the old settings intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize(m_values);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // The hook is copied under the global mutex but called after its release, so it may itself use
    // functions that take that mutex. The instance's mutex is still held during the call.
    std::function<void()> hook;
    {
        QMutexLocker hookLock(&g_standardMutex);
        hook = g_beforeCommitHook;
    }
    if (hook)
        hook();
    if (!f.commit())
        return false;
    // Cleared only after a successful commit; after a failure the changes still count as pending
    // and a later call can retry.
    m_dirty = false;
    return true;
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    // Replaces the whole map, so changes not yet synchronized are lost.
    m_values = readFile(m_path);
    m_dirty = false;
}

bool UserDefaults::hasUnsynchronizedChanges() const
{
    QMutexLocker lock(&m_mutex);
    return m_dirty;
}

QString UserDefaults::filePath() const
{
    // Needs no lock, since the path is set in the constructor and the methods here do not change
    // it.
    return m_path;
}

} // namespace kit
