#pragma once
#include "kit/platform/ImageDecoder.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

namespace kit {

class HttpQueue;
class HttpRequest;

// Fetches pictures (logos, thumbnails, photos) with a memory and a disk cache. Keys are hashes
// of the address; both caches are bounded and drop the least recently used first. Reading,
// decoding and writing the disk cache happen on worker threads; completions arrive on the main
// thread. One download per address however many wait for it. Downloads use the downloader's
// own connection pool (an HttpQueue of its own), so pictures never hold up content requests.
// Pictures are decoded by ImageDecoder alone (PNG, JPEG and GIF, at most "maxImagePixels"), two
// at a time.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    // Disk cache in Paths::cachesDirectory()/images (looked up at each use, so a test home moves it).
    static ImageDownloader* shared();
    // diskDirectory empty: the default above.
    explicit ImageDownloader(const QString& diskDirectory = QString(), QObject* parent = nullptr);
    ~ImageDownloader() override;

    // The image as `fit` asks (the memory cache holds one per address and fit), or a null image
    // when it cannot be had. Always called later, never inside fetch(); never after the waiter
    // is destroyed or cancelled.
    using Completion = std::function<void(const QImage& image, const QUrl& url)>;
    void fetch(const QUrl& url, QObject* waiter, Completion done, const ImageFit& fit = ImageFit());
    void cancel(QObject* waiter);                 // every fetch of this waiter
    void cancel(const QUrl& url, QObject* waiter); // one address

    QImage cachedImage(const QUrl& url, const ImageFit& fit = ImageFit()); // memory cache only; counts as a use
    int pendingCount() const;                     // addresses being looked up or downloaded

    void setMemoryLimit(qint64 bytes);            // decoded size; default 32 MiB
    qint64 memoryLimit() const;
    qint64 memoryUsage() const;
    void setDiskLimit(qint64 bytes);              // file bytes; default 64 MiB
    qint64 diskLimit() const;
    qint64 diskUsage() const;                     // scans the folder
    void clearMemory();
    void clearDisk();
    void setTimeoutSeconds(double seconds);       // per download; 30 by default
    // Sent with every download of this downloader (a tile server's User-Agent).
    void setRequestHeader(const QByteArray& name, const QByteArray& value);

    QString diskDirectory() const;
    static QByteArray cacheKey(const QUrl& url);  // hex SHA-256 of the address

private:
    struct Waiter {
        QPointer<QObject> object;
        QObject* raw = nullptr; // identity for cancel() while the object is being destroyed
        Completion done;
        ImageFit fit;
    };
    struct Pending {
        QUrl url;
        QList<Waiter> waiters;
        HttpRequest* request = nullptr;
        bool decoding = false;
    };
    struct Decoded;

    void lookUpDisk(const QByteArray& key);
    void download(const QByteArray& key);
    // Decodes the bytes for every fit waited for; `fromNetwork` bytes that are a picture go to disk.
    void decodeFor(const QByteArray& key, const QByteArray& bytes, bool fromNetwork);
    void finishDecoding(const QByteArray& key, const QByteArray& bytes, const Decoded& decoded, bool fromNetwork);
    void fail(const QByteArray& key);
    void remember(const QByteArray& key, const ImageFit& fit, const QImage& image);
    void watch(QObject* waiter);
    void dropIfUnwanted(const QByteArray& key);

    QString m_dir;
    QCache<QByteArray, QImage> m_memory;
    QHash<QByteArray, Pending> m_pending;
    QHash<QObject*, QMetaObject::Connection> m_watched;
    HttpQueue* m_queue;
    qint64 m_diskLimit;
    double m_timeout = 30.0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    struct Disk;
    std::shared_ptr<Disk> m_disk;
};

} // namespace kit
