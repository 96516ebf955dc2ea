// The school photos tab: loading by tens with the footer, the answer's order, failures, the grid's
// layout and recycling, and the photo browser opened from it with its collect, save and share
// actions.
#include "PhotosFixture.h"

#include "app/chrome/ZYScreenOpeners.h"
#include "data/ZYSqlite.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/photos/PhotoView.h"
#include "kit/photos/ThumbView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/web/MailComposeViewController.h"
#include "schools/ZYSchoolThumbsBrowser.h"
#include "schools/ZYSchoolThumbsViewController.h"
#include "schools/ZYSchoolsInstall.h"
#include "schools/ZYThumbView.h"
#include "support/ShareEditorCatch.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

using namespace kit::ui;

// Follows school photos from the service's answer to the grid, and on to the browser with its
// saved files, mail and shared texts. A test first prepares the answer or the fault, because
// open() sends the request: it builds the tab for m_school, shows it and waits until loading has
// ended. openBrowser() continues from there by selecting a thumbnail. m_screen keeps the tab
// within reach for tests that work in the browser but also check the grid behind it.
class tst_SchoolThumbs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_service.start());
        const QList<ZYSchool> schools = ZYDataController::sharedDataController().getAllSchools();
        // first() must not be called on an empty list, so a catalogue without schools ends the
        // test here.
        QVERIFY(!schools.isEmpty());
        m_school = schools.first();
    }
    void cleanup()
    {
        // installedAsTheDetailsPhotosTab installs openers that apply to the whole process; without
        // this they would still be set in the next test.
        ZYScreenOpeners::reset();
        m_service.stop();
    }

    void showsTenMoreAtATime()
    {
        m_service.answerPhotos(photos_test::photos(25, m_school.IndexID));
        ZYSchoolThumbsViewController* screen = open();
        ZYThumbsView* grid = screen->thumbsView();
        // All 25 photos arrive in a single answer. The footer button only widens the part of them
        // that the grid shows.
        QCOMPARE(screen->tickets().size(), 25);
        QCOMPARE(grid->columns(), 2);
        QCOMPARE(grid->spacing(), 14.0);
        // One row is a thumbnail of 139 plus the gap of 14.
        QCOMPARE(grid->rowPitch(), 153.0);
        const QList<int> expected{10, 20, 25};
        for (int shown : expected) {
            QCOMPARE(screen->visibleTickets().size(), shown);
            // The footer is there only while photos remain; after the third pass there is nothing
            // left to press.
            const bool more = shown < 25;
            QCOMPARE(!grid->footerView()->isHidden(), more);
            // Integer division that rounds up for two columns: 10 photos need 5 rows, and 25 need
            // 13 with the last one half filled.
            const double rows = (shown + 1) / 2;
            // Top gap, rows and, while it shows, a footer of 38. For 10 photos that is 14 + 765 +
            // 38 = 817, for 20 it is 14 + 1530 + 38 = 1582, and for all 25 it is 14 + 1989 = 2003.
            QCOMPARE(grid->contentSize().height(), 14 + 153 * rows + (more ? 38 : 0));
            if (more) {
                // The title names the step, not the rest: it reads the same at 20 shown, when 5
                // are left.
                QCOMPARE(grid->loadButton()->currentTitle(), QStringLiteral("显示下10条"));
                QCOMPARE(grid->footerView()->frame().y(), grid->contentSize().height() - 38);
                // The press takes effect at once, as the next pass of the loop checks the larger
                // count without waiting.
                grid->loadButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
            }
        }
        // Only what meets the screen holds views, however far the grid is scrolled.
        grid->setContentOffset(QPointF(0, grid->maximumContentOffset().y()));
        // thumbAtIndex gives null for an index that has no view at the moment, so these two lines
        // show that the last photo has one and the first has given its up.
        QVERIFY(grid->thumbAtIndex(24));
        QVERIFY(!grid->thumbAtIndex(0));
        // The bound is the rows that fit the height, two more for rows cut at the edges, times two
        // columns, plus two spare views. At a height of 400 that is 2 × (2 + 2) + 2 = 10 views for
        // 25 photos.
        QVERIFY(grid->thumbViewCount() <= 2 * (int(grid->bounds().height() / 153) + 2) + 2);
        ZYThumbView* thumb = qobject_cast<ZYThumbView*>(grid->thumbAtIndex(24));
        QVERIFY(thumb);
        // Index 24 is the first column of row 12, so x is the left gap of 14 and y is 14 + 12 ×
        // 153 = 1850.
        QCOMPARE(thumb->frame(), QRectF(14, 14 + 12 * 153, 139, 139));
        // The photo is inset by 20 on each side of its frame: 139 - 2 × 20 = 99.
        QCOMPARE(thumb->photoView()->frame(), QRectF(20, 20, 99, 99));
        QCOMPARE(thumb->currentBackgroundImageName(), QStringLiteral("photo_thumb_frame.png"));
    }

    void answerOrder_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("saysEmpty"); // "该学校暂时没有照片" over the grid
        const QByteArray abc = QJsonDocument(QJsonArray{photos_test::photo("http://x/A.jpg", 7),
                                                        photos_test::photo("http://x/B.jpg", 7),
                                                        photos_test::photo("http://x/C.jpg", 7)})
                                   .toJson();
        // The answer lists A, B, C and the grid shows C, B, A. Other tests count on this reversal
        // when they name the photo at an index.
        QTest::newRow("reversed") << abc << QStringList{"http://x/C.jpg", "http://x/B.jpg", "http://x/A.jpg"} << false;
        // An entry without a school number is dropped on its own; the photo beside it still shows.
        QTest::newRow("no school number skipped")
            << QJsonDocument(QJsonArray{photos_test::photo("http://x/A.jpg", 7),
                                        QJsonObject{{"imageUrl", "http://x/B.jpg"}}})
                   .toJson()
            << QStringList{"http://x/A.jpg"} << false;
        QTest::newRow("no photos") << QByteArray("[]") << QStringList{} << true;
        QTest::newRow("none usable")
            << QJsonDocument(QJsonArray{QJsonObject{{"imageUrl", "http://x/B.jpg"}}}).toJson() << QStringList{} << true;
        // Valid JSON of the wrong shape and, in the next row, text that is no JSON both end as "no
        // photos". They do not count as a network failure, which has a notice of its own.
        QTest::newRow("not an array") << QByteArray("{\"imageUrl\":\"http://x/A.jpg\"}") << QStringList{} << true;
        QTest::newRow("an error page") << QByteArray("<html>502</html>") << QStringList{} << true;
    }
    void answerOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(bool, saysEmpty);
        plenx::service::Fault f;
        f.replaceBody = true;
        f.body = body;
        // Set before open(), since the request goes out while the screen is being shown.
        m_service.server->setFault(QStringLiteral("getPictureBySchool"), f);
        ZYSchoolThumbsViewController* screen = open();
        QStringList urls;
        for (const ZYImage& image : screen->visibleTickets())
            urls << image.imageURL;
        QCOMPARE(urls, shown);
        // No row gives more than three photos, well below the first ten, so there is nothing more
        // to offer.
        QCOMPARE(screen->thumbsView()->footerView()->isHidden(), true);
        QVERIFY(screen->emptyLabel());
        QCOMPARE(screen->emptyLabel()->isVisible(), saysEmpty);
        // The text is set even while the label is hidden, so it can be compared in every row.
        QCOMPARE(screen->emptyLabel()->text(), QStringLiteral("该学校暂时没有照片"));
    }

    void failureGivesItsNoticeAndAnEmptyGrid_data()
    {
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<QString>("notice");
        QTest::newRow("offline") << false << QStringLiteral("请检查您的网络是否正常");
        // Past the answer limit (8 MiB) the network is not to blame.
        QTest::newRow("over the answer limit") << true << QStringLiteral("内容过大，无法显示");
    }
    void failureGivesItsNoticeAndAnEmptyGrid()
    {
        QFETCH(bool, tooLarge);
        QFETCH(QString, notice);
        if (tooLarge) {
            plenx::service::Fault f;
            f.replaceBody = true;
            // 9 << 20 is 9437184 bytes, above the limit of 8388608. Leading spaces are allowed in
            // JSON, so without the limit this body would parse into three photos; the failure
            // comes from its size alone.
            f.body = QByteArray(9 << 20, ' ') + QJsonDocument(photos_test::photos(3, m_school.IndexID)).toJson();
            m_service.server->setFault(QStringLiteral("getPictureBySchool"), f);
        } else {
            m_service.failPhotos();
        }
        ZYSchoolThumbsViewController* screen = open();
        // The notice is waited for, as it need not be up at the moment loading ends.
        QTRY_COMPARE(photos_test::noticeText(m_service.window.get()), notice);
        QCOMPARE(screen->thumbsView()->visibleThumbs().size(), 0);
        QVERIFY(screen->thumbsView()->footerView()->isHidden());
        QVERIFY(screen->emptyLabel()->isHidden()); // the notice says why, not "no photos"
    }

    void reloadLeavesNoStaleThumbnail()
    {
        m_service.answerPhotos(photos_test::photos(4, m_school.IndexID));
        ZYSchoolThumbsViewController* screen = open();
        ZYThumbsView* grid = screen->thumbsView();
        QCOMPARE(grid->visibleThumbs().size(), 4);
        kit::ThumbView* before = grid->thumbAtIndex(0);
        // Four photos are numbered p0 to p3 and shown in reverse, so index 0 holds p3.
        QCOMPARE(before->imageURL(), QUrl("http://127.0.0.1:1/p3.jpg"));
        grid->reloadData();
        QCOMPARE(grid->visibleThumbs().size(), 4);
        // A recycled view may come back at another index. Each one is therefore checked against
        // the photo of the index it now reports, not against its place in the list.
        for (kit::ThumbView* t : grid->visibleThumbs())
            QCOMPARE(t->imageURL(), QUrl(screen->visibleTickets().at(t->index()).imageURL));
        QCOMPARE(grid->thumbViewCount(), 4); // the same views, recycled
    }

    void browserWidensTheGrid()
    {
        m_service.answerPhotos(photos_test::photos(25, m_school.IndexID));
        ZYSchoolThumbsViewController* screen = open();
        // Index 9 is the last photo of the first ten, so the browser's next neighbour already lies
        // outside what the grid shows.
        screen->didSelectThumbAtIndex(9);
        ZYSchoolThumbsBrowser* browser = screen->browser();
        QVERIFY(browser);
        QTRY_COMPARE(m_service.nav->topViewController(), browser);
        // The browser pages through all the photos of the answer, not just the ten in the grid.
        QCOMPARE(browser->numberOfPhotos(), 25);
        QCOMPARE(browser->currentIndex(), 9);
        // The title counts from 1 while indexes count from 0.
        QCOMPARE(browser->title(), QStringLiteral("10/25"));
        // Photo 10 lies in row 10 / 2 = 5, so the grid grows to six full rows, which is 12 photos.
        QCOMPARE(screen->visibleTickets().size(), 12); // its neighbour 10 is loaded too: rows up to it
        // Moves on one photo at a time, and each step loads the neighbour ahead of it.
        for (int i = 10; i <= 12; ++i)
            browser->setCurrentIndex(i);
        QCOMPARE(browser->currentIndex(), 12);
        // At photo 12 the neighbour is 13, in row 6: seven rows of two make 14.
        QCOMPARE(screen->visibleTickets().size(), 14);
        // The current photo and one on either side keep their views. At 12 those are 11, 12 and
        // 13, and photo 10 has been let go.
        QVERIFY(browser->livePhotoViewCount() <= 3);
        QVERIFY(browser->photoViewAtIndex(11) && browser->photoViewAtIndex(13));
        QVERIFY(!browser->photoViewAtIndex(10));
        QCOMPARE(browser->currentPhotoView()->imageURL(), QUrl(screen->tickets().at(12).imageURL));
    }

    void collectTogglesTheStore()
    {
        m_service.answerPhotos(photos_test::photos(3, m_school.IndexID));
        // The middle one of three photos, p1, which has index 1 whichever way the list runs.
        ZYSchoolThumbsBrowser* browser = openBrowser(1);
        ZYAppDataController& user = ZYAppDataController::dataController();
        QCOMPARE(user.allImagesMarked().size(), 0);
        // The same button collects and removes. The second press must find the entry made by the
        // first, or the store would end up with two.
        browser->collectButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(photos_test::noticeText(m_service.window.get()), QStringLiteral("收藏成功"));
        QCOMPARE(user.allImagesMarked().size(), 1);
        QCOMPARE(user.allImagesMarked().first().imageURL, QStringLiteral("http://127.0.0.1:1/p1.jpg"));
        QCOMPARE(browser->collectButton()->currentBackgroundImageName(), QStringLiteral("collection_yes_icon.png"));
        browser->collectButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(photos_test::noticeText(m_service.window.get()), QStringLiteral("取消收藏成功"));
        QCOMPARE(user.allImagesMarked().size(), 0);
        QCOMPARE(browser->collectButton()->currentBackgroundImageName(), QStringLiteral("collection_no_icon.png"));
    }

    void saveWritesOneAppNamedFile()
    {
        const QString picture = m_service.servePhoto(QStringLiteral("campus"));
        m_service.answerPhotos(QJsonArray{photos_test::photo(picture, m_school.IndexID)});
        QTemporaryDir album;
        // Saving goes into a temporary folder that is removed with the test, so the user's own
        // pictures are left alone.
        kit::PhotoAlbum::setAlbumDirectoryOverride(album.path() + QStringLiteral("/Plenx"));
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        // Saving needs the picture itself, so the test waits until it has replaced the
        // placeholder. saveWithoutThePictureDoesNothing covers a press before that.
        QTRY_VERIFY(!browser->currentPhotoView()->showsPlaceholder());
        browser->saveButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(photos_test::noticeText(m_service.window.get()), QStringLiteral("下载成功"));
        const QStringList files = QDir(album.path() + QStringLiteral("/Plenx")).entryList(QDir::Files);
        // Counts the folder's files, so that a second copy left beside the saved picture would
        // fail the test.
        QCOMPARE(files.size(), 1);
        // The name is made by the app: a fixed prefix, 8 digits, 6 digits, 8 hex digits and
        // ".jpg". Nothing of the served name "campus" may get into it, as the check below
        // confirms.
        QVERIFY2(QRegularExpression(QStringLiteral("^Plenx_\\d{8}_\\d{6}_[0-9a-f]{8}\\.jpg$")).match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        QVERIFY(!files.first().contains(QStringLiteral("campus")));
        QCOMPARE(browser->lastSavedPath(), album.path() + QStringLiteral("/Plenx/") + files.first());
        // Reads the file back, since a file with the right name could still hold no picture.
        QVERIFY(!QImage(browser->lastSavedPath()).isNull());
    }

    void saveIntoAReadOnlyFolderFails()
    {
        const QString picture = m_service.servePhoto(QStringLiteral("campus"));
        m_service.answerPhotos(QJsonArray{photos_test::photo(picture, m_school.IndexID)});
        QTemporaryDir album;
        // A file where the album folder should be: no folder can be made there, whoever runs.
        QFile blocker(album.path() + QStringLiteral("/Plenx"));
        // Opening for writing creates the file, and closing it empty is enough: the album path set
        // below would have to pass through it.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        kit::PhotoAlbum::setAlbumDirectoryOverride(album.path() + QStringLiteral("/Plenx/photos"));
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        QTRY_VERIFY(!browser->currentPhotoView()->showsPlaceholder());
        browser->saveButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        QCOMPARE(photos_test::noticeText(m_service.window.get()), QStringLiteral("下载失败"));
        // A failed save must leave no path behind, or callers would take it for a saved file.
        QVERIFY(browser->lastSavedPath().isEmpty());
    }

    void saveWithoutThePictureDoesNothing()
    {
        m_service.answerPhotos(photos_test::photos(1, m_school.IndexID)); // a picture that never comes
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        browser->saveButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
        // An empty text means that no notice is up at all: the press reports neither success nor
        // failure while the picture has not come.
        QCOMPARE(photos_test::noticeText(m_service.window.get()), QString());
    }

    void mailCarriesThePictureAsJpeg()
    {
        const QString picture = m_service.servePhoto(QStringLiteral("campus"));
        m_service.answerPhotos(QJsonArray{photos_test::photo(picture, m_school.IndexID, "http://school.plenx.example/a.html")});
        // The composer depends on this user setting, so it is switched on before the mail button
        // is chosen.
        m_service.home->writeUserSettings(QJsonObject{{"composers", QJsonObject{{"canSendMail", true}}}});
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        QTRY_VERIFY(!browser->currentPhotoView()->showsPlaceholder());
        browser->showShareSheet();
        QVERIFY(browser->visibleSheet());
        QCOMPARE(browser->visibleSheet()->numberOfButtons(), 4);
        browser->visibleSheet()->clickButtonAtIndex(1); // 通过电子邮件
        QTRY_VERIFY(browser->modalViewController());
        auto* mail = qobject_cast<kit::MailComposeViewController*>(browser->modalViewController());
        QVERIFY(mail);
        QCOMPARE(mail->attachments().size(), 1);
        const kit::MailAttachment a = mail->attachments().first();
        QCOMPARE(a.mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(a.fileName, QStringLiteral("image.jpg"));
        // JPEG data begins with the bytes FF D8. This checks the content itself, which the type
        // and the file name above only declare.
        QVERIFY(a.data.startsWith("\xFF\xD8"));
        // The subject takes the school's short English name, whereas the body uses the full one.
        // The body is HTML, so both names are escaped there.
        QCOMPARE(mail->subject(), QStringLiteral("推荐美图: 美国 %1(%2) 美图欣赏 - 来自Plenx plenx.example")
                                      .arg(m_school.S_Name, m_school.E_Name_s));
        QVERIFY(mail->messageBody().contains(QStringLiteral("<p>%1(%2) http://school.plenx.example/a.html (分享自PlenxiPhone客户端)</p>")
                                                 .arg(m_school.E_Name.toHtmlEscaped(), m_school.S_Name.toHtmlEscaped())));
        // Closes the composer that is still open over the browser before cleanup() stops the
        // service.
        mail->cancel();
    }

    // A photo's texts link to the page it comes from. Without a page the link falls back to the
    // address of the picture.
    void shareTexts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("link");
        QTest::newRow("page") << QStringLiteral("http://school.plenx.example/a.html") << QStringLiteral("http://school.plenx.example/a.html");
        QTest::newRow("no page") << QString() << QStringLiteral("http://127.0.0.1:1/p.jpg");
    }
    void shareTexts()
    {
        QFETCH(QString, page);
        QFETCH(QString, link);
        m_service.answerPhotos(QJsonArray{photos_test::photo("http://127.0.0.1:1/p.jpg", m_school.IndexID, page)});
        testing::ShareEditorCatch editor;
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        const QString school = QStringLiteral("%1(%2)").arg(m_school.E_Name, m_school.S_Name);
        browser->showShareSheet();
        browser->visibleSheet()->clickButtonAtIndex(0); // 通过社交网络
        QTRY_VERIFY(editor.request);
        const ZYShareEditorRequest& shared = *editor.request;
        const QString sns = QStringLiteral("【分享Plenx#美国留学#大学美图】%1 %2 (分享自PlenxiPhone客户端)").arg(school, link);
        QCOMPARE(shared.sharedText, sns);
        QCOMPARE(shared.sourceType, 4u);
        QCOMPARE(shared.sharedURL, QStringLiteral("http://127.0.0.1:1/p.jpg"));
        QCOMPARE(shared.sharedDictionary.value("title").toString(), QStringLiteral("【分享Plenx#美国留学#大学美图】"));
        QCOMPARE(shared.sharedDictionary.value("summary").toString(), sns + QStringLiteral(" http://app.plenx.example"));
        QCOMPARE(shared.sharedDictionary.value("images").toString(), QStringLiteral("http://127.0.0.1:1/p.jpg"));
        // "url" is given only for a real page. The fallback link is used in the texts but not
        // here, while "images" holds the picture's address in both rows.
        QCOMPARE(shared.sharedDictionary.contains("url"), !page.isEmpty());
        ZYSchoolThumbsViewController* screen = m_screen;
        QCOMPARE(screen->composeSMSTextContentAtIndex(0),
                 QStringLiteral("在Plenx学校中心发现了大量的美国大学美图，推荐给你！%1 %2").arg(school, link));
        // There is one photo, so index 1 is just past the end and must give an empty text.
        QCOMPARE(screen->composeSNSTextContentAtIndex(1), QString());
    }

    // A photo that is no picture of the expected formats (an SVG drawing a local file) keeps the
    // placeholder everywhere, and nothing of it is saved, mailed or shared.
    void svgPhotoKeepsThePlaceholder()
    {
        QTemporaryDir local;
        QImage secret(40, 40, QImage::Format_RGB32);
        secret.fill(Qt::magenta);
        const QString secretPath = local.filePath(QStringLiteral("local.png"));
        QVERIFY(secret.save(secretPath));
        // The drawing names the local file through both "href" and "xlink:href", so a renderer
        // that follows either of them would paint the magenta square.
        const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                           "width=\"40\" height=\"40\"><image width=\"40\" height=\"40\" href=\"%1\" "
                                           "xlink:href=\"%1\"/></svg>")
                                .arg(secretPath);
        const QString picture = m_service.servePhotoBytes(QStringLiteral("hostile"), svg.toUtf8());
        QVERIFY(!picture.isEmpty());
        m_service.answerPhotos(QJsonArray{photos_test::photo(picture, m_school.IndexID, "http://school.plenx.example/a.html")});
        testing::ShareEditorCatch editor;
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        QVERIFY(browser);
        // With no download pending the placeholder is the final state. Checked earlier, it could
        // simply mean that the picture was still on its way.
        QTRY_COMPARE_WITH_TIMEOUT(kit::ImageDownloader::shared()->pendingCount(), 0, 10000);
        auto* thumb = qobject_cast<ZYThumbView*>(m_screen->thumbsView()->thumbAtIndex(0));
        QVERIFY(thumb);
        QVERIFY(thumb->showsPlaceholder());
        QVERIFY(browser->currentPhotoView()->showsPlaceholder());
        // The tab has no decoded image for this photo, so there is none to hand on to the share
        // editor below.
        QVERIFY(m_screen->cachedImageAtIndex(0).isNull());
        browser->showShareSheet();
        QVERIFY(browser->visibleSheet());
        browser->visibleSheet()->clickButtonAtIndex(0); // 通过社交网络
        QTRY_VERIFY(editor.request);
        const ZYShareEditorRequest& shared = *editor.request;
        QVERIFY(shared.sharedImage.isNull());
        QCOMPARE(shared.sharedURL, picture); // the address alone
    }

    // A photo of 5000 × 5000 pixels (a small file) is held at the sizes it is shown at: the
    // thumbnail's and the viewer's at its deepest zoom, not its own.
    void largePhotoIsHeldAtTheSizeShown()
    {
        // A single shade of grey at quality 10 packs 25 million pixels into less than 1 MiB. The
        // size in bytes gives no hint of how much memory the decoded picture would take.
        QImage huge(5000, 5000, QImage::Format_Grayscale8);
        huge.fill(90);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(huge.save(&buffer, "JPEG", 10));
        QVERIFY(bytes.size() < 1024 * 1024);
        const QString picture = m_service.servePhotoBytes(QStringLiteral("large"), bytes);
        m_service.answerPhotos(QJsonArray{photos_test::photo(picture, m_school.IndexID)});
        ZYSchoolThumbsBrowser* browser = openBrowser(0);
        QVERIFY(browser);
        QTRY_VERIFY_WITH_TIMEOUT(!browser->currentPhotoView()->showsPlaceholder(), 10000);
        auto* thumb = qobject_cast<ZYThumbView*>(m_screen->thumbsView()->thumbAtIndex(0));
        QVERIFY(thumb);
        // Grid and browser each hold a copy at their own size, so the thumbnail is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(!thumb->showsPlaceholder(), 10000);

        const QSize source(5000, 5000);
        const QSize viewed = browser->currentPhotoView()->image().size();
        // The expected size comes from the viewer's own fit. The fixed limit is checked on top of
        // it, so a fit that allowed too much would not pass by agreeing with itself.
        QCOMPARE(viewed, kit::PhotoView::decodeFit().scaledSize(source));
        QVERIFY(viewed.width() <= kit::ImageFit::kDefaultSide && viewed.height() <= kit::ImageFit::kDefaultSide);
        const QSize thumbnail = thumb->photoView()->image().pixmap().size();
        QCOMPARE(thumbnail, kit::ThumbView::decodeFit().scaledSize(source));
        QVERIFY(thumbnail.width() <= 2 * kit::ThumbView::kDecodeSide * Image::screenScale());
        // What the downloader keeps is those two, not the photo's 25 million pixels.
        const qint64 held = 4LL * (viewed.width() * viewed.height() + thumbnail.width() * thumbnail.height());
        QVERIFY2(kit::ImageDownloader::shared()->memoryUsage() <= held,
                 qPrintable(QString::number(kit::ImageDownloader::shared()->memoryUsage())));
        // Saved and shared as the viewer holds it.
        QCOMPARE(m_screen->cachedImageAtIndex(0).size(), viewed);
    }

    void installedAsTheDetailsPhotosTab()
    {
        installSchoolPhotosOpeners();
        // This tab is not put on any screen, so the test owns it and the unique_ptr deletes it.
        std::unique_ptr<ViewController> tab(ZYScreenOpeners::makeSchoolPhotos(m_school.IndexID));
        QVERIFY(qobject_cast<ZYSchoolThumbsViewController*>(tab.get()));
        QCOMPARE(tab->title(), QStringLiteral("照片"));
        // An id that belongs to no school gives no tab, and the caller has to be ready for null.
        QVERIFY(!ZYScreenOpeners::makeSchoolPhotos(-5));
    }

