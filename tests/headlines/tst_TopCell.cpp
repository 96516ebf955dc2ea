// The headline row: title cut, introduction reduced to 480 points, local publish date, read colour.
#include "HeadlinesFixture.h"
#include "headlines/ZYTopCell.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Text.h"

#include <QApplication>
#include <QtTest>

// Checks the headline row in two ways: through the cell's static text helpers, and through a live
// cell whose labels, frames and drawn pixels are read back after setTop. Functions ending in _data
// supply the rows that their namesakes fetch, so column names must match in both. The date rows
// only hold in a zone eight hours ahead of UTC, which main sets before the tests run.
class tst_TopCell : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every data row too, so no row works with the TestHome
    // of the one before.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup() { m_home.reset(); }

    void titleIsCutAt18_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString t18 = QStringLiteral("哈佛大学公布二零一四年秋季录取结果通知");
        // The literal is 19 characters long, so the rows take left(17) and left(18) of it. This
        // check fails if an edit leaves fewer than 18, which would turn the boundary rows into
        // duplicates.
        QCOMPARE(t18.left(18).size(), 18);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("17") << t18.left(17) << t18.left(17);
        QTest::newRow("18 whole") << t18.left(18) << t18.left(18);
        // 18 + 1 = 19 characters, the shortest title that loses something.
        QTest::newRow("19 cut") << t18.left(18) + QStringLiteral("知") << t18.left(18);
        // Full-width marks count as one character each: the 22 are cut after 结, the 18th.
        QTest::newRow("22 with full-width punctuation") << QStringLiteral("哈佛：耶鲁、普林斯顿（常春藤）录取结果公布了") << QStringLiteral("哈佛：耶鲁、普林斯顿（常春藤）录取结");
        // The limit counts characters, not words: "Stanford " is 9 and "Universit" another 9, so
        // the cut falls inside a word.
        QTest::newRow("long latin") << QStringLiteral("Stanford University announces") << QStringLiteral("Stanford Universit");
    }
    void titleIsCutAt18()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // The helper is checked first, then the label, so a failure tells whether the cut or the
        // cell's use of it is wrong.
        QCOMPARE(ZYTopCell::titleText(title), shown);
        ZYTop top = headlines_test::top(1, 100);
        top.title = title;
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        cell.setTop(top);
        QCOMPARE(cell.titleLabel()->text(), shown);
        QVERIFY(!cell.titleLabel()->text().endsWith(QStringLiteral("...")));
        // What is left after the cut shows whole, with no ellipsis of the label's own.
        cell.layoutIfNeeded();
        QVERIFY(!cell.titleLabel()->isTruncated());
    }

    void introductionIsReducedTo480Points_data()
    {
        QTest::addColumn<QString>("intro");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("short") << QStringLiteral("斯坦福大学发布新的奖学金计划。") << false;
        // 6 characters x 20 = 120; at roughly 12 points each that is about 1440 points, well past
        // 480.
        QTest::newRow("long") << QStringLiteral("麻省理工学院").repeated(20) << true;
        // Letters of differing widths, so a cut based on a fixed number of characters would miss
        // the longest fit.
        QTest::newRow("long latin") << QStringLiteral("The admissions office said ").repeated(10) << true;
    }
    void introductionIsReducedTo480Points()
    {
        QFETCH(QString, intro);
        QFETCH(bool, reduced);
        const QFont font = kit::ui::Font::systemFontOfSize(12);
        const QString shown = ZYTopCell::introText(intro, font);
        // A text that fits must come back unchanged, without dots, so the prefix checks below
        // don't apply to it.
        if (!reduced) {
            QCOMPARE(shown, intro);
            return;
        }
        QVERIFY(shown.endsWith(QStringLiteral("...")));
        // The dots are taken off before measuring: the width limit applies to the kept text alone.
        const QString kept = shown.chopped(3);
        QVERIFY(intro.startsWith(kept));
        // The longest prefix that fits: one more character would not.
        QVERIFY(kit::ui::sizeWithFont(kept, font).width() <= ZYTopCell::kIntroWidth);
        QVERIFY(kit::ui::sizeWithFont(intro.left(kept.size() + 1), font).width() > ZYTopCell::kIntroWidth);
    }

    void missingIntroductionSaysSo()
    {
        ZYTop top = headlines_test::top(1, 100);
        // A null introduction must give the fixed placeholder, not an empty label.
        top.intro = QString();
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        cell.setTop(top);
        QCOMPARE(cell.introLabel()->text(), QStringLiteral("该头条没有简介"));
    }

    void reducingKeepsSurrogatePairsWhole()
    {
        const QFont font = kit::ui::Font::systemFontOfSize(12);
        // Each emoji takes two QChars, so 200 of them make 400, and a cut at an odd position would
        // split a pair.
        const QString text = QStringLiteral("😀").repeated(200);
        const QString shown = ZYTopCell::stringReducedToWidthWithFont(text, 100, font);
        QVERIFY(shown.endsWith(QStringLiteral("...")));
        const QString kept = shown.chopped(3);
        // With nothing but two-unit characters in the text, an even length means that whole pairs
        // were kept.
        QVERIFY(kept.size() % 2 == 0);
        // The empty check comes first because back() must not be called on an empty string.
        QVERIFY(kept.isEmpty() || !kept.back().isHighSurrogate());
    }

    void publishDateInLocalTime_data()
    {
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12:00 UTC") << QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC) << "2013-12-30";
        // 20:00 UTC is 04:00 the next morning at UTC+8, so the day moves on.
        QTest::newRow("20:00 UTC") << QDateTime(QDate(2013, 12, 30), QTime(20, 0), Qt::UTC) << "2013-12-31";
        // These two rows sit on either side of local midnight: 15:59:59 UTC is 23:59:59 on the
        // 31st, and one second later it is 2014.
        QTest::newRow("15:59:59 UTC") << QDateTime(QDate(2013, 12, 31), QTime(15, 59, 59), Qt::UTC) << "2013-12-31";
        QTest::newRow("16:00 UTC, new year") << QDateTime(QDate(2013, 12, 31), QTime(16, 0), Qt::UTC) << "2014-01-01";
        QTest::newRow("single digits") << QDateTime(QDate(2013, 5, 7), QTime(1, 0), Qt::UTC) << "2013-05-07";
    }
    void publishDateInLocalTime()
    {
        QFETCH(QDateTime, utc);
        QFETCH(QString, shown);
        const qint32 secs = qint32(utc.toSecsSinceEpoch());
        QCOMPARE(ZYTopCell::publishDateText(secs), shown);
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        cell.setTop(headlines_test::top(1, secs));
        QCOMPARE(cell.publishDateLabel()->text(), shown);
    }

    void layoutAndReadColour()
    {
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        cell.setTop(headlines_test::top(1, 100));
        cell.layoutIfNeeded();
        QCOMPARE(cell.titleLabel()->frame(), QRectF(10, 5, 288, 20)); // two points wider: 18 CJK characters fit
        QCOMPARE(cell.introLabel()->frame(), QRectF(10, 28, 286, 30));
        // The right edge is 226 + 70 = 296, the same as the introduction's 10 + 286; vertically,
        // 45 to 59 overlaps the introduction's 28 to 58.
        QCOMPARE(cell.publishDateLabel()->frame(), QRectF(226, 45, 70, 14));
        QCOMPARE(cell.introLabel()->numberOfLines(), 0);
        QCOMPARE(cell.publishDateLabel()->textAlignment(), kit::ui::TextAlignment::Right);
        QCOMPARE(cell.publishDateLabel()->textColor(), QColor(0, 0, 255));
        QCOMPARE(cell.introLabel()->textColor(), QColor(170, 170, 170));
        QCOMPARE(cell.titleLabel()->textColor(), QColor(0, 0, 0));
        cell.setRead(true);
        QCOMPARE(cell.titleLabel()->textColor(), QColor(170, 170, 170));
        // Going back to unread must restore black, or a cell used again for another headline would
        // stay grey.
        cell.setRead(false);
        QCOMPARE(cell.titleLabel()->textColor(), QColor(0, 0, 0));
    }

    // The date shares the introduction's second line: whatever the introduction's length, none of
    // its grey reaches into the date's frame.
    void introductionStaysClearOfTheDate_data()
    {
        QTest::addColumn<QString>("intro");
        QTest::newRow("one full line") << QStringLiteral("托福成绩是大多数美国大学对国际学生的基本要求。");
        // 23 characters x 4 = 92, about 1104 points at 12 each, so this one goes through the
        // reduction.
        QTest::newRow("reduced to two lines") << QStringLiteral("俄亥俄州立大学录取新生的成绩分布为阅读数学写作").repeated(4);
        QTest::newRow("latin and digits") << QStringLiteral("SAT 540-660, 610-720, 550-660 ").repeated(5);
        // The placeholder is what gets drawn here, and it must stay clear of the date as well.
        QTest::newRow("none") << QString();
    }
    void introductionStaysClearOfTheDate()
    {
        QFETCH(QString, intro);
        // 12:00 UTC on 30 December 2013, so the date label has a full ten-character date to draw.
        ZYTop top = headlines_test::top(1, 1388404800);
        top.intro = intro;
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        cell.resize(320, 64);
        cell.setTop(top);
        cell.setRead(false);
        const QImage shot = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // QRect's bottom() and right() are the last pixels inside, hence <= in the loops: 70 x 14
        // = 980 pixels are looked at.
        const QRect date = cell.publishDateLabel()->frame().toAlignedRect();
        int grey = 0;
        int blue = 0;
        for (int y = date.top(); y <= date.bottom(); ++y) {
            for (int x = date.left(); x <= date.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Blue text smoothed onto white keeps blue at 255 while red rises, so the
                // difference marks it. Grey has nearly equal channels; the limit of 225 admits the
                // introduction's 170 but leaves out white and the faintest edges.
                if (c.blue() - c.red() > 40)
                    ++blue;
                else if (qAbs(c.red() - c.blue()) < 16 && qAbs(c.green() - c.blue()) < 16 && c.red() < 225)
                    ++grey;
            }
        }
        // Without this, a picture with nothing drawn in the date's frame would pass the grey
        // check.
        QVERIFY(blue > 20); // the date is drawn there
        QCOMPARE(grey, 0);
    }

    void sameHeadlineIsNotSetAgain()
    {
        ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("c"));
        const ZYTop top = headlines_test::top(1, 100);
        cell.setTop(top);
        // Written behind the cell's back: it survives only if the second setTop skips an equal
        // headline.
        cell.titleLabel()->setText(QStringLiteral("marker"));
        cell.setTop(top);
        QCOMPARE(cell.titleLabel()->text(), QStringLiteral("marker"));
        // Differs from the first in its title alone, so the comparison has to look beyond the
        // headline's id.
        ZYTop changed = top;
        changed.title = QStringLiteral("新标题");
        cell.setTop(changed);
        QCOMPARE(cell.titleLabel()->text(), QStringLiteral("新标题"));
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
};

int main(int argc, char** argv)
{
    headlines_test::useChinaTimeZone();
    QApplication app(argc, argv);
    tst_TopCell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TopCell.moc"
