/*
 * Stores composed messages as files in one folder under the documents directory, which is created
 * when needed. save() builds a name from the prefix, the local time and the extension, and adds a
 * counter while that name is taken. An empty return value means failure, and the reason goes to
 * *error when the caller passed one.
 */
#include "kit/web/Outbox.h"

#include "kit/core/Clock.h"
#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kit {

QString Outbox::directory() { return QDir(Paths::documentsDirectory()).filePath(QStringLiteral("Outbox")); }

QString Outbox::save(const QByteArray& contents, const QString& prefix, const QString& extension, QString* error)
{
    const QString dir = directory();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dir);
        return {};
    }
    const QString stamp = Clock::now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try has no counter; a second file in the same second gets "-2", and so on up to
    // "-9999".
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1-%2.%3").arg(prefix, stamp, extension)
                                    : QStringLiteral("%1-%2-%3.%4").arg(prefix, stamp).arg(n).arg(extension);
        const QString path = QDir(dir).filePath(name);
        if (QFile::exists(path))
            continue;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return {};
        }
        // QSaveFile puts the file under its final name only in commit(), so a short write or a
        // failed commit leaves no partial file there.
        if (file.write(contents) != contents.size() || !file.commit()) {
            if (error)
                *error = file.errorString();
            return {};
        }
        return path;
    }
    if (error)
        *error = QStringLiteral("no free name in %1").arg(dir);
    return {};
}

} // namespace kit
