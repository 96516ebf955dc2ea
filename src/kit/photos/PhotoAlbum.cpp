/*
 * Saves pictures as JPEG files in one album folder and makes up their names. saveImage() finds and
 * creates the folder, encodes into memory, picks a free name and only then writes to disk. Each
 * failure returns an empty path and fills the optional error text. The folder override is the
 * state shared between calls, guarded by a mutex.
 */
#include "kit/photos/PhotoAlbum.h"

#include "kit/core/AppInfo.h"
#include "kit/core/Clock.h"
#include "kit/core/Paths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace kit {

namespace {

QMutex g_mutex;
QString g_override;

QString appFolderName()
{
    // Separators go first and the special names are tested afterwards, because removal can produce
    // them: "../" becomes "..", which the fixed name then replaces.
    QString name = AppInfo::displayName();
    // The display name comes from our own property list, but a folder name must stay one name.
    name.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Plenx");
    return name;
}

QByteArray pictureHash(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // One pixel format gives equal pixels equal bytes, whatever format the picture came in.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()));
    return hash.result().toHex().left(8);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString PhotoAlbum::albumDirectory()
{
    {
        // The lock covers only the override and is released before the paths are looked up. An
        // override is returned as it is, without the app's folder name added.
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    const QString pictures = Paths::picturesDirectory();
    if (pictures.isEmpty())
        return QString();
    return QDir::cleanPath(pictures + QLatin1Char('/') + appFolderName());
}

void PhotoAlbum::setAlbumDirectoryOverride(const QString& directory)
{
    QMutexLocker lock(&g_mutex);
    g_override = directory;
}

QString PhotoAlbum::fileNameFor(const QImage& image)
{
    const QString stamp = Clock::now().toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return appFolderName() + QLatin1Char('_') + stamp + QLatin1Char('_') + QString::fromLatin1(pictureHash(image))
        + QStringLiteral(".jpg");
}

QString PhotoAlbum::saveImage(const QImage& image, QString* error)
{
    if (image.isNull()) {
        setError(error, QStringLiteral("no picture"));
        return QString();
    }
    const QString dir = albumDirectory();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        setError(error, QStringLiteral("cannot make the album folder"));
        return QString();
    }
    QByteArray jpeg;
    {
        // Encoding into memory first means that a failure here leaves no file behind. The inner
        // block closes the buffer before its bytes are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 90)) {
            setError(error, QStringLiteral("cannot encode the picture"));
            return QString();
        }
    }
    // The same picture saved twice in one second gets a second name rather than overwriting.
    const QString base = fileNameFor(image);
    QString path = dir + QLatin1Char('/') + base;
    // Tries name.jpg, then name_2.jpg, name_3.jpg and so on. completeBaseName() cuts only the last
    // suffix, so dots in the app's name survive.
    for (int n = 2; QFileInfo::exists(path) && n < 100; ++n)
        path = dir + QLatin1Char('/') + QFileInfo(base).completeBaseName() + QStringLiteral("_%1.jpg").arg(n);
    QSaveFile file(path);
    // The steps stop at the first failure, and a short write counts as one. Without a commit
    // QSaveFile discards what it wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit()) {
        setError(error, file.errorString());
        return QString();
    }
    return path;
}

} // namespace kit
