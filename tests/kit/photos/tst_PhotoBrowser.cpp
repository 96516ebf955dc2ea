// The kit's photo pieces: a page's zoom (double tap, wheel, pinch scale) and pan, the browser's
// paging with at most three page views, the grid's delete badges, and the album's names and writes.
#include "kit/photos/PhotoAlbum.h"
#include "kit/photos/PhotoBrowser.h"
#include "kit/photos/PhotoBrowserDataSource.h"
#include "kit/photos/PhotoView.h"
#include "kit/photos/ThumbGridView.h"
#include "kit/photos/ThumbView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "support/TestHome.h"

#include <QDir>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace kit::ui;

namespace {

// The colour is the only difference between the two pictures whose file names albumNamesAndWrites
// compares.
QImage picture(int w, int h, const QColor& color = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Stands in for a photo source whose size a test can change through count; the browser is told of
// the change with reloadData. Pictures are set within the request itself, so there is no load to
// wait for.
class Photos : public kit::PhotoBrowserDataSource {
public:
    explicit Photos(int n) : count(n) {}
    int count;
    // Indexes in the order they were requested, repeats included. A test clears it to see only
    // what a later step asks for.
    QList<int> asked;
    int numberOfPhotos() override { return count; }
    QUrl imageURLAtIndex(int index) override { return QUrl(QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(index)); }
    void imageAtIndexPhotoView(int index, kit::PhotoView* view) override
    {
        asked << index;
        view->setImage(picture(640, 480));
    }
};

// Data source and delegate in one, so that a delete changes the same count the grid reads when it
// reloads.
class Grid : public kit::ThumbGridDataSource, public kit::ThumbGridDelegate {
public:
    int count = 6;
    QList<int> deleted;
    int thumbGridNumberOfThumbs(kit::ThumbGridView*) override { return count; }
    kit::ThumbView* thumbGridThumbForIndex(kit::ThumbGridView* grid, int) override
    {
        // A used thumb is taken first and a new one made only when none is waiting. The index is
        // ignored because the thumbs need not differ.
        kit::ThumbView* t = grid->dequeueReusableThumbView();
        return t ? t : new kit::ThumbView;
    }
    void thumbGridDeleteThumbAtIndex(kit::ThumbGridView* grid, int index) override
    {
        deleted << index;
        // The count must drop before the reload, since the grid asks for it again there; the other
        // way round it would still lay out the old number.
        --count;
        grid->reloadData();
    }
};

} // namespace

class tst_PhotoBrowser : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. With animations off, zooming and paging can be checked right after
    // the call, and a new home keeps one test's files from the next.
    void init()
    {
        Animation::setAnimationsEnabled(false);
        m_home = std::make_unique<testing::TestHome>();
    }
    void cleanup()
    {
        // The window goes first, so the views are gone before the album setting and the home they
        // might use.
        m_window.reset();
        // The override is static and outlives a test; left in place, it would hide the default
        // directory that albumUnderTheHomesPictures checks.
        kit::PhotoAlbum::setAlbumDirectoryOverride(QString());
        m_home.reset();
    }

    void pictureFitsAndZooms()
    {
        auto* page = new kit::PhotoView(QRectF(0, 0, 320, 416));
        show(page);
        page->setImage(picture(640, 480));
        // The smaller of 320/640 and 416/480 is 0.5, giving 320 by 240, and (416 - 240) / 2 = 88
        // is the space above.
        QCOMPARE(page->imageView()->frame(), QRectF(0, 88, 320, 240)); // fitted, centred
        QVERIFY(!page->canScrollHorizontally()); // unzoomed: sideways drags page the browser
        page->toggleZoom(QPointF(160, 208));
        QCOMPARE(page->zoomScale(), kit::PhotoView::kDoubleTapZoomScale);
        // The fitted 320 by 240 grows 2.5 times. The tap lies at (160, 208 - 88) = (160, 120) in
        // the picture, which becomes (400, 300); taking away the tap's place (160, 208) gives the
        // offset (240, 92).
        QCOMPARE(page->contentSize(), QSizeF(800, 600));
        QVERIFY(page->canScrollHorizontally()); // zoomed: a drag pans the picture
        // The picture's point under the tap stays under it.
        QCOMPARE(page->contentOffset(), QPointF(240, 92));
        page->toggleZoom(QPointF(10, 10));
        QCOMPARE(page->zoomScale(), 1.0);
        // Unzoomed, the content is as large as the page, not as the fitted picture, so nothing is
        // left to scroll.
        QCOMPARE(page->contentSize(), QSizeF(320, 416));
    }

