// Remote pictures: the placeholder first, the picture once fetched, one download per address,
// a reused view never shows its earlier address; and row heights measured once per record.
#include "kit/platform/ImageDownloader.h"
#include "kit/platform/LoopbackServer.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/RowHeightCache.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QtTest>

#include <map>
#include <mutex>

using kit::ImageDownloader;
using namespace kit::ui;

namespace {

// Checks two savings of a scrolling list: a picture view that loads by address, and a cache of row
// heights. The picture tests talk to a loopback HTTP server whose handlers, set up once in
// initTestCase(), count requests by path in m_hits; tests read the counts through hits(), and
// m_mutex guards the map between the handlers and the test. PNGs are generated from the size in
// the path, so /logo/60x30.png yields a 60 by 30 picture. The server and its counts last for the
// whole run, while a picture test makes its own TestHome and ImageDownloader.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The name matters more than the grey pixels: imageName() reports it, and that is how the tests
// tell the placeholder from a fetched picture, which is named after its address.
Image placeholder()
{
    QPixmap p(4, 4);
    p.fill(Qt::gray);
    return Image::fromPixmap(p, QStringLiteral("placeholder.png"));
}

} // namespace

class tst_RemoteImageView : public QObject {
    Q_OBJECT

    testing::LoopbackServer m_server;
    std::mutex m_mutex;
    // Not cleared between tests, so a test that expects an exact count needs a path that no other
    // test requests.
    std::map<std::string, int> m_hits;

    // Looking up an unknown path inserts it with a count of 0, so a path that was not requested
    // reads as 0.
    int hits(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        return m_hits[path];
    }
    QUrl url(const QString& path) const { return m_server.url(path); }

private slots:
    void initTestCase();
    // m_server is declared before the mutex and the map, so it is destroyed after them. Stopping
    // it here keeps handlers from counting into members that are gone.
    void cleanupTestCase() { m_server.stop(); }

    void placeholderFirstThenFetchedOnce();
    void reusedViewShowsOnlyItsNewAddress();
    void keepsPlaceholder_data();
    void keepsPlaceholder();

    void heightsMeasuredOncePerKey();
    void heightCacheIsBounded();
};

void tst_RemoteImageView::initTestCase()
{
    auto count = [this](const httplib::Request& req) {
        std::lock_guard lock(m_mutex);
        ++m_hits[req.path];
    };
    // The pattern lets through digits only, which is what stoi needs; /logo/3000x20.png gives a
    // width of 3000 and a height of 20.
    m_server.server.Get(R"(/logo/(\d+)x(\d+)\.png)", [count](const httplib::Request& req, httplib::Response& res) {
        count(req);
        const QByteArray b = png(std::stoi(req.matches[1]), std::stoi(req.matches[2]));
        // The size is passed along because PNG data contains zero bytes, at which a plain C string
        // would end.
        res.set_content(std::string(b.constData(), size_t(b.size())), "image/png");
    });
    m_server.server.Get("/held.png", [this, count](const httplib::Request& req, httplib::Response& res) {
        count(req);
        // The request is counted before the wait, and the picture is made after it. The number has
        // to match the release(7) in the test that uses this path.
        m_server.hold(7);
        const QByteArray b = png(9, 9);
        res.set_content(std::string(b.constData(), size_t(b.size())), "image/png");
    });
    m_server.server.Get("/missing.png", [count](const httplib::Request& req, httplib::Response& res) {
        count(req);
        res.status = 404;
    });
    m_server.server.Get("/garbage.png", [count](const httplib::Request& req, httplib::Response& res) {
        count(req);
        // Success status and an image type on purpose: the body alone is what makes this answer
        // unusable.
        res.set_content("not a picture", "image/png");
    });
    QVERIFY(m_server.start());
}

void tst_RemoteImageView::placeholderFirstThenFetchedOnce()
{
    testing::TestHome home;
    ImageDownloader downloader;
    const QUrl logo = url(QStringLiteral("/logo/60x30.png"));
    RemoteImageView first(QRectF(0, 0, 68, 28));
    first.setImageDownloader(&downloader);
    // Set up before the address is given, so that the signal cannot come before the spy listens.
    QSignalSpy loaded(&first, &RemoteImageView::imageLoaded);
    first.setImageURL(logo, placeholder());
    // No event loop has run since setImageURL(), so this sees the state the caller gets back at
    // once.
    QCOMPARE(first.imageName(), QStringLiteral("placeholder.png"));
    QVERIFY(!first.isShowingRemoteImage());
    QVERIFY(loaded.wait(10000));
    QVERIFY(first.isShowingRemoteImage());
    QCOMPARE(first.imageName(), logo.toString());

    // Another row with the same logo, and the first row scrolled back: no new download, and the
    // picture is there at once.
    RemoteImageView second(QRectF(0, 0, 68, 28));
    second.setImageDownloader(&downloader);
    second.setImageURL(logo, placeholder());
    QVERIFY(second.isShowingRemoteImage());
    first.setImageURL(logo, placeholder());
    QVERIFY(first.isShowingRemoteImage());
    // Three setImageURL() calls on two views, one request at the server.
    QCOMPARE(hits("/logo/60x30.png"), 1);
}

