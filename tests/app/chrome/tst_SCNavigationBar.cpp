/*
 * Checks a navigation bar that draws a background picture chosen by its own height. Pictures are
 * registered per bar metrics, and the choice is made anew when a picture is set and when the frame
 * changes. The tests follow it through the image view, the bar's shown picture and the kit's
 * record, all compared by picture name. The last test puts the ready-made bar into a navigation
 * controller and compares grabbed pixels with the source picture.
 */
#include "app/chrome/SCNavigationBar.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "support/TestHome.h"

#include <QPainter>
#include <QTest>

using namespace kit::ui;

namespace {

// The tests compare names; the colours only fill the pixmap. At 4 x 4 it is far smaller than the
// bar, so an image view as large as the bar's bounds cannot owe its frame to the picture's size.
Image picture(const QString& name, const QColor& color)
{
    QPixmap pm(4, 4);
    pm.fill(color);
    return Image::fromPixmap(pm, name);
}

} // namespace

class tst_SCNavigationBar : public QObject {
    Q_OBJECT
private:
    testing::TestHome m_home;

private slots:
    void initTestCase() { Animation::setAnimationsEnabled(false); }

    void pictureByBarHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<bool>("withLandscape");
        QTest::addColumn<QString>("shown");
        QTest::newRow("44, default only") << 44.0 << true << false << "default";
        QTest::newRow("44, both") << 44.0 << true << true << "default";
        // With both pictures set, 41 still gives the default and 40 the landscape one, so the
        // limit lies between them.
        QTest::newRow("41, both") << 41.0 << true << true << "default";
        QTest::newRow("32, default only") << 32.0 << true << false << "default";
        QTest::newRow("32, both") << 32.0 << true << true << "landscape";
        QTest::newRow("40, both") << 40.0 << true << true << "landscape";
        QTest::newRow("32, landscape only") << 32.0 << false << true << "landscape";
        // The fallback goes one way: a low bar without a landscape picture takes the default, but
        // a high bar without a default shows nothing and the name is empty.
        QTest::newRow("44, landscape only") << 44.0 << false << true << "";
    }
    void pictureByBarHeight()
    {
        QFETCH(double, height);
        QFETCH(bool, withDefault);
        QFETCH(bool, withLandscape);
        QFETCH(QString, shown);
        SCNavigationBar bar;
        bar.setFrame(QRectF(0, 0, 320, height));
        if (withDefault)
            bar.setBackgroundImageForBarMetrics(picture(QStringLiteral("default"), Qt::red), BarMetrics::Default);
        if (withLandscape)
            bar.setBackgroundImageForBarMetrics(picture(QStringLiteral("landscape"), Qt::blue), BarMetrics::LandscapePhone);
        ImageView* iv = bar.backgroundImageView();
        QCOMPARE(iv->imageName(), shown);
        QCOMPARE(bar.shownBackgroundImage().name(), shown);
        QCOMPARE(iv->frame(), bar.bounds());
        QCOMPARE(bar.subviews().first(), iv);
        // The kit's own record agrees with what is shown.
        QCOMPARE(bar.currentBackgroundImage().name(), shown);
    }

    void heightChangesRecomputeThePicture()
    {
        SCNavigationBar bar;
        bar.setFrame(QRectF(0, 0, 320, 44));
        bar.setBackgroundImageForBarMetrics(picture(QStringLiteral("default"), Qt::red), BarMetrics::Default);
        bar.setBackgroundImageForBarMetrics(picture(QStringLiteral("landscape"), Qt::blue), BarMetrics::LandscapePhone);
        QCOMPARE(bar.backgroundImageView()->imageName(), QStringLiteral("default"));
        // Only the frame changes here, so the new picture must come from the height change itself
        // and not from a setter call.
        bar.setFrame(QRectF(0, 0, 480, 32));
        QCOMPARE(bar.backgroundImageView()->imageName(), QStringLiteral("landscape"));
        QCOMPARE(bar.backgroundImageView()->frame(), QRectF(0, 0, 480, 32));
        // Removing a picture falls back to the default one.
        bar.setBackgroundImageForBarMetrics(Image(), BarMetrics::LandscapePhone);
        QCOMPARE(bar.backgroundImageView()->imageName(), QStringLiteral("default"));
        // A null image must take the entry out of the map, not be stored under its key.
        QVERIFY(!bar.backgroundImages().contains(int(BarMetrics::LandscapePhone)));
    }

    void pictureStaysBehindTheBarsItems()
    {
        auto* bar = SCNavigationBar::customizedBar();
        QCOMPARE(bar->tintColor(), colorWithRGB(0.39, 0.72, 0.62));
        QCOMPARE(bar->backgroundImageForBarMetrics(BarMetrics::Default).name(), QStringLiteral("navigation-bar-bg.png"));
        QVERIFY(!bar->backgroundImageForBarMetrics(BarMetrics::Default).isNull());

        auto* root = new ViewController;
        root->setTitle(QStringLiteral("学校中心"));
        NavigationController nav(root, bar);
        nav.view()->setFrame(QRectF(0, 0, 320, 460));
        auto* next = new ViewController;
        next->setTitle(QStringLiteral("学校详情"));
        nav.pushViewController(next, false);
        next->navigationItem()->setTitle(QStringLiteral("学校详情"));
        bar->layoutIfNeeded();
        QCOMPARE(nav.navigationBar(), bar);
        QCOMPARE(bar->subviews().first(), bar->backgroundImageView());
        QCOMPARE(bar->backgroundImageView()->imageName(), QStringLiteral("navigation-bar-bg.png"));
        QCOMPARE(bar->backgroundImageView()->frame(), bar->bounds());
        QVERIFY(!bar->backgroundImageView()->isUserInteractionEnabled());

        // What is drawn is the picture, not the tint gradient.
        const QImage shot = bar->grab().toImage();
        const QImage expected = Image::named(QStringLiteral("navigation-bar-bg.png")).pixmap().toImage();
        QVERIFY(!shot.isNull() && !expected.isNull());
        // The sample is taken 3 pixels from the right edge at half height, away from the title in
        // the middle. Each image is measured by its own size, so the two need not match; a grab
        // 320 wide is read at x 317.
        const QColor drawn = shot.pixelColor(shot.width() - 3, shot.height() / 2);
        const QColor source = expected.pixelColor(expected.width() - 3, expected.height() / 2);
        // Scaling may shift the colour a little, so red and green may each differ by up to 11 of
        // 255. Blue is not compared.
        QVERIFY2(qAbs(drawn.green() - source.green()) < 12 && qAbs(drawn.red() - source.red()) < 12,
                 qPrintable(drawn.name() + " vs " + source.name()));
    }
};

QTEST_MAIN(tst_SCNavigationBar)
#include "tst_SCNavigationBar.moc"
