/*
 * Runs the image downloader and decoder against an HTTP server inside the test process, where
 * requests can be counted, held back or answered without end. A test builds an address with img()
 * or serve(), hands fetch() a completion made by into(), and spins the event loop with the QTRY_
 * macros until its Result is filled in. Handlers run on server threads and count requests under a
 * mutex, which is how a test tells a cache answer from a download. Settings and the cache folder
 * come from a TestHome, made before the downloader that uses them.
 */
#include "LoopbackServer.h"

#include "kit/platform/ImageDownloader.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <mutex>

using kit::ImageDecoder;
using kit::ImageDownloader;
using kit::ImageFit;

namespace {

// The buffer writes straight into the byte array, so nothing has to be copied out afterwards. A
// quality of -1 leaves the choice to Qt's writer for the format.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A large picture in a small file: one bit a pixel for PNG, grey for JPEG.
QByteArray large(const char* format, int w, int h)
{
    // At one bit a pixel a 5000 × 5000 picture takes about 3 MB in memory before compression, and
    // filling it with a single value lets the file shrink much further.
    QImage image(w, h, qstrcmp(format, "png") == 0 ? QImage::Format_Mono : QImage::Format_Grayscale8);
    image.fill(1);
    // Quality 10 means coarse JPEG, but for the lossless PNG it only asks for stronger
    // compression, so one number suits both.
    return encoded(image, format, 10);
}

// An SVG drawing a local file by its path, as a hostile logo or photo would.
QByteArray svgDrawing(const QString& localFile)
{
    // The path is written under both the plain and the xlink attribute, so a renderer that knows
    // only one of them still finds it. arg() replaces both occurrences of %1 at once.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"40\" height=\"40\"><image x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
                          "href=\"%1\" xlink:href=\"%1\"/></svg>")
        .arg(localFile)
        .toUtf8();
}