void tst_RemoteImageView::reusedViewShowsOnlyItsNewAddress()
{
    testing::TestHome home;
    ImageDownloader downloader;
    RemoteImageView view(QRectF(0, 0, 68, 28));
    view.setImageDownloader(&downloader);
    QSignalSpy loaded(&view, &RemoteImageView::imageLoaded);
    view.setImageURL(url(QStringLiteral("/held.png")), placeholder());
    // Waits until the first request has reached the server, so the address changes while that
    // download is really under way.
    QTRY_COMPARE(m_server.arrivalCount(), 1);
    // The cell is reused for another row before the first logo came.
    const QUrl next = url(QStringLiteral("/logo/20x20.png"));
    view.setImageURL(next, placeholder());
    QVERIFY(loaded.wait(10000));
    QCOMPARE(loaded.first().first().toUrl(), next);
    m_server.release(7);
    // The late answer must have been dealt with before the next checks; otherwise they would pass
    // merely because it had not come yet.
    QTRY_COMPARE(downloader.pendingCount(), 0);
    QCOMPARE(view.imageName(), next.toString());
    // Still one signal, the one for the new address: the late picture was not announced either.
    QCOMPARE(loaded.size(), 1);
}

void tst_RemoteImageView::keepsPlaceholder_data()
{
    QTest::addColumn<QString>("address"); // a path on the loopback server, or a whole address
    QTest::addColumn<bool>("asked");      // the downloader is asked at all
    QTest::newRow("404") << "/missing.png" << true;
    QTest::newRow("not a picture") << "/garbage.png" << true;
    // A valid PNG sent with success, so its 3000 points of width are the reason it is refused.
    QTest::newRow("oversized") << "/logo/3000x20.png" << true;
    QTest::newRow("file address") << "file:///etc/hostname" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_RemoteImageView::keepsPlaceholder()
{
    QFETCH(QString, address);
    QFETCH(bool, asked);
    testing::TestHome home;
    ImageDownloader downloader;
    RemoteImageView view(QRectF(0, 0, 68, 28));
    view.setImageDownloader(&downloader);
    QSignalSpy failed(&view, &RemoteImageView::imageFailed);
    // A leading slash marks a path on the test server. The rest is parsed as it stands, and the
    // empty text becomes an empty QUrl.
    const QUrl target = address.startsWith(QLatin1Char('/')) ? url(address) : QUrl(address);
    view.setImageURL(target, placeholder());
    // A refused address gives no download to wait for, so those rows check right after the call
    // that nothing is pending.
    if (asked)
        QVERIFY(failed.wait(10000));
    else
        QCOMPARE(downloader.pendingCount(), 0);
    QVERIFY(!view.isShowingRemoteImage());
    QCOMPARE(view.imageName(), QStringLiteral("placeholder.png"));
}

void tst_RemoteImageView::heightsMeasuredOncePerKey()
{
    RowHeightCache cache;
    int measured = 0;
    // Builds a measuring function that counts its own runs, so the count shows when the cache
    // really measures. The height is captured by value because the parameter is gone once the
    // function is returned.
    auto measure = [&measured](double h) {
        return [&measured, h] {
            ++measured;
            return h;
        };
    };
    // 300 requests for 100 keys: the first pass measures, the other two must be answered from the
    // cache. Row 7 gives 47 in each pass.
    for (int reload = 0; reload < 3; ++reload)
        for (int row = 0; row < 100; ++row)
            QCOMPARE(cache.height(QString::number(row), measure(40 + row)), 40.0 + row);
    QCOMPARE(measured, 100);
    // A record whose texts changed has another key and is measured again.
    QCOMPARE(cache.height(QStringLiteral("5 renamed"), measure(90)), 90.0);
    QCOMPARE(measured, 101);
    QCOMPARE(cache.measurements(), 101);
}

void tst_RemoteImageView::heightCacheIsBounded()
{
    // 25 keys go into a cache limited to 10. The checks ask that the newest stays and the oldest
    // goes, and leave open how many are dropped at a time.
    RowHeightCache cache(10);
    for (int i = 0; i < 25; ++i)
        cache.height(QString::number(i), [i] { return double(i); });
    QVERIFY(cache.size() <= 10);
    QVERIFY(cache.contains(QStringLiteral("24")));
    QVERIFY(!cache.contains(QStringLiteral("0")));
    cache.clear();
    QCOMPARE(cache.size(), 0);
}

QTEST_MAIN(tst_RemoteImageView)
#include "tst_RemoteImageView.moc"
