/*
 * Answers picture requests from memory, then disk, then the network, and shares the work among all
 * who wait for the same address. fetch() files a waiter under the address's hash in m_pending; a
 * new entry goes through lookUpDisk(), then download() on a miss, then decodeFor() and
 * finishDecoding(), which fills the memory cache and calls the completions. Each step ends in a
 * signal handler that looks the entry up again, because it may have been cancelled in between. The
 * pending table and memory cache are touched only outside the worker lambdas, which get copies and
 * the shared Disk.
 */
#include "kit/platform/ImageDownloader.h"

#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/platform/HttpRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace kit {

namespace {
constexpr qint64 kDefaultMemoryLimit = 32ll * 1024 * 1024;
constexpr qint64 kDefaultDiskLimit = 64ll * 1024 * 1024;
// A cached file above this size is not loaded: read() reports it as a miss.
constexpr qint64 kLargestImageFile = 32ll * 1024 * 1024;
} // namespace

// Disk work from several worker threads goes through one lock, so eviction never races a write.
struct ImageDownloader::Disk {
    QMutex mutex;

    // Empty bytes stand for a missing, unopenable or oversized file alike; lookUpDisk() answers
    // them all with a download.
    QByteArray read(const QString& dir, const QByteArray& key)
    {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(key);
        QMutexLocker lock(&mutex);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestImageFile)
            return {};
        const QByteArray bytes = f.readAll();
        // The file's time is its last use, for least-recently-used eviction.
        f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        return bytes;
    }

    void remove(const QString& dir, const QByteArray& key)
    {
        QMutexLocker lock(&mutex);
        QFile::remove(dir + QLatin1Char('/') + QString::fromLatin1(key));
    }

    void write(const QString& dir, const QByteArray& key, const QByteArray& bytes, qint64 limit)
    {
        QMutexLocker lock(&mutex);
        if (!QDir().mkpath(dir))
            return;
        if (bytes.size() <= limit) {
            // QSaveFile writes to a temporary file and renames it on commit, so an interrupted or
            // failed write never leaves half a picture under the key.
            QSaveFile f(dir + QLatin1Char('/') + QString::fromLatin1(key));
            if (f.open(QIODevice::WriteOnly)) {
                f.write(bytes);
                f.commit();
            }
        }
        evictLocked(dir, limit);
    }

    // The caller must hold `mutex`; it is not recursive, so locking here would deadlock write().
    void evictLocked(const QString& dir, qint64 limit)
    {
        // Time alone sorts newest first; reversed, the least recently used file comes first and
        // goes first.
        QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
        qint64 total = 0;
        for (const QFileInfo& fi : files)
            total += fi.size();
        for (const QFileInfo& fi : files) {
            if (total <= limit)
                break;
            // Only a file really removed lowers the total, so one that cannot be deleted makes the
            // loop go on to the next. With a limit of 64 MiB and files of 30, 20 and 25 MiB,
            // oldest first, removing the first leaves 45 and ends the loop.
            if (QFile::remove(fi.absoluteFilePath()))
                total -= fi.size();
        }
    }
};

// One decoding of a picture's bytes for the fits waited for.
struct ImageDownloader::Decoded {
    bool picture = false; // a picture this downloader may show at all (worth keeping on disk)
    // A fit that failed to decode is listed with a null image, so its waiters still count as
    // served.
    QList<QPair<ImageFit, QImage>> images;
};

namespace {

QByteArray memoryKey(const QByteArray& key, const ImageFit& fit) { return key + '@' + fit.key(); }

// Some formats (PNG) are read whole before they are scaled to their fit: a picture at the pixel
// limit costs its full size while it is decoded, so only two are decoded at a time.
QThreadPool* decodingPool()
{
    // The application's child, so it waits for its last decoding before the application goes.
    static QPointer<QThreadPool> pool;
    // The QPointer turns null when the application deletes the pool, so a later call makes a new
    // one instead of using a dangling pointer.
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return pool;
}

} // namespace

ImageDownloader* ImageDownloader::shared()
{
    // It has no parent and nothing here deletes it, so its destructor does not run among the
    // static ones at exit.
    static ImageDownloader* downloader = new ImageDownloader;
    return downloader;
}

