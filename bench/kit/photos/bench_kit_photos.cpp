// The photo grid and browser over real pictures (the demo content's JPEG photos, each decoded and
// scaled as a download is, every time a view is given one): scrolling a grid of 500 thumbnails
// by two rows against a grid of 10 (only the rows in view hold thumbnail views, so both should
// cost about the same; bar 1.5), with the thumbnail views alive checked against two screens'
// worth; and paging the browser across 100 photos, whose page views must stay at three and whose
// memory must not grow with the pages seen (reported).
#include "kit/core/Paths.h"
#include "kit/photos/PhotoBrowser.h"
#include "kit/photos/PhotoBrowserDataSource.h"
#include "kit/photos/PhotoView.h"
#include "kit/photos/ThumbGridView.h"
#include "kit/photos/ThumbView.h"
#include "kit/platform/ImageDecoder.h"
#include "kit/ui/Animation.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include "support/BenchRatio.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

using namespace kit::ui;

namespace {

constexpr double kScreen = 416;
// Two rows: far enough that half the band changes, near enough that the 10-photo grid (779 points)
// still fills the whole screen at both ends, so both grids paint the same.
constexpr double kStep = 306;
int g_maxThumbViews = 0;
int g_maxPageViews = 0;
long g_rssGrowthKiB = 0;

long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The demo content's photos as they come over the network: JPEG bytes.
QList<QByteArray> g_pictures;

bool loadPictures()
{
    const QString root = kit::Paths::resourceDirectory() + QStringLiteral("/../plenx-service/static/photos");
    QDirIterator it(root, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files.mid(0, 24)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            g_pictures << f.readAll();
    }
    return !g_pictures.isEmpty();
}

// What a view is given for photo i: its bytes decoded and scaled to the view's fit.
QImage picture(int i, const kit::ImageFit& fit)
{
    return kit::ImageDecoder::decode(g_pictures.at(i % g_pictures.size()), fit, kit::ImageDecoder::maxPixels());
}

class Thumbs : public kit::ThumbGridDataSource {
public:
    explicit Thumbs(int n) : count(n) {}
    int count;
    int thumbGridNumberOfThumbs(kit::ThumbGridView*) override { return count; }
    kit::ThumbView* thumbGridThumbForIndex(kit::ThumbGridView* grid, int index) override
    {
        kit::ThumbView* t = grid->dequeueReusableThumbView();
        if (!t)
            t = new kit::ThumbView;
        t->setPhotoImage(picture(index, kit::ThumbView::decodeFit()));
        return t;
    }
};

// Each iteration moves two rows down or back up and paints the grid.
void BM_GridScrollOneScreen(benchmark::State& state)
{
    Window window;
    window.show();
    Thumbs data(int(state.range(0)));
    auto* grid = new kit::ThumbGridView(QRectF(0, 20, 320, kScreen));
    grid->setThumbSize(QSizeF(139, 139));
    grid->setThumbsPerRow(2);
    grid->setGridDataSource(&data);
    window.addSubview(grid);
    grid->reloadData();
    grid->repaint();
    bool down = true;
    int most = 0;
    for (auto _ : state) {
        grid->setContentOffset(QPointF(0, down ? kStep : 0));
        grid->repaint();
        most = std::max(most, grid->thumbViewCount());
        down = !down;
    }
    state.counters["thumbViews"] = most;
    g_maxThumbViews = std::max(g_maxThumbViews, most);
}
BENCHMARK(BM_GridScrollOneScreen)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

class Photos : public kit::PhotoBrowserDataSource {
public:
    explicit Photos(int n) : count(n) {}
    int count;
    int numberOfPhotos() override { return count; }
    QUrl imageURLAtIndex(int) override { return QUrl(); }
    void imageAtIndexPhotoView(int index, kit::PhotoView* view) override
    {
        view->setImage(picture(index, kit::PhotoView::decodeFit()));
    }
};

// Each iteration pages once through every photo and back to the first.
void BM_BrowserPageThrough(benchmark::State& state)
{
    Window window;
    window.show();
    Photos photos(int(state.range(0)));
    auto* browser = new kit::PhotoBrowser(&photos, 0);
    auto* nav = new NavigationController(browser);
    window.setRootViewController(nav);
    nav->view()->repaint();
    int most = 0;
    long before = 0;
    bool first = true;
    for (auto _ : state) {
        for (int i = 0; i < photos.count; ++i) {
            browser->setCurrentIndex(i);
            browser->view()->repaint();
            most = std::max(most, browser->livePhotoViewCount());
        }
        browser->setCurrentIndex(0);
        if (first) {
            before = rssKiB(); // after one pass every lazily made piece exists
            first = false;
        }
    }
    const long growth = rssKiB() - before;
    state.counters["pageViews"] = most;
    state.counters["rssGrowthKiB"] = double(growth);
    state.SetItemsProcessed(state.iterations() * photos.count);
    g_maxPageViews = std::max(g_maxPageViews, most);
    if (state.range(0) == 100)
        g_rssGrowthKiB = growth;
}
BENCHMARK(BM_BrowserPageThrough)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);
    if (!loadPictures()) {
        std::fprintf(stderr, "no demo photos to decode (is the service content staged?)\n");
        return 1;
    }
    std::printf("pictures: %lld JPEG photos of the demo content\n", static_cast<long long>(g_pictures.size()));
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double few = reporter.time("BM_GridScrollOneScreen/10");
    const double many = reporter.time("BM_GridScrollOneScreen/500");
    bench::printRatio("kit.photoGridScroll500vs10", many, few, 1.5, "us");
    // Per photo paged: 100 photos against 10.
    bench::printRatio("kit.photoBrowserPage100vs10", reporter.time("BM_BrowserPageThrough/100") / 100,
                      reporter.time("BM_BrowserPageThrough/10") / 10, 0, "ms");
    // Two screens' worth of rows, two thumbnails a row: (⌊416/153⌋ + 2) rows on one screen's band.
    const int twoScreens = 2 * 2 * (int(std::floor(kScreen / 153)) + 2);
    std::printf("thumbnail views alive: %d (two screens' worth: %d)\n", g_maxThumbViews, twoScreens);
    std::printf("browser page views alive: %d (at most %d); memory growth over the 100-photo runs: %ld KiB\n",
                g_maxPageViews, kit::PhotoBrowser::kMaximumPageViews, g_rssGrowthKiB);
    bool ok = g_maxThumbViews <= twoScreens && g_maxPageViews <= kit::PhotoBrowser::kMaximumPageViews;
    if (few > 0 && many > 0)
        ok = ok && many / few <= 1.5;
    return ok ? 0 : 1;
}
