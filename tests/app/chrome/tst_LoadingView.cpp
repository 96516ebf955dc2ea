/*
 * Checks a panel that can show a spinner and a title, with its look chosen by an integer style: 0
 * to 4 have parts of their own, other values leave the dark panel alone. Table-driven tests build
 * one panel per row and compare first which parts exist and how they look, then where title and
 * spinner land once setTitle has run. The last test attaches one panel to two hosts in turn and
 * takes it off again.
 */
#include "app/chrome/LoadingView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "support/TestHome.h"

#include <QTest>

using namespace kit::ui;

class tst_LoadingView : public QObject {
    Q_OBJECT
private:
    testing::TestHome m_home;
    static constexpr QRectF kPanel{0, 0, 130, 100};

private slots:
    void initTestCase() { Animation::setAnimationsEnabled(false); }

    void stylesHaveTheirParts_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<bool>("largeSpinner");
        QTest::addColumn<bool>("title");
        QTest::addColumn<bool>("dark");
        QTest::newRow("0 spinner and title") << 0 << true << true << true << true;
        QTest::newRow("1 title") << 1 << false << false << true << true;
        // Style 2 is the one clear style with the large spinner. The largeSpinner value counts
        // only in rows whose spinner column is true.
        QTest::newRow("2 clear spinner") << 2 << true << true << false << false;
        QTest::newRow("3 clear title, small spinner") << 3 << true << false << true << false;
        QTest::newRow("4 clear title") << 4 << false << false << true << false;
        QTest::newRow("other: dark panel alone") << 9 << false << false << false << true;
        QTest::newRow("negative: dark panel alone") << -1 << false << false << false << true;
    }
    void stylesHaveTheirParts()
    {
        QFETCH(int, style);
        QFETCH(bool, spinner);
        QFETCH(bool, largeSpinner);
        QFETCH(bool, title);
        QFETCH(bool, dark);
        LoadingView v(kPanel, style);
        QCOMPARE(v.style(), style);
        QCOMPARE(v.activityIndicator() != nullptr, spinner);
        QCOMPARE(v.titleLabel() != nullptr, title);
        QCOMPARE(v.backgroundView()->frame(), kPanel);
        QVERIFY(v.backgroundColor().alpha() == 0);
        const QColor bg = v.backgroundView()->backgroundColor();
        if (dark) {
            // The mask drops the alpha byte of rgb(), leaving the three colour channels to be
            // compared with black. Opacity is checked apart, with a small margin for rounding.
            QCOMPARE(bg.rgb() & 0xFFFFFF, 0u);
            QVERIFY(qAbs(bg.alphaF() - 0.8) < 0.01);
            QCOMPARE(v.backgroundView()->cornerRadius(), 8.0);
            QVERIFY(v.backgroundView()->clipsToBounds());
        } else {
            QCOMPARE(bg.alpha(), 0);
        }
        if (spinner) {
            QVERIFY(v.activityIndicator()->isAnimating());
            QCOMPARE(v.activityIndicator()->style(), largeSpinner ? ActivityIndicatorView::Style::WhiteLarge
                                                                  : ActivityIndicatorView::Style::White);
        }
        if (title) {
            Label* l = v.titleLabel();
            QCOMPARE(l->text(), QString());
            QCOMPARE(l->textColor(), QColor(Qt::white));
            QCOMPARE(l->font().pixelSize(), 14);
            QCOMPARE(l->textAlignment(), TextAlignment::Center);
            QCOMPARE(l->backgroundColor().alpha(), 0);
        }
        if (style == 2)
            QCOMPARE(v.activityIndicator()->center(), kPanel.center());
        // The panel hands out no title when it has no label.
        v.setTitle(QStringLiteral("加载中"));
        QCOMPARE(v.title(), title ? QStringLiteral("加载中") : QString());
    }

    void titleLayout_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::newRow("0 short") << 0 << QStringLiteral("加载中");
        QTest::newRow("0 longer") << 0 << QStringLiteral("绑定成功，正在返回");
        QTest::newRow("1") << 1 << QStringLiteral("绑定失败");
        QTest::newRow("3") << 3 << QStringLiteral("加载中");
        QTest::newRow("4") << 4 << QStringLiteral("加载中");
    }
    void titleLayout()
    {
        QFETCH(int, style);
        QFETCH(QString, title);
        LoadingView v(kPanel, style);
        v.setTitle(title);
        Label* l = v.titleLabel();
        const QRectF f = l->frame();
        // Sized to its text.
        QCOMPARE(f.size(), l->sizeThatFits(QSizeF(0, 0)));
        // A 0 x 0 argument to sizeThatFits must not act as a limit, so the fitted size is also
        // required to be positive.
        QVERIFY(f.width() > 0 && f.height() > 0);
        QVERIFY(!l->isTruncated());
        switch (style) {
        case 0: {
            ActivityIndicatorView* s = v.activityIndicator();
            QCOMPARE(s->center(), kPanel.center());
            QCOMPARE(s->frame().size(), QSizeF(37, 37));
            QCOMPARE(f.center().x(), s->center().x());
            // The title ends 7 above the panel's lower edge, at y 93. The spinner, centred at y 50
            // and 37 high, ends at 68.5, so the title's top may be no higher than 67.5.
            QCOMPARE(f.bottom(), 100.0 - 7);
            QVERIFY(f.top() >= s->frame().bottom() - 1); // under the spinner
            break;
        }
        case 3: {
            QCOMPARE(f.center(), kPanel.center());
            ActivityIndicatorView* s = v.activityIndicator();
            QCOMPARE(s->frame().size(), QSizeF(20, 20));
            // The title alone is centred and the spinner hangs to its left. Its centre lies 20
            // from the text and half its width is 10, which leaves a gap of 10.
            QCOMPARE(s->center(), QPointF(f.left() - 20, f.center().y()));
            break;
        }
        default:
            QCOMPARE(f.center(), kPanel.center());
        }
        // A new title is placed anew.
        v.setTitle(title + title);
        // l was fetched before the second setTitle, so this check needs the label to be reused,
        // not replaced.
        QCOMPARE(v.titleLabel()->frame().size(), l->sizeThatFits(QSizeF(0, 0)));
        if (style == 3)
            QCOMPARE(v.activityIndicator()->center(),
                     QPointF(v.titleLabel()->frame().left() - 20, v.titleLabel()->frame().center().y()));
    }

    void showAndDismiss()
    {
        View host(QRectF(0, 0, 320, 460));
        LoadingView v(kPanel, 0);
        v.setTitle(QStringLiteral("加载中"));
        v.showInView(&host);
        QCOMPARE(v.superview(), &host);
        // Centred in the host: (320 - 130) / 2 = 95 and (460 - 100) / 2 = 180.
        QCOMPARE(v.frame(), QRectF(95, 180, 130, 100));
        QCOMPARE(host.subviews().last(), &v);
        v.dismiss();
        QVERIFY(!v.parentWidget());
        // Shown again in another place.
        QWidget plain;
        plain.resize(200, 200);
        v.showInView(&plain);
        QCOMPARE(v.parentWidget(), &plain);
        QCOMPARE(v.frame(), QRectF(35, 50, 130, 100));
        // plain is declared after v and so is destroyed first. Still parented, v would be deleted
        // by it although it lives on the stack, so it has to be detached before the test ends.
        v.dismiss();
        v.showInView(nullptr);
        QVERIFY(!v.parentWidget());
    }
};

QTEST_MAIN(tst_LoadingView)
#include "tst_LoadingView.moc"