    // Both ends of the range are covered: ten wheel notches stop at the maximum, and a pinch
    // asking for 0.4 stops at 1.0, the fitted size.
    void gesturesZoom_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<double>("scale");
        QTest::newRow("double tap") << "double" << kit::PhotoView::kDoubleTapZoomScale;
        QTest::newRow("wheel up") << "wheel" << 1.25;
        QTest::newRow("wheel far") << "wheel10" << kit::PhotoView::kMaximumZoomScale;
        QTest::newRow("pinch") << "pinch" << 2.0;
        QTest::newRow("pinch in below the fit") << "pinch-in" << 1.0;
    }
    void gesturesZoom()
    {
        QFETCH(QString, gesture);
        QFETCH(double, scale);
        auto* page = new kit::PhotoView(QRectF(0, 0, 320, 416));
        show(page);
        page->setImage(picture(640, 480));
        const QPointF at(160, 208);
        if (gesture == "double") {
            QMouseEvent e(QEvent::MouseButtonDblClick, at, page->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(page, &e);
        } else if (gesture.startsWith("wheel")) {
            // Qt counts the wheel in eighths of a degree, and 120 is one notch of a usual mouse.
            // Ten notches arrive as one event, so the cap must hold within a single step.
            const int steps = gesture == "wheel10" ? 10 : 1;
            QWheelEvent e(at, page->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(page, &e);
        } else {
            page->setZoomScale(gesture == "pinch" ? 2.0 : 0.4, at); // what a pinch's scale factor asks for
        }
        QCOMPARE(page->zoomScale(), scale);
    }

    void pagesWithThreeViews()
    {
        Photos photos(100);
        auto* browser = new kit::PhotoBrowser(&photos, 40);
        auto* nav = new NavigationController(browser);
        m_window = std::make_unique<Window>();
        m_window->setRootViewController(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The index counts from zero and the title from one, so index 40 reads 41/100.
        QCOMPARE(browser->currentIndex(), 40);
        QCOMPARE(browser->title(), QStringLiteral("41/100"));
        QSignalSpy changed(browser, &kit::PhotoBrowser::currentIndexChanged);
        for (int i = 41; i < 100; ++i) {
            browser->setCurrentIndex(i);
            QVERIFY(browser->livePhotoViewCount() <= kit::PhotoBrowser::kMaximumPageViews);
        }
        // Steps 41 to 99 are 59 changes, with one signal for each.
        QCOMPARE(changed.size(), 59);
        QCOMPARE(browser->title(), QStringLiteral("100/100"));
        // On the last page there is no right neighbour, so only 98 is kept beside 99, and 97 has
        // already been given up.
        QVERIFY(browser->photoViewAtIndex(98));
        QVERIFY(!browser->photoViewAtIndex(97));
        // Pages lie side by side, one scroll view width each, so page 99 starts at 99 widths.
        const double w = browser->pagingScrollView()->bounds().width();
        QCOMPARE(browser->pagingScrollView()->contentSize().width(), w * 100);
        QCOMPARE(browser->currentPhotoView()->frame().x(), w * 99);
        // A jump far away leaves no page behind.
        browser->setCurrentIndex(3);
        QCOMPARE(browser->livePhotoViewCount(), 3);
        QVERIFY(browser->photoViewAtIndex(2) && browser->photoViewAtIndex(4));
        // A sideways drag of a page pages.
        photos.asked.clear();
        ScrollView* pager = browser->pagingScrollView();
        // Dragging 280 points to the left moves from page 3 to page 4. Pages 2 to 4 had views
        // already, so 5 is the new neighbour that the source must be asked for.
        pager->dragFromTo(QPointF(300, 200), QPointF(20, 200), 10, 100);
        QTRY_COMPARE(browser->currentIndex(), 4);
        QVERIFY(photos.asked.contains(5));
    }

    // The current index must stay valid when photos vanish: 4 falls back to 1, the last of two.
    // With none left there are no page views and no title.
    void sourceShrinks()
    {
        Photos photos(5);
        auto* browser = new kit::PhotoBrowser(&photos, 4);
        auto* nav = new NavigationController(browser);
        m_window = std::make_unique<Window>();
        m_window->setRootViewController(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        photos.count = 2;
        browser->reloadData();
        QCOMPARE(browser->currentIndex(), 1);
        QCOMPARE(browser->title(), QStringLiteral("2/2"));
        photos.count = 0;
        browser->reloadData();
        QCOMPARE(browser->livePhotoViewCount(), 0);
        QCOMPARE(browser->title(), QString());
    }

    void gridDeleteBadges()
    {
        Grid data;
        auto* grid = new kit::ThumbGridView(QRectF(0, 0, 320, 416));
        grid->setThumbSize(QSizeF(139, 139));
        grid->setThumbsPerRow(2);
        grid->setGridDataSource(&data);
        grid->setGridDelegate(&data);
        show(grid);
        grid->reloadData();
        // Two per row makes three rows, and the third begins inside the 416 points of height, so
        // all six count as visible.
        QCOMPARE(grid->visibleThumbs().size(), 6);
        QVERIFY(!grid->thumbAtIndex(2)->deleteButton());
        grid->setEditing(true);
        kit::ThumbView* third = grid->thumbAtIndex(2);
        QVERIFY(third->deleteButton());
        QCOMPARE(third->deleteButton()->tag(), 102);
        QCOMPARE(third->deleteButton()->currentImageName(), QStringLiteral("photo_delete_icon.png"));
        // The tap runs through the delegate, which reloads the grid before this call returns. The
        // thumb behind third may have been reused by then, so the checks below fetch thumbs by
        // index again.
        third->deleteButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(data.deleted, QList<int>{2});
        QCOMPARE(grid->visibleThumbs().size(), 5);
        QVERIFY(grid->thumbAtIndex(4)->deleteButton()); // still managing after the reload
        grid->setEditing(false);
        QVERIFY(!grid->thumbAtIndex(4)->deleteButton());
    }

    void albumNamesAndWrites()
    {
        QTemporaryDir dir;
        // Only the temporary directory exists at this point; the subfolder has to be created by
        // the first save.
        kit::PhotoAlbum::setAlbumDirectoryOverride(dir.path() + QStringLiteral("/Plenx"));
        const QImage a = picture(8, 8, Qt::red);
        const QString first = kit::PhotoAlbum::saveImage(a);
        const QString second = kit::PhotoAlbum::saveImage(a); // same picture, same second: a second name
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(QDir(dir.path() + QStringLiteral("/Plenx")).entryList(QDir::Files).size(), 2); // no temporary left
        // The name is an eight digit and a six digit group followed by eight lowercase hex digits.
        // Only the first name is held to this form, as the second must differ to avoid a clash.
        QVERIFY(QRegularExpression(QStringLiteral("/Plenx_\\d{8}_\\d{6}_[0-9a-f]{8}\\.jpg$")).match(first).hasMatch());
        QVERIFY(kit::PhotoAlbum::fileNameFor(a) != kit::PhotoAlbum::fileNameFor(picture(8, 8, Qt::blue)));
        QString error;
        // A null image is refused with an empty path and a message. The error argument is
        // optional, as the saves above leave it out.
        QVERIFY(kit::PhotoAlbum::saveImage(QImage(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    void albumUnderTheHomesPictures()
    {
        const QString dir = kit::PhotoAlbum::albumDirectory();
        QCOMPARE(dir, m_home->root() + QStringLiteral("/Pictures/Plenx"));
    }

private:
    // Hosts a bare view without a controller; the paging tests build their window themselves
    // because the browser sits in a navigation controller. A previous window is replaced.
    void show(View* view)
    {
        m_window = std::make_unique<Window>();
        m_window->addSubview(view);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Declared before the window, so that it is also destroyed after it, the same order as in
    // cleanup.
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(tst_PhotoBrowser)
#include "tst_PhotoBrowser.moc"