// The same size and colour give the same bytes within a run. sizeLimit() and
// diskEvictsLeastRecentlyUsed() count on that: they encode a picture here to learn how long the
// served one will be.
QByteArray png(int w, int h, QRgb color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A completion writes into its Result; the Result's own waiter object cancels it when the
// Result goes, so no completion can outlive the frame it writes into (a test that fails early).
struct Result {
    QObject waiter;
    int calls = 0;
    QImage image;
    bool onMainThread = true;
};

// The completion holds a reference, so the Result must stay where it is until the call has come or
// been cancelled. Passing that Result's waiter to the same fetch() ties the two lifetimes
// together.
ImageDownloader::Completion into(Result& r)
{
    return [&r](const QImage& image, const QUrl&) {
        ++r.calls;
        r.image = image;
        // Once false it stays false, so a single completion on another thread is remembered
        // however many follow on the main one.
        r.onMainThread = r.onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

} // namespace

// One server serves the whole run and the hit counts are not reset between tests. A new test
// therefore needs an address of its own, or has to compare with the count it started from.
class TestImageDownloader : public QObject {
    Q_OBJECT

    testing::LoopbackServer m_server;
    QTemporaryDir m_localDir;
    QString m_localPicture; // a file of this machine that no picture from the network may draw
    // Guards both maps below: tests use them on the main thread while handlers use them on the
    // server's threads.
    std::mutex m_hitsMutex;
    std::map<std::string, int> m_hits;
    // The endless picture's stream, shared with the server's thread, which may still be writing
    // after a test has ended; cleanup() stops it before the next test.
    std::shared_ptr<testing::EndlessStream> m_endless = std::make_shared<testing::EndlessStream>();

    std::map<std::string, std::string> m_bytes; // under m_hitsMutex

    // A name used again replaces the bytes but keeps the address, and so the cache key. Data rows
    // sharing a name need a fresh TestHome each, or the disk could answer with the previous row's
    // picture.
    QUrl serve(const std::string& name, const QByteArray& bytes)
    {
        std::lock_guard lock(m_hitsMutex);
        m_bytes[name] = bytes.toStdString();
        return m_server.url(QStringLiteral("/bytes/") + QString::fromStdString(name));
    }

    // An address not requested yet reads as 0, because operator[] inserts a zero. The path must be
    // spelled as the counting lambda spells it, such as /img?w=40&h=10.
    int hits(const QString& path)
    {
        std::lock_guard lock(m_hitsMutex);
        return m_hits[path.toStdString()];
    }
    QUrl img(int w, int h = 10) const { return m_server.url(QStringLiteral("/img?w=%1&h=%2").arg(w).arg(h)); }
    // Removes scheme, host and port, leaving the path and query under which the server counts the
    // request.
    QString imgPath(int w, int h = 10) const { return img(w, h).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority); }

private slots:
    void initTestCase()
    {
        // Copied into the handlers below, which is fine after this function returns since it
        // captures nothing but this.
        auto count = [this](const httplib::Request& req) {
            std::lock_guard lock(m_hitsMutex);
            std::string key = req.path;
            if (!req.params.empty()) {
                // The key is put together in a fixed order, w before h, whatever the order in the
                // query. Requests without parameters are counted under the bare path.
                key += "?w=" + req.get_param_value("w") + "&h=" + req.get_param_value("h");
            }
            ++m_hits[key];
        };
        m_server.server.Get("/img", [count](const httplib::Request& req, httplib::Response& res) {
            count(req);
            const QByteArray b = png(std::stoi(req.get_param_value("w")), std::stoi(req.get_param_value("h")), qRgb(200, 30, 30));
            res.set_content(std::string(b.constData(), size_t(b.size())), "image/png");
        });
        m_server.server.Get("/slow", [this, count](const httplib::Request& req, httplib::Response& res) {
            count(req);
            // The width doubles as the number to wait for: the answer is held until a test calls
            // release() with it, so tests using 1, 2 and 3 do not free each other. Counting comes
            // first, so the hit is visible while the answer waits.
            m_server.hold(std::stoi(req.get_param_value("w")));
            const QByteArray b = png(5, 5, qRgb(0, 0, 255));
            res.set_content(std::string(b.constData(), size_t(b.size())), "image/png");
        });
        m_server.server.Get("/missing.png", [count](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        m_server.server.Get("/garbage.png", [count](const httplib::Request& req, httplib::Response& res) {
            count(req);
            // Status and content type both promise a picture, so only the bytes can show that it
            // is none.
            res.set_content("this is not a picture", "image/png");
        });
        m_server.server.Get("/endless.png", [endless = m_endless](const httplib::Request&, httplib::Response& res) {
            ++endless->streams;
            // A shared_ptr runs its deleter even for a null pointer. The count of open streams
            // thus drops when the last copy of the provider below is destroyed, however the
            // connection ended.
            std::shared_ptr<void> counted(nullptr, [endless](void*) { --endless->streams; });
            res.set_chunked_content_provider("image/png", [endless, counted](size_t offset, httplib::DataSink& sink) {
                static const QByteArray head = png(8, 8, qRgb(1, 2, 3));
                static const std::string block(64 * 1024, 'p');
                // The stream opens with a real 8 × 8 PNG and goes on with filler, so its beginning
                // looks like a good picture and the length alone is wrong.
                const bool ok = offset == 0 ? sink.write(head.constData(), size_t(head.size())) : sink.write(block.data(), block.size());
                if (endless->stop || !ok)
                    return false;
                // Counts only blocks whose write succeeded; returning false above ends the stream.
                endless->sent += offset == 0 ? head.size() : qint64(block.size());
                return true;
            });
        });
        // Whatever the test put under that name, as a picture.
        m_server.server.Get(R"(/bytes/(\w+))", [this, count](const httplib::Request& req, httplib::Response& res) {
            count(req);
            // Held until set_content() has copied the bytes, since serve() may replace them from
            // the main thread.
            std::lock_guard lock(m_hitsMutex);
            const std::string& b = m_bytes[req.matches[1]];
            res.set_content(b, "image/png");
        });
        // Started after the routes are registered, so no request can meet a half-filled route
        // table.
        QVERIFY(m_server.start());
        // As large as the square drawn by svgDrawing(), and in a colour the other fixtures do not
        // use, so a leak of this file would be recognisable.
        QImage local(40, 40, QImage::Format_RGB32);
        local.fill(Qt::magenta);
        QVERIFY(m_localDir.isValid());
        m_localPicture = m_localDir.filePath(QStringLiteral("local.png"));
        QVERIFY(local.save(m_localPicture));
    }
    void cleanupTestCase() { m_server.stop(); }
    void cleanup()
    {
        m_endless->stop = true;
        // The flag may be lowered only after the last stream has ended. Otherwise a provider
        // between two blocks would miss the stop, run on into the next test and add to its byte
        // count.
        QTRY_COMPARE_WITH_TIMEOUT(m_endless->streams.load(), 0, 20000);
        m_endless->stop = false;
        m_endless->sent = 0;
    }

    void secondRequestMakesNoNetworkRequest()
    {
        testing::TestHome home;
        {
            ImageDownloader downloader;
            Result first, second;
            downloader.fetch(img(40), &first.waiter, into(first));
            // Holds even for a quick answer: callers may rely on fetch() returning before their
            // completion runs.
            QCOMPARE(first.calls, 0); // never inside fetch()
            QTRY_COMPARE(first.calls, 1);
            QCOMPARE(first.image.size(), QSize(40, 10));
            QVERIFY(first.onMainThread);
            QCOMPARE(hits(imgPath(40)), 1);
            QVERIFY(!downloader.cachedImage(img(40)).isNull());

            downloader.fetch(img(40), &second.waiter, into(second));
            QTRY_COMPARE(second.calls, 1);
            QCOMPARE(second.image.size(), QSize(40, 10));
            QCOMPARE(hits(imgPath(40)), 1);
        }
        // A new process: memory is empty, the disk cache answers.
        ImageDownloader later;
        // cachedImage() looks in memory only, so it finds nothing although the file is on disk
        // from the first downloader.
        QVERIFY(later.cachedImage(img(40)).isNull());
        Result third;
        later.fetch(img(40), &third.waiter, into(third));
        QTRY_COMPARE(third.calls, 1);
        QCOMPARE(third.image.size(), QSize(40, 10));
        QCOMPARE(hits(imgPath(40)), 1);
        // The disk cache lives under the caches folder, named by hash only.
        const QStringList files = QDir(home.caches() + QStringLiteral("/images")).entryList(QDir::Files);
        // Comparing the complete listing also proves that no temporary or index file is left
        // beside the picture.
        QCOMPARE(files, QStringList {QString::fromLatin1(ImageDownloader::cacheKey(img(40)))});
        QCOMPARE(files.first().size(), 64);
    }

    void twoWaitersCauseOneDownload()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        QObject a, b;
        Result ra, rb;
        const QUrl url = m_server.url(QStringLiteral("/slow?w=1&h=1"));
        downloader.fetch(url, &a, into(ra));
        downloader.fetch(url, &b, into(rb));
        downloader.fetch(url, &b, into(rb)); // the same waiter twice is two completions
        QTRY_COMPARE(m_server.arrivalCount(), 1);
        // Released only after the three fetches are queued on the same address, so they have to
        // join the running download and cannot be answered from a cache.
        m_server.release(1);
        QTRY_COMPARE(ra.calls, 1);
        QTRY_COMPARE(rb.calls, 2);
        QCOMPARE(ra.image.size(), QSize(5, 5));
        QCOMPARE(hits(QStringLiteral("/slow?w=1&h=1")), 1);
        QCOMPARE(downloader.pendingCount(), 0);
    }

    void cancelAndDestroyedWaiters()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        // On the heap so that it can be destroyed in the middle of the download, the way a closing
        // view would be.
        auto* gone = new QObject;
        QObject cancelled, kept;
        Result rg, rc, rk;
        const QUrl url = m_server.url(QStringLiteral("/slow?w=2&h=2"));
        downloader.fetch(url, gone, into(rg));
        downloader.fetch(url, &cancelled, into(rc));
        downloader.fetch(url, &kept, into(rk));
        const int before = m_server.arrivalCount();
        QTRY_COMPARE(m_server.arrivalCount(), before + 1);
        delete gone;
        downloader.cancel(&cancelled);
        m_server.release(2);
        QTRY_COMPARE(rk.calls, 1);
        // A completion that should not come needs time to show up; checked at once, the two zeros
        // below would prove little.
        QTest::qWait(50);
        QCOMPARE(rg.calls, 0);
        QCOMPARE(rc.calls, 0);
    }

    void lastWaiterGoneStopsTheDownload()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        QObject a;
        Result r;
        const QUrl url = m_server.url(QStringLiteral("/slow?w=3&h=3"));
        downloader.fetch(url, &a, into(r));
        const int before = m_server.arrivalCount();
        QTRY_COMPARE(m_server.arrivalCount(), before + 1);
        // This form drops the waiter for one address only. It was the last one, so the download is
        // no longer pending by the time the call returns.
        downloader.cancel(url, &a);
        QCOMPARE(downloader.pendingCount(), 0);
        // Lets the server's handler finish, and gives a late answer the chance to arrive and be
        // wrongly delivered or cached.
        m_server.release(3);
        QTest::qWait(100);
        QCOMPARE(r.calls, 0);
        QVERIFY(downloader.cachedImage(url).isNull());
    }

    void failuresAreNotCached_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/missing.png";
        QTest::newRow("not a picture") << "/garbage.png";
    }
    void failuresAreNotCached()
    {
        QFETCH(QString, path);
        testing::TestHome home;
        ImageDownloader downloader;
        const int before = hits(path);
        // The second round has to reach the server again: the count grows from before + 1 to
        // before + 2, so the failure was remembered neither in memory nor on disk.
        for (int i = 1; i <= 2; ++i) {
            Result r;
            downloader.fetch(m_server.url(path), &r.waiter, into(r));
            QTRY_COMPARE(r.calls, 1);
            QVERIFY(r.image.isNull());
            QCOMPARE(hits(path), before + i);
        }
        QCOMPARE(downloader.diskUsage(), 0);
    }

    // A picture larger than the image limit (a build setting) is a failure, not a picture.
    void sizeLimit_data()
    {
        QTest::addColumn<int>("slack"); // the limit less the picture's size
        QTest::addColumn<bool>("shown");
        QTest::newRow("at its limit") << 0 << true;
        QTest::newRow("a byte over") << -1 << false;
    }
    void sizeLimit()
    {
        QFETCH(int, slack);
        QFETCH(bool, shown);
        testing::TestHome home;
        // Encoded by the helper the server uses, so this is the exact length of the body. With a
        // length of S, a limit of S lets the picture through and S - 1 refuses it.
        const qsizetype size = png(33, 10, qRgb(200, 30, 30)).size();
        // Written before the downloader is constructed, so the limit is in place whenever it is
        // read.
        home.writeUserSettings({{"maxImageBytes", double(size + slack)}});
        ImageDownloader downloader;
        Result r;
        downloader.fetch(img(33), &r.waiter, into(r));
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(r.image.isNull(), !shown);
        QCOMPARE(downloader.cachedImage(img(33)).isNull(), !shown);
    }

    // A picture that never ends, while the main thread is busy elsewhere: the downloader takes
    // from the peer no more than a buffer meanwhile, and once back it stops at the image limit.
    void endlessPictureWhileTheMainThreadIsBusy()
    {
        // 64 MiB, or 67,108,864 bytes, with the image limit set to half of that. A downloader
        // buffering without bound would swallow the whole flood while the main thread is away.
        constexpr qint64 kFlood = 64 << 20;
        testing::TestHome home;
        home.writeUserSettings({{"maxImageBytes", double(kFlood / 2)}});
        ImageDownloader downloader;
        Result r;
        downloader.fetch(m_server.url(QStringLiteral("/endless.png")), &r.waiter, into(r));
        // Makes sure the stream is running before the main thread is blocked; otherwise a low
        // count could just mean that nothing had started.
        QTRY_VERIFY(m_endless->sent.load() > 0);
        const qint64 taken = m_endless->sentWhileBusy(kFlood);
        QVERIFY2(taken < kFlood, qPrintable(QStringLiteral("%1 bytes taken").arg(taken)));
        // Up to 32 MiB must still be read before the limit ends the download, hence the longer
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(r.calls, 1, 20000);
        QVERIFY(r.image.isNull());
        QCOMPARE(downloader.diskUsage(), 0);
    }

    // A bad address is answered like a failed download, with one completion and a null picture, so
    // callers need no separate path for it.
    void invalidAddressAnswersNull()
    {
        ImageDownloader downloader;
        Result r;
        downloader.fetch(QUrl(), &r.waiter, into(r));
        QTRY_COMPARE(r.calls, 1);
        QVERIFY(r.image.isNull());
    }

    void memoryEvictsLeastRecentlyUsed()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        const qint64 one = QImage(100, 100, QImage::Format_ARGB32).sizeInBytes();
        // One picture takes 100 × 100 × 4 = 40,000 bytes, so the limit is 100,000. The first two
        // use 80,400; the third brings that to 121,200, and dropping the second leaves 80,800.
        downloader.setMemoryLimit(2 * one + one / 2); // room for two
        Result ra, rb, rc;
        downloader.fetch(img(100, 100), &ra.waiter, into(ra));
        QTRY_COMPARE(ra.calls, 1);
        downloader.fetch(img(101, 100), &rb.waiter, into(rb));
        QTRY_COMPARE(rb.calls, 1);
        // The lookup itself counts as a use. Without it the first picture would be the oldest and
        // would be the one to go.
        QVERIFY(!downloader.cachedImage(img(100, 100)).isNull()); // A is now the most recent
        downloader.fetch(img(102, 100), &rc.waiter, into(rc));
        QTRY_COMPARE(rc.calls, 1);
        QVERIFY(!downloader.cachedImage(img(100, 100)).isNull());
        QVERIFY(downloader.cachedImage(img(101, 100)).isNull());
        QVERIFY(!downloader.cachedImage(img(102, 100)).isNull());
        QVERIFY(downloader.memoryUsage() <= downloader.memoryLimit());
    }

    void diskEvictsLeastRecentlyUsed()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        const qint64 one = png(60, 60, qRgb(200, 30, 30)).size();
        // Room for two files and a half. The pictures 60, 61 and 62 wide compress to nearly the
        // same length, so the third pushes one out.
        downloader.setDiskLimit(2 * one + one / 2);
        downloader.setMemoryLimit(0); // every lookup goes to disk
        auto get = [&](int w) {
            Result r;
            downloader.fetch(img(w, 60), &r.waiter, into(r));
            QTRY_COMPARE(r.calls, 1);
            QVERIFY(!r.image.isNull());
        };
        get(60);
        // Spaces the uses out in time, so their order stays clear even if file times are coarse.
        QTest::qWait(20);
        get(61);
        QTest::qWait(20);
        get(60); // from disk: now the most recent
        // Still one request, so the repeat was read from disk and counted there as a use.
        QCOMPARE(hits(imgPath(60, 60)), 1);
        QTest::qWait(20);
        get(62);
        QVERIFY(downloader.diskUsage() <= downloader.diskLimit());
        const QString dir = home.caches() + QStringLiteral("/images/");
        QVERIFY(QFile::exists(dir + QString::fromLatin1(ImageDownloader::cacheKey(img(60, 60)))));
        QVERIFY(!QFile::exists(dir + QString::fromLatin1(ImageDownloader::cacheKey(img(61, 60)))));
        QVERIFY(QFile::exists(dir + QString::fromLatin1(ImageDownloader::cacheKey(img(62, 60)))));
        downloader.clearDisk();
        QCOMPARE(downloader.diskUsage(), 0);
    }

    // Pictures from the network are read only as the formats the app expects, told by their
    // content; anything else (an SVG drawing a local file above all) is no picture.
    void onlyExpectedFormatsDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decodes");
        QImage red(12, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QTest::newRow("png") << encoded(red, "png") << true;
        QTest::newRow("jpeg") << encoded(red, "jpeg") << true;
        // Qt writes no GIF: a 1 × 1 red one, by hand.
        QTest::newRow("gif") << QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c000000000100010000020244"
                                                    "01003b")
                             << true;
        QTest::newRow("svg drawing a local file") << svgDrawing(m_localPicture) << false;
        // An XML declaration in front moves the svg tag away from the first bytes, so a check of
        // the opening tag alone would not catch it.
        QTest::newRow("svg behind a png name") << QByteArray("<?xml version=\"1.0\"?>") + svgDrawing(m_localPicture) << false;
        QTest::newRow("bmp") << encoded(red, "bmp") << false;
        QTest::newRow("tiff") << encoded(red, "tiff") << false;
        QTest::newRow("xpm") << encoded(red, "xpm") << false;
        // Sixteen bytes hold the PNG signature and the start of the header chunk but not yet the
        // dimensions: recognisable as PNG, yet impossible to decode.
        QTest::newRow("png header alone") << encoded(red, "png").left(16) << false;
    }
    void onlyExpectedFormatsDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decodes);
        // The decoder is asked directly first, so a failing row shows whether the decoder or the
        // downloader is to blame.
        QCOMPARE(!ImageDecoder::decode(bytes, ImageFit(), ImageDecoder::maxPixels()).isNull(), decodes);
        // Through the downloader: nothing of the rest is shown or kept.
        testing::TestHome home;
        ImageDownloader downloader;
        Result r;
        // The server labels these bytes image/png in every row, so the content type cannot give
        // the format away.
        downloader.fetch(serve("format", bytes), &r.waiter, into(r));
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(!r.image.isNull(), decodes);
        if (!decodes) {
            QCOMPARE(downloader.diskUsage(), 0);
            QVERIFY(downloader.cachedImage(serve("format", bytes)).isNull());
        }
    }
    // Keeps the SVG rows above meaningful: if the fixture itself were broken, they would pass
    // without proving that the format was refused.
    void svgFixtureDrawsTheLocalFile()
    {
        // The fixture is one every image plugin would draw: the local file's red comes through.
        const QImage drawn = QImage::fromData(svgDrawing(m_localPicture));
        if (drawn.isNull())
            QSKIP("no SVG plugin here: nothing could draw the file anyway");
        QCOMPARE(QColor(drawn.pixel(20, 20)), QColor(Qt::magenta));
    }

    // Decoded to the size asked for, never larger, never up, keeping the aspect.
    void decodesToTheFit_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QSize>("decoded");
        // An invalid box leaves ImageFit at its default, which brings 5000 × 5000 down to 2048 ×
        // 2048.
        QTest::newRow("huge png, default") << QByteArray("png") << QSize(5000, 5000) << QSize() << false << QSize(2048, 2048);
        QTest::newRow("huge jpeg, a tile") << QByteArray("jpeg") << QSize(5000, 5000) << QSize(256, 256) << false << QSize(256, 256);
        // Fitting takes the smaller scale: 640 / 4000 = 0.16, and 1000 × 0.16 = 160.
        QTest::newRow("wide, fitted") << QByteArray("png") << QSize(4000, 1000) << QSize(640, 640) << false << QSize(640, 160);
        // Covering takes the larger scale: 278 / 1000 = 0.278, and 4000 × 0.278 = 1112, so the
        // width passes the box.
        QTest::newRow("wide, covered") << QByteArray("jpeg") << QSize(4000, 1000) << QSize(278, 278) << true << QSize(1112, 278);
        QTest::newRow("small stays") << QByteArray("png") << QSize(40, 10) << QSize(278, 278) << true << QSize(40, 10);
        // Covering the height would need a scale of 2.78, and pictures are not enlarged, so this
        // one keeps its size.
        QTest::newRow("covers one side already") << QByteArray("png") << QSize(300, 100) << QSize(278, 278) << true << QSize(300, 100);
    }
    void decodesToTheFit()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, source);
        QFETCH(QSize, box);
        QFETCH(bool, cover);
        QFETCH(QSize, decoded);
        ImageFit fit;
        if (box.isValid())
            fit.box = box;
        fit.cover = cover;
        const QByteArray bytes = large(format.constData(), source.width(), source.height());
        // Confirms the premise: 25 million pixels arrive in under 1 MiB, so a limit on bytes would
        // not notice them.
        QVERIFY(bytes.size() < 1024 * 1024);
        QCOMPARE(ImageDecoder::decode(bytes, fit, ImageDecoder::maxPixels()).size(), decoded);
    }

    // A picture past the pixel limit (a setting) is refused before it is decoded.
    void pixelLimit_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("shown");
        // The source has 25,000,000 pixels. A limit of exactly that passes, one less refuses, and
        // 0 is ignored in favour of the default.
        QTest::newRow("at its limit") << 5000.0 * 5000 << true;
        QTest::newRow("a pixel over") << 5000.0 * 5000 - 1 << false;
        QTest::newRow("broken setting keeps the default") << 0.0 << true;
    }
    void pixelLimit()
    {
        QFETCH(double, limit);
        QFETCH(bool, shown);
        testing::TestHome home;
        home.writeUserSettings({{"maxImagePixels", limit}});
        ImageDownloader downloader;
        Result r;
        const QUrl url = serve("limit", large("png", 5000, 5000));
        // The limit is applied to the source. The 320 × 320 result has only 102,400 pixels and
        // would pass any of these limits except the zero one.
        downloader.fetch(url, &r.waiter, into(r), ImageFit {QSize(320, 320)});
        QTRY_COMPARE(r.calls, 1);
        QCOMPARE(r.image.isNull(), !shown);
        if (shown)
            QCOMPARE(r.image.size(), QSize(320, 320));
        QCOMPARE(downloader.diskUsage() > 0, shown);
    }

    // Waiters asking for different sizes share one download, each getting its own size.
    void fitsShareOneDownload()
    {
        testing::TestHome home;
        ImageDownloader downloader;
        Result ra, rb, rc;
        const QUrl url = m_server.url(QStringLiteral("/img?w=400&h=200"));
        downloader.fetch(url, &ra.waiter, into(ra), ImageFit {QSize(100, 100)});
        downloader.fetch(url, &rb.waiter, into(rb), ImageFit {QSize(40, 40), true});
        downloader.fetch(url, &rc.waiter, into(rc));
        QTRY_COMPARE(rc.calls, 1);
        QTRY_COMPARE(ra.calls, 1);
        QTRY_COMPARE(rb.calls, 1);
        // 400 × 200 fitted into 100 is scaled by 0.25 to 100 × 50. Covering 40 is scaled by 40 /
        // 200 = 0.2 to 80 × 40, and the default fit leaves the source as it is.
        QCOMPARE(ra.image.size(), QSize(100, 50));
        QCOMPARE(rb.image.size(), QSize(80, 40));
        QCOMPARE(rc.image.size(), QSize(400, 200));
        QCOMPARE(hits(QStringLiteral("/img?w=400&h=200")), 1);
        QCOMPARE(downloader.cachedImage(url, ImageFit {QSize(100, 100)}).size(), QSize(100, 50));
        // Memory holds the sizes that were decoded; a smaller one is not derived from them during
        // a lookup.
        QVERIFY(downloader.cachedImage(url, ImageFit {QSize(10, 10)}).isNull());
        // A size asked for later comes from the disk, decoded anew.
        Result rd;
        downloader.fetch(url, &rd.waiter, into(rd), ImageFit {QSize(10, 10)});
        QTRY_COMPARE(rd.calls, 1);
        QCOMPARE(rd.image.size(), QSize(10, 5));
        QCOMPARE(hits(QStringLiteral("/img?w=400&h=200")), 1);
        QCOMPARE(downloader.pendingCount(), 0);
    }
};

// Creates the application object whose thread into() compares with. The moc file is included below
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestImageDownloader)
#include "tst_ImageDownloader.moc"