ImageDownloader::ImageDownloader(const QString& diskDirectory, QObject* parent)
    : QObject(parent)
    , m_dir(diskDirectory)
    , m_queue(new HttpQueue(this))
    , m_diskLimit(kDefaultDiskLimit)
    , m_disk(std::make_shared<Disk>())
{
    m_memory.setMaxCost(kDefaultMemoryLimit);
}

ImageDownloader::~ImageDownloader()
{
    for (auto& p : m_pending) {
        if (p.request)
            p.request->cancel();
    }
    // The handlers use m_watched and m_pending, which are destroyed before QObject's destructor
    // would drop the connections.
    for (const auto& c : std::as_const(m_watched))
        disconnect(c);
}

QString ImageDownloader::diskDirectory() const
{
    return m_dir.isEmpty() ? Paths::cachesDirectory() + QStringLiteral("/images") : m_dir;
}

QByteArray ImageDownloader::cacheKey(const QUrl& url)
{
    // Hex digits also make a valid file name. The fragment is part of the encoded address, so the
    // same picture with and without one has two entries.
    return QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
}

void ImageDownloader::fetch(const QUrl& url, QObject* waiter, Completion done, const ImageFit& fit)
{
    // The guard alone cannot tell "no waiter given" from "waiter destroyed", as both read null.
    // Together with the raw pointer it can: without a waiter the completion is called, with a
    // destroyed one it is skipped.
    QPointer<QObject> guard(waiter);
    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [guard, waiter, done, url] {
            if ((!waiter || guard) && done)
                done(QImage(), url);
        });
        return;
    }
    const QByteArray key = cacheKey(url);
    if (const QImage* hit = m_memory.object(memoryKey(key, fit))) {
        // Copied now, because the cache may evict and delete its own object before the timer
        // fires.
        const QImage image = *hit;
        QTimer::singleShot(0, this, [guard, waiter, done, image, url] {
            if ((!waiter || guard) && done)
                done(image, url);
        });
        return;
    }
    // Must be asked before the operator[] below, which creates the entry. Only the fetch that
    // creates it starts the disk lookup; later ones just add a waiter.
    const bool fresh = !m_pending.contains(key);
    Pending& p = m_pending[key];
    p.url = url;
    p.waiters.append(Waiter {guard, waiter, std::move(done), fit});
    if (waiter)
        watch(waiter);
    // A fetch that joins a decoding in progress is served by the next round (decodeFor).
    if (fresh)
        lookUpDisk(key);
}

void ImageDownloader::watch(QObject* waiter)
{
    // One connection serves all fetches of a waiter and stays until the waiter is destroyed.
    if (m_watched.contains(waiter))
        return;
    m_watched.insert(waiter, connect(waiter, &QObject::destroyed, this, [this, waiter] {
        m_watched.remove(waiter);
        cancel(waiter);
    }));
}

void ImageDownloader::lookUpDisk(const QByteArray& key)
{
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    // Connected before setFuture(), so that a read that ends at once is not missed.
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher, key] {
        const QByteArray bytes = watcher->result();
        watcher->deleteLater();
        if (!m_pending.contains(key))
            return;
        // Cancelling during the read leaves an entry without waiters in place, since there is no
        // request to stop; it is cleared here. A fetch that arrives in the meantime joins it and
        // is served as usual.
        if (m_pending[key].waiters.isEmpty())
            m_pending.remove(key);
        else if (!bytes.isEmpty())
            decodeFor(key, bytes, false);
        else
            download(key);
    });
    // The lambda holds the Disk by shared pointer and the rest by value, so a read still running
    // when the downloader is destroyed touches nothing of it.
    watcher->setFuture(QtConcurrent::run([disk = m_disk, dir = diskDirectory(), key] { return disk->read(dir, key); }));
}