private:
    // Builds the tab, shows it and returns it once loading is over. Reaching the time limit only
    // logs a warning: QVERIFY returns without a value and so cannot be used in a function that
    // returns one. The test's own checks then fail.
    ZYSchoolThumbsViewController* open()
    {
        m_screen = new ZYSchoolThumbsViewController(m_school);
        if (m_service.show(m_screen) && !QTest::qWaitFor([this] { return !m_screen->isLoading(); }, 15000))
            qWarning("the photos did not finish loading");
        return m_screen;
    }
    // Opens the tab, selects the photo and waits until the browser is the top screen, since it
    // does not arrive there at once. As in open(), a timeout only warns.
    ZYSchoolThumbsBrowser* openBrowser(int index)
    {
        ZYSchoolThumbsViewController* screen = open();
        screen->didSelectThumbAtIndex(index);
        if (!QTest::qWaitFor([this, screen] { return m_service.nav->topViewController() == screen->browser(); }, 5000))
            qWarning("the browser did not come on top");
        return screen->browser();
    }

    photos_test::Service m_service;
    ZYSchool m_school;
    // A QPointer turns null when the tab is deleted along with its window, so it cannot be left
    // pointing at a screen from an earlier test.
    QPointer<ZYSchoolThumbsViewController> m_screen;
};

QTEST_MAIN(tst_SchoolThumbs)
#include "tst_SchoolThumbs.moc"
