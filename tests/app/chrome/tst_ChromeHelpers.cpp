/*
 * Tests three helpers around the screens: the search for a fitting font size, the picture behind a
 * toolbar and the registry of screen openers. The data-driven tests come in pairs, where the _data
 * slot fills a table and its partner runs once for each row, fetching columns by name. The system
 * version and the openers are process-wide, so the tests that depend on them set them up first
 * instead of trusting what an earlier test left.
 */
#include "app/chrome/AdjustFontSize.h"
#include "app/chrome/ZYScreenOpeners.h"
#include "app/chrome/ZYToolbarSupport.h"
#include "kit/core/AppInfo.h"
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Text.h"
#include "kit/ui/Toolbar.h"
#include "support/TestHome.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace kit::ui;

class tst_ChromeHelpers : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so settings stay in place until the next write replaces
    // them.
    testing::TestHome m_home;

    // True when the text fits (W, H) at `size` by the fitting rule.
    static bool fits(const QString& text, QFont font, const QSizeF& box, double size)
    {
        // The size is cut to whole pixels: 15.9 is measured as 15. The font is a copy, so the
        // caller's stays as it was.
        font.setPixelSize(int(size));
        // The box height is left out of the constraint, so the wrapped text comes back at its full
        // height and can be compared with the box.
        if (sizeWithFontConstrainedToSize(text, font, QSizeF(box.width(), 0)).height() > box.height())
            return false;
        // Height alone misses a word wider than the box: "Pennsylvania" has 200 of height to spare
        // but only 60 of width. Text without blanks counts as one word, so the 21 characters of
        // the Chinese row must fit 160 side by side, about 7.6 each.
        for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (sizeWithFont(w, font).width() > box.width())
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { Animation::setAnimationsEnabled(false); }

    void fontFittingPicksTheLargestSizeThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("fits already") << "Yale University" << QSizeF(280, 40) << 16.0 << false;
        QTest::newRow("two lines fit") << "Massachusetts Institute of Technology" << QSizeF(200, 60) << 16.0 << false;
        QTest::newRow("too tall") << "The University of North Carolina at Chapel Hill and Its Medical School"
                                  << QSizeF(200, 36) << 16.0 << true;
        QTest::newRow("one word too wide") << "Pennsylvania" << QSizeF(60, 200) << 16.0 << true;
        QTest::newRow("Chinese") << QStringLiteral("北卡罗来纳大学教堂山分校医学院附属研究中心") << QSizeF(160, 30) << 16.0 << true;
        // Nothing to measure, so even a box of 10 by 10 leaves the start size alone.
        QTest::newRow("empty") << "" << QSizeF(10, 10) << 16.0 << false;
    }
    void fontFittingPicksTheLargestSizeThatFits()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(double, start);
        QFETCH(bool, shrinks);
        const QFont font = Font::systemFontOfSize(start);
        const double s = fontSizeWithFontConstrainedToSize(text, font, box);
        if (!shrinks) {
            // Exact equality: text that fits must get its starting size back, not one close to it.
            QCOMPARE(s, start);
            return;
        }
        QVERIFY2(s < start, qPrintable(QString::number(s)));
        QVERIFY(s >= kMinimumFontSize);
        // Together with the next check this pins the largest size: s fits and one pixel more does
        // not. If the result is 11, the text fits at 11 and overflows at 12.
        QVERIFY2(fits(text, font, box, s), qPrintable(QString::number(s)));
        QVERIFY(!fits(text, font, box, s + 1));
    }

    void fontFittingStopsAtTheFloor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        // No size can satisfy these boxes, so the search has to end at the floor. In the last row
        // 200 letters share a width of 50, a quarter of a pixel each, and the height of 500 does
        // not help.
        QTest::newRow("no room at all") << "Stanford University" << QSizeF(1, 1);
        QTest::newRow("zero size") << "Stanford" << QSizeF(0, 0);
        QTest::newRow("long word") << QString(200, QLatin1Char('W')) << QSizeF(50, 500);
    }
    void fontFittingStopsAtTheFloor()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QCOMPARE(fontSizeWithFontConstrainedToSize(text, Font::systemFontOfSize(16), box), kMinimumFontSize);
        // A font already below the floor is left alone.
        QCOMPARE(fontSizeWithFontConstrainedToSize(text, Font::systemFontOfSize(4), box), 4.0);
    }

    void fontFittingKeepsTheFontsFace()
    {
        // A font sized in points reports a pixelSize() of -1, so a helper that reads only pixels
        // would start from a wrong number. The 16 points must come back as 16.
        QFont pointFont(Font::familyName());
        pointFont.setPointSizeF(16);
        QCOMPARE(fontSizeWithFontConstrainedToSize(QStringLiteral("Yale"), pointFont, QSizeF(280, 40)), 16.0);
        QVERIFY(fontSizeWithFontConstrainedToSize(QStringLiteral("Pennsylvania"), pointFont, QSizeF(50, 200)) < 16.0);
    }

    void toolbarPictureLiesAboveTheBarsOwnBackground_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("index");
        // The index is the picture's place among the bar's subviews: 1 is just above the bar's own
        // background view, 0 is the very bottom.
        QTest::newRow("default (modern)") << QString() << 1;
        QTest::newRow("5.0") << "5.0" << 1;
        QTest::newRow("4.3") << "4.3" << 0;
    }
    void toolbarPictureLiesAboveTheBarsOwnBackground()
    {
        QFETCH(QString, system);
        QFETCH(int, index);
        // An empty string writes no systemVersion at all, which tests the default. The reload has
        // to come before the bar is built, so that the bar and the helper see this row's version.
        m_home.writeUserSettings(system.isEmpty() ? QJsonObject{} : QJsonObject{{QStringLiteral("systemVersion"), system}});
        kit::AppInfo::reload();
        QObject itemOwner; // outlives the bar
        Toolbar bar;
        bar.setFrame(QRectF(0, 0, 320, 44));
        auto* item = new BarButtonItem(QStringLiteral("分享"), BarButtonItem::Style::Plain, &itemOwner);
        bar.setItems({item});
        ImageView* iv = setToolbarBackgroundImageToolbar(QStringLiteral("navigation-bar-bg.png"), &bar);
        QVERIFY(iv);
        QCOMPARE(bar.subviews().indexOf(iv), index);
        QCOMPARE(iv->imageName(), QStringLiteral("navigation-bar-bg.png"));
        QCOMPARE(iv->frame(), QRectF(0, 0, 320, 44));
        // The bar's own colour must be fully transparent, and the picture must not take touches
        // meant for the bar.
        QCOMPARE(bar.backgroundColor().alpha(), 0);
        QVERIFY(!iv->isUserInteractionEnabled());
        // Only these rows expect a background view at the bottom; for 4.3 the picture itself is
        // first.
        if (index == 1) {
            QCOMPARE(bar.subviews().first(), bar.backgroundView());
            // The items stay in front.
            QVERIFY(bar.subviews().indexOf(item->itemView()) > index);
        }
        // It stretches in width only.
        bar.setFrame(QRectF(0, 0, 480, 32));
        // The width follows the bar from 320 to 480, while the height stays 44 although the bar is
        // now 32 high.
        QCOMPARE(iv->frame(), QRectF(0, 0, 480, 44));
        // Without a toolbar there is nothing to add to, and the helper answers null.
        QCOMPARE(setToolbarBackgroundImageToolbar(QStringLiteral("navigation-bar-bg.png"), nullptr), nullptr);
    }

    void openersDoNothingUntilInstalled()
    {
        // Starts from an empty registry; with no opener installed, the open calls below answer
        // false.
        ZYScreenOpeners::reset();
        NavigationController nav;
        QVERIFY(!ZYScreenOpeners::openSchoolDetail(42, &nav));
        QVERIFY(!ZYScreenOpeners::openShareEditor(QString(), 5, QString(), QStringLiteral("t"), {}, &nav));
        QVERIFY(!ZYScreenOpeners::shareEditorOpener());

        qint32 gotID = 0;
        kit::ui::NavigationController* gotNav = nullptr;
        // Captures locals by reference, so neither this opener nor the share opener below may stay
        // installed after the slot returns.
        ZYScreenOpeners::setSchoolDetailOpener([&](qint32 id, kit::ui::NavigationController* n) {
            gotID = id;
            gotNav = n;
            return true;
        });
        QVERIFY(ZYScreenOpeners::openSchoolDetail(166027, &nav));
        QCOMPARE(gotID, 166027);
        QCOMPARE(gotNav, &nav);

        ZYShareEditorRequest got;
        ZYScreenOpeners::setShareEditorOpener([&](const ZYShareEditorRequest& r, kit::ui::NavigationController* n) {
            got = r;
            gotNav = n;
            return false; // an opener may refuse
        });
        const QVariantMap dict{{QStringLiteral("title"), QStringLiteral("哈佛大学")},
                               {QStringLiteral("url"), QStringLiteral("http://127.0.0.1/school")}};
        // The opener's refusal comes back as the result, yet the request reached it in full. The
        // values all differ, so two swapped string arguments would fail a comparison below.
        QVERIFY(!ZYScreenOpeners::openShareEditor(QStringLiteral("sns_plenx.gif"), 4, QStringLiteral("http://127.0.0.1/p.gif"),
                                                  QStringLiteral("分享"), dict, &nav));
        QCOMPARE(got.sharedImageName, QStringLiteral("sns_plenx.gif"));
        QCOMPARE(got.sourceType, 4u);
        QCOMPARE(got.sharedURL, QStringLiteral("http://127.0.0.1/p.gif"));
        QCOMPARE(got.sharedText, QStringLiteral("分享"));
        QCOMPARE(got.sharedDictionary, dict);

        // An opener that replaces itself while it runs is safe.
        ZYScreenOpeners::setSchoolDetailOpener([](qint32, kit::ui::NavigationController*) {
            // Destroys the registered opener during its own call; the call must still return true,
            // and the next one finds nothing. It also drops the share opener, which refers to got
            // and gotNav.
            ZYScreenOpeners::reset();
            return true;
        });
        // The null navigation controller is passed on and does not stop the call, so checking it
        // is up to each opener.
        QVERIFY(ZYScreenOpeners::openSchoolDetail(1, nullptr));
        QVERIFY(!ZYScreenOpeners::openSchoolDetail(1, nullptr));
    }
};

// Supplies the application object that the font measuring and the toolbar views need.
QTEST_MAIN(tst_ChromeHelpers)
#include "tst_ChromeHelpers.moc"