void ImageDownloader::setRequestHeader(const QByteArray& name, const QByteArray& value)
{
    // Header names ignore case, so setting "user-agent" replaces "User-Agent" instead of sending
    // both. Requests already created keep the headers they were given.
    for (auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void ImageDownloader::download(const QByteArray& key)
{
    // The entry must exist: operator[] would otherwise create one without address or waiters.
    Pending& p = m_pending[key];
    auto* request = new HttpRequest(p.url);
    request->setTimeoutSeconds(m_timeout);
    request->setMaxBodyBytes(BuildSettings::shared().maxImageBytes());
    for (const auto& [name, value] : std::as_const(m_headers))
        request->setHeader(name, value);
    p.request = request;
    connect(request, &HttpRequest::didFail, this, [this, key](HttpRequest*) {
        // dropIfUnwanted() erases the entry before it cancels the request, so a signal that
        // arrives after that finds nothing to do.
        if (m_pending.contains(key)) {
            m_pending[key].request = nullptr;
            fail(key);
        }
    });
    connect(request, &HttpRequest::didFinish, this, [this, key](HttpRequest* r) {
        if (!m_pending.contains(key))
            return;
        // From here there is no download to stop: if every waiter cancels now, the entry stays
        // until finishDecoding() removes it.
        m_pending[key].request = nullptr;
        const int status = r->responseStatusCode();
        const QByteArray bytes = r->responseData();
        if (status < 200 || status >= 300 || bytes.isEmpty()) {
            fail(key);
            return;
        }
        decodeFor(key, bytes, true);
    });
    request->start(m_queue);
}

void ImageDownloader::decodeFor(const QByteArray& key, const QByteArray& bytes, bool fromNetwork)
{
    Pending& p = m_pending[key];
    QList<ImageFit> fits;
    // Waiters with equal fits share one decoding: three waiters with two distinct fits cost two.
    for (const Waiter& w : std::as_const(p.waiters)) {
        if (!fits.contains(w.fit))
            fits.append(w.fit);
    }
    p.decoding = true;
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, key, bytes, fromNetwork] {
        const Decoded decoded = watcher->result();
        watcher->deleteLater();
        finishDecoding(key, bytes, decoded, fromNetwork);
    });
    // Read here with the directory and disk limit, so the worker uses the values of this moment
    // even if they change while it waits for a thread.
    const qint64 maxPixels = ImageDecoder::maxPixels();
    watcher->setFuture(QtConcurrent::run(decodingPool(), [disk = m_disk, dir = diskDirectory(), key, bytes, fits, fromNetwork,
                                          maxPixels, limit = m_diskLimit] {
        Decoded d;
        // Independent of the fits: a picture refused only by a fit's maxSourceSide is still a
        // picture and is still written to disk.
        d.picture = ImageDecoder::pictureSize(bytes, maxPixels).isValid();
        if (!d.picture) {
            if (!fromNetwork)
                disk->remove(dir, key); // unreadable entry: fetch it again next time
            return d;
        }
        for (const ImageFit& fit : fits)
            d.images.append({fit, ImageDecoder::decode(bytes, fit, maxPixels)});
        if (fromNetwork)
            disk->write(dir, key, bytes, limit); // only what decodes is worth keeping
        return d;
    }));
}

void ImageDownloader::finishDecoding(const QByteArray& key, const QByteArray& bytes, const Decoded& decoded, bool fromNetwork)
{
    // Done before looking for the entry, so the images are cached even if nobody waits any longer.
    for (const auto& [fit, image] : decoded.images)
        remember(key, fit, image);
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    if (!decoded.picture && !fromNetwork) {
        // The disk held something that is no picture (any more): ask the network.
        it->decoding = false;
        if (it->waiters.isEmpty())
            m_pending.erase(it);
        else
            download(key);
        return;
    }
    // Waiters of the fits decoded get their image; a fit asked for meanwhile takes another round.
    QList<Waiter> served, waiting;
    for (const Waiter& w : std::as_const(it->waiters)) {
        // Bytes that are no picture serve everyone, late arrivals included, with a null image.
        // Otherwise, if fits A and B were decoded and C was asked for meanwhile, A and B are
        // served and C stays waiting.
        bool done = !decoded.picture;
        for (const auto& d : decoded.images)
            done = done || d.first == w.fit;
        (done ? served : waiting).append(w);
    }
    const QUrl url = it->url;
    it->decoding = false;
    // The table is brought up to date before any completion runs, because a completion may call
    // fetch() or cancel() and change it; `it` is not used after this.
    if (waiting.isEmpty())
        m_pending.erase(it);
    else
        it->waiters = waiting;
    for (const Waiter& w : std::as_const(served)) {
        // An earlier completion in this loop may have destroyed this waiter.
        if (w.raw && !w.object)
            continue;
        QImage image;
        for (const auto& d : decoded.images) {
            if (d.first == w.fit)
                image = d.second;
        }
        if (w.done)
            w.done(image, url);
    }
    // Looked up afresh, as the completions may have changed the entry or started a decoding. The
    // flag is false because these bytes have already been through the disk cache step.
    if (!waiting.isEmpty() && m_pending.contains(key) && !m_pending[key].decoding)
        decodeFor(key, bytes, false);
}

void ImageDownloader::remember(const QByteArray& key, const ImageFit& fit, const QImage& image)
{
    // A null image is not remembered, so the next fetch tries again. The cache owns the copy and
    // charges its size in bytes, at least 1: a 2048 × 1536 picture at 4 bytes a pixel costs 12
    // MiB, so the default 32 MiB holds two.
    if (!image.isNull())
        m_memory.insert(memoryKey(key, fit), new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

void ImageDownloader::fail(const QByteArray& key)
{
    // Taken out before the completions run, so one that fetches the same address again starts a
    // new lookup instead of joining the failed one.
    const Pending p = m_pending.take(key);
    for (const Waiter& w : p.waiters) {
        if (w.raw && !w.object)
            continue;
        if (w.done)
            w.done(QImage(), p.url);
    }
}

void ImageDownloader::cancel(QObject* waiter)
{
    // A copy of the keys, because dropIfUnwanted() erases entries during the loop.
    const QList<QByteArray> keys = m_pending.keys();
    for (const QByteArray& key : keys) {
        Pending& p = m_pending[key];
        // Compares the raw pointer, since the guard is already null when this runs from the
        // waiter's destroyed signal. A null waiter matches the fetches made without one.
        p.waiters.removeIf([waiter](const Waiter& w) { return w.raw == waiter; });
        dropIfUnwanted(key);
    }
}

void ImageDownloader::cancel(const QUrl& url, QObject* waiter)
{
    const QByteArray key = cacheKey(url);
    auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    it->waiters.removeIf([waiter](const Waiter& w) { return w.raw == waiter; });
    dropIfUnwanted(key);
}

void ImageDownloader::dropIfUnwanted(const QByteArray& key)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end() || !it->waiters.isEmpty())
        return;
    // Nobody waits: stop a download still to come. A disk read in progress just finishes.
    if (it->request) {
        // Kept aside and the entry erased before cancelling, so that a failure signalled by
        // cancel() finds no entry and calls no completion.
        HttpRequest* r = it->request;
        m_pending.erase(it);
        r->cancel();
    }
}

QImage ImageDownloader::cachedImage(const QUrl& url, const ImageFit& fit)
{
    const QImage* hit = m_memory.object(memoryKey(cacheKey(url), fit));
    return hit ? *hit : QImage();
}

// Counts entries being decoded too, and cancelled ones whose disk read or decoding has yet to end.
int ImageDownloader::pendingCount() const { return static_cast<int>(m_pending.size()); }

// Lowering the limit evicts at once. At 0 nothing is kept, as each image costs at least 1.
void ImageDownloader::setMemoryLimit(qint64 bytes) { m_memory.setMaxCost(std::max<qint64>(0, bytes)); }
qint64 ImageDownloader::memoryLimit() const { return m_memory.maxCost(); }
qint64 ImageDownloader::memoryUsage() const { return m_memory.totalCost(); }

void ImageDownloader::setDiskLimit(qint64 bytes)
{
    m_diskLimit = std::max<qint64>(0, bytes);
    // Scans and deletes on the calling thread, after waiting for any worker that holds the lock.
    // Decodings already started still write with the old limit.
    QMutexLocker lock(&m_disk->mutex);
    m_disk->evictLocked(diskDirectory(), m_diskLimit);
}

qint64 ImageDownloader::diskLimit() const { return m_diskLimit; }

qint64 ImageDownloader::diskUsage() const
{
    QMutexLocker lock(&m_disk->mutex);
    qint64 total = 0;
    const QFileInfoList files = QDir(diskDirectory()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : files)
        total += fi.size();
    return total;
}

void ImageDownloader::clearMemory() { m_memory.clear(); }

void ImageDownloader::clearDisk()
{
    QMutexLocker lock(&m_disk->mutex);
    // A limit of 0 removes files until no bytes are left; a decoding still running may write its
    // picture afterwards.
    m_disk->evictLocked(diskDirectory(), 0);
}

// Applies from the next download(); requests already created keep their timeout.
void ImageDownloader::setTimeoutSeconds(double seconds) { m_timeout = seconds; }

} // namespace kit
