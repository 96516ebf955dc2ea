// Labels (truncation, wrapping, attributed runs), buttons (states and pictures), small controls.
#include "kit/ui/Animation.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/FontWarmUp.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PictureCache.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "support/TestHome.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>
#include <cstring>
#include <fontconfig/fontconfig.h>

using namespace kit::ui;

// Builds small widget trees, drives them with simulated mouse and key events, and reads back what
// they show. The tests share nothing but the process-wide picture cache, the animation switch and
// the resource folder override, so a test that changes one of these has to leave it usable for the
// next.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The new TestHome gives every one of them an empty
    // caches folder, which the picture cache tests depend on.
    void init()
    {
        // Changes then land within the call that makes them. Setting it here also recovers from an
        // animation test that failed before switching it off again.
        Animation::setAnimationsEnabled(false);
        m_home = std::make_unique<testing::TestHome>();
    }
    // Ends the old home before init() makes a new one. Assigning over it would construct the
    // second while the first still existed.
    void cleanup() { m_home.reset(); }

    void singleLineTruncation_data()
    {
        // Enum values travel as int through the data table, which spares them a registration with
        // Qt's meta-type system.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shape"); // where the ellipsis goes
        QTest::newRow("tail") << int(LineBreakMode::TruncateTail) << QStringLiteral("tail");
        QTest::newRow("head") << int(LineBreakMode::TruncateHead) << QStringLiteral("head");
        QTest::newRow("middle") << int(LineBreakMode::TruncateMiddle) << QStringLiteral("middle");
        QTest::newRow("clip") << int(LineBreakMode::Clip) << QStringLiteral("none");
    }
    void singleLineTruncation()
    {
        QFETCH(int, mode);
        QFETCH(QString, shape);
        // 29 full-width characters at 16 points need about 464 points, three times the label's
        // 150, so each shortening mode has to cut.
        const QString text = QStringLiteral("美国留学必备移动客户端，最新的留学资讯与完整的美国大学数据");
        Label label(QRectF(0, 0, 150, 20));
        label.setFont(Font::systemFontOfSize(16));
        label.setLineBreakMode(LineBreakMode(mode));
        label.setText(text);
        const QStringList lines = label.displayedLines();
        QCOMPARE(lines.size(), 1);
        const QString shown = lines.first();
        if (shape == u"none") {
            QCOMPARE(shown, text); // clipped by the bounds, not shortened
            QVERIFY(!label.isTruncated());
            return;
        }
        QVERIFY(label.isTruncated());
        QVERIFY(shown.contains(QChar(0x2026)));
        // One point of tolerance for rounding in the text measurement.
        QVERIFY(sizeWithFont(shown, label.font()).width() <= 150 + 1);
        if (shape == u"tail") {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // Without its closing ellipsis the line must be an unchanged beginning of the text, so
            // nothing but the end was lost.
            QVERIFY(text.startsWith(shown.chopped(1)));
        } else if (shape == u"head") {
            QVERIFY(shown.startsWith(QChar(0x2026)));
            // The mirror case: what follows the leading ellipsis must be the text's own ending.
            QVERIFY(text.endsWith(shown.mid(1)));
        } else {
            QVERIFY(!shown.startsWith(QChar(0x2026)) && !shown.endsWith(QChar(0x2026)));
        }
        // A text that fits is shown whole.
        label.setText(QStringLiteral("学校中心"));
        // Four characters need about 64 points and fit. The same label is used again to show that
        // a new text clears the earlier truncation.
        QCOMPARE(label.displayedLines(), QStringList{QStringLiteral("学校中心")});
        QVERIFY(!label.isTruncated());
    }

    // Whether a label's whole text shows: cut ones are found, ones sized to their text are not.
    void wholeTextShowsOrNot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("smallLatinRun");
        // The expected answer of wholeTextProblem(); an empty string means that the text shows
        // completely.
        QTest::addColumn<QString>("problem");
        const QString mit = QStringLiteral("Massachusetts Institute of Technology");
        const int tail = int(LineBreakMode::TruncateTail), word = int(LineBreakMode::WordWrap), clip = int(LineBreakMode::Clip);
        QTest::newRow("fits") << mit << QRectF(0, 0, 300, 20) << 1 << tail << false << QString();
        QTest::newRow("cut at the tail") << mit << QRectF(0, 0, 150, 20) << 1 << tail << false << "ellipsis";
        // Zero lines means any number of them, so here it is the 20 point height that leaves room
        // for the first line only. The next row has the same width with 60 points of height and
        // loses nothing.
        QTest::newRow("wrapped, frame one line high") << mit << QRectF(0, 0, 150, 20) << 0 << word << false << "lines dropped";
        QTest::newRow("wrapped, frame high enough") << mit << QRectF(0, 0, 150, 60) << 0 << word << false << QString();
        // A clipped line gets no ellipsis, so it is reported with the same words as dropped lines.
        QTest::newRow("clipped") << mit << QRectF(0, 0, 150, 20) << 1 << clip << false << "lines dropped";
        QTest::newRow("frame too low") << mit << QRectF(0, 0, 300, 8) << 1 << tail << false << "past the top or bottom edge";
        // 14 points are enough for 12 point digits and count as whole, while the 8 points of the
        // row above are not.
        QTest::newRow("line box over a tight frame") << QStringLiteral("2027-01-04") << QRectF(0, 0, 80, 14) << 1 << tail << false << QString();
        // The empty frame is a placeholder: the test measures the text and sets the frame itself.
        QTest::newRow("sized to a mixed-font text") << QStringLiteral("U.S.News排名") << QRectF() << 1 << tail << true << QString();
        QTest::newRow("no room") << mit << QRectF(0, 0, 0, 20) << 1 << tail << false << "no room";
    }
    void wholeTextShowsOrNot()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, frame);
        QFETCH(int, lines);
        QFETCH(int, mode);
        QFETCH(bool, smallLatinRun);
        QFETCH(QString, problem);
        Label label(frame);
        label.setFont(Font::systemFontOfSize(smallLatinRun ? 15 : 12));
        label.setNumberOfLines(lines);
        label.setLineBreakMode(LineBreakMode(mode));
        if (smallLatinRun) {
            AttributedString a(text, Font::systemFontOfSize(15));
            // The first eight characters, "U.S.News", become smaller than the rest, so one line
            // mixes two font sizes.
            a.setFont(0, 8, Font::systemFontOfSize(12));
            label.setAttributedText(a);
            // The frame is exactly the measured size. If measuring and drawing disagreed about a
            // mixed line, the label would report its own text as cut.
            label.setFrame(QRectF(QPointF(0, 0), TextLayout::size(TextLayout::lines(a, label.font(), 0, 1, LineBreakMode::Clip))));
        } else {
            label.setText(text);
        }
        QCOMPARE(label.wholeTextProblem(), problem);
        // Three views of one finding have to agree: the described problem, the yes or no answer,
        // and the list of cut texts, which has one entry for this single label.
        QCOMPARE(label.showsWholeText(), problem.isEmpty());
        QCOMPARE(label.cutTexts().size(), problem.isEmpty() ? 0 : 1);
    }

    void multiLineWrapping_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("expectedLines");
        QTest::addColumn<bool>("truncated");
        // Seven characters of 16 points make 112 of the 120 available and an eighth would not fit,
        // so 28 characters fill four lines.
        QTest::newRow("any number, word wrap") << 0 << int(LineBreakMode::WordWrap) << 400.0 << 4 << false;
        QTest::newRow("two lines, tail") << 2 << int(LineBreakMode::TruncateTail) << 400.0 << 2 << true;
        // The line count is free here, but 40 points of height hold only two lines of this font,
        // so the height does the cutting.
        QTest::newRow("height for two lines") << 0 << int(LineBreakMode::TruncateTail) << 40.0 << 2 << true;
        QTest::newRow("character wrap") << 0 << int(LineBreakMode::CharacterWrap) << 400.0 << 4 << false;
    }
    void multiLineWrapping()
    {
        QFETCH(int, lines);
        QFETCH(int, mode);
        QFETCH(double, height);
        QFETCH(int, expectedLines);
        QFETCH(bool, truncated);
        Label label(QRectF(0, 0, 120, height));
        label.setFont(Font::systemFontOfSize(16));
        label.setNumberOfLines(lines);
        label.setLineBreakMode(LineBreakMode(mode));
        // 28 CJK characters of 16 points need four lines of 120 points.
        label.setText(QStringLiteral("找到一个非常棒的美国留学客户端软件快去下载试试吧让我们的"));
        const QStringList shown = label.displayedLines();
        QCOMPARE(shown.size(), expectedLines);
        QCOMPARE(label.isTruncated(), truncated);
        // A cut text carries its ellipsis on the last visible line. An uncut one must join back to
        // the original, which shows that wrapping neither drops nor adds a character.
        if (truncated)
            QVERIFY(shown.last().endsWith(QChar(0x2026)));
        else
            QCOMPARE(shown.join(QString()), label.text());
    }

    void wordWrapKeepsWordsTogether()
    {
        const QFont f = Font::systemFontOfSize(16);
        // 130 points is narrower than the full name but wide enough for its longest word, so the
        // breaks can fall between words.
        const auto words = TextLayout::lines(AttributedString(QStringLiteral("Massachusetts Institute of Technology")), f, 130, 0, LineBreakMode::WordWrap);
        for (const TextLine& l : words)
            QVERIFY(!l.text.string().trimmed().isEmpty());
        QVERIFY(words.first().text.string().startsWith(QStringLiteral("Massachusetts")));
        const auto chars = TextLayout::lines(AttributedString(QStringLiteral("Massachusetts Institute of Technology")), f, 130, 0, LineBreakMode::CharacterWrap);
        // Breaking by character fills the first line beyond "Massachusetts ", 14 characters, where
        // word wrap had to stop.
        QVERIFY(chars.first().text.string().size() > QStringLiteral("Massachusetts ").size());
        // Heights for rows: the measure the screens use.
        const QSizeF one = sizeWithFontConstrainedToSize(QStringLiteral("Yale"), f, QSizeF(200, 0));
        // A height of 0 sets no limit: the result below is at least two lines high.
        const QSizeF three = sizeWithFontConstrainedToSize(QStringLiteral("Massachusetts Institute of Technology"), f, QSizeF(130, 0));
        QVERIFY(three.height() >= 2 * one.height());
        // An empty text measures zero rather than one line, so a row without text takes no space
        // for it.
        QCOMPARE(sizeWithFontConstrainedToSize(QString(), f, QSizeF(200, 0)).height(), 0.0);
    }

    void emojiResolveToAFontWithTheirGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("a face") << QStringLiteral("\U0001F600") << false;
        QTest::newRow("Chinese with an emoji") << QStringLiteral("加油\U0001F4AA哦") << false;
        QTest::newRow("bold, in a name") << QStringLiteral("Yale \U0001F393 耶鲁") << true;
        // A flag is two code points that a colour font draws as one picture, so it also tests that
        // the pair stays in one font.
        QTest::newRow("a flag") << QStringLiteral("\U0001F1FA\U0001F1F8") << false;
    }
    void emojiResolveToAFontWithTheirGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        const QFont font = bold ? Font::boldSystemFontOfSize(16) : Font::systemFontOfSize(16);
        // Laid out with Qt's own text layout instead of a Label, so that the outcome depends on
        // the font and its fallbacks alone.
        QTextLayout layout(text, font);
        // Glyph runs exist only for lines created between beginLayout() and endLayout().
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        // Glyph 0 is a font's empty box: every character must land on a real glyph, the emoji on
        // the colour face.
        bool colour = false;
        // A run has a single font, so mixed text arrives as several. The colour family has to
        // appear in at least one of them, while glyph 0 may appear in none.
        for (const QGlyphRun& run : runs) {
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
            colour = colour || run.rawFont().familyName() == Font::emojiFamilyName();
        }
        QVERIFY(colour);
    }

    // The font configuration made ahead of the first frame is the one fontconfig makes itself:
    // the same files read, the same fonts, the same face for the app's bold text.
    void fontConfigurationMadeAheadIsFontconfigsOwn()
    {
        FontWarmUp::start();
        // The configuration is made in the background; reading the current one before it is ready
        // would not test the prepared one.
        FontWarmUp::waitUntilConfigured();
        // With a null argument this takes a reference to the current configuration, which has to
        // be given back at the end.
        FcConfig* ahead = FcConfigReference(nullptr);
        // Builds a second configuration from the system's files without making it current, so the
        // one under test stays in place.
        FcConfig* own = FcInitLoadConfigAndFonts();
        // Two different objects are required, or the comparisons below would compare a
        // configuration with itself.
        QVERIFY(ahead && own && ahead != own);
        // Sorted so that only the set of files counts. Each name is copied into a QString before
        // the list is released.
        auto files = [](FcConfig* config) {
            QStringList out;
            FcStrList* list = FcConfigGetConfigFiles(config);
            while (FcChar8* file = FcStrListNext(list))
                out << QString::fromUtf8(reinterpret_cast<const char*>(file));
            FcStrListDone(list);
            out.sort();
            return out;
        };
        auto fonts = [](FcConfig* config) {
            const FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
            // The font set belongs to the configuration and is not freed here. A missing set gives
            // -1, which the check for more than zero rejects.
            return set ? set->nfont : -1;
        };
        auto boldFace = [](FcConfig* config) {
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC:bold"));
            // fontconfig expects both substitutions before a match: the first applies the rules of
            // the given configuration, the second fills in what is still unset.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(config, pattern, &result);
            FcChar8* file = nullptr;
            QString out;
            // The file name points into the matched pattern, so it is copied before that pattern
            // is destroyed.
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                out = QString::fromUtf8(reinterpret_cast<const char*>(file));
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
            return out;
        };
        QVERIFY(!files(ahead).isEmpty());
        QCOMPARE(files(ahead), files(own));
        QVERIFY(fonts(ahead) > 0);
        QCOMPARE(fonts(ahead), fonts(own));
        QVERIFY(!boldFace(ahead).isEmpty());
        QCOMPARE(boldFace(ahead), boldFace(own));
        FcConfigDestroy(own);
        // Gives back the reference taken above; it does not tear down the configuration the
        // application is using.
        FcConfigDestroy(ahead);
    }

    void attributedRuns()
    {
        // "U.S.News排名": the first eight characters at 12 points, the rest at 15.
        AttributedString s(QStringLiteral("U.S.News排名"), Font::systemFontOfSize(15));
        // Start and length, not start and end. The call splits the single run in two at character
        // 8.
        s.setFont(0, 8, Font::systemFontOfSize(12));
        QCOMPARE(s.runs().size(), 2);
        QCOMPARE(s.runs()[0].text, QStringLiteral("U.S.News"));
        QCOMPARE(s.runs()[0].font->pixelSize(), 12);
        QCOMPARE(s.runs()[1].font->pixelSize(), 15);
        const double mixed = TextLayout::size(TextLayout::lines(s, Font::systemFontOfSize(15), 0, 1, LineBreakMode::Clip)).width();
        const double large = sizeWithFont(s.string(), Font::systemFontOfSize(15)).width();
        // Eight of the characters are smaller, so the mixed line has to be narrower than the same
        // text at 15 points throughout.
        QVERIFY(mixed < large);

        // The result line: digits from character 6 in yellow.
        AttributedString result(QStringLiteral("结果: 共有123所符合条件的学校"), std::nullopt, QColor(Qt::white));
        // The digits 123 stand at positions 6 to 8, after two characters, a colon, a space and two
        // more characters.
        result.setColor(6, 3, Qt::yellow);
        QCOMPARE(result.string(), QStringLiteral("结果: 共有123所符合条件的学校"));
        // A part taken out keeps its attributes, and three neighbouring digits of one colour stay
        // a single run.
        QCOMPARE(result.mid(6, 3).runs().size(), 1);
        QCOMPARE(*result.mid(6, 3).runs().first().color, QColor(Qt::yellow));
        QCOMPARE(*result.mid(0, 6).runs().first().color, QColor(Qt::white));
        Label label(QRectF(0, 0, 296, 30));
        label.setAttributedText(result);
        // The label's plain text follows from the attributed one, so code reading text() need not
        // know which setter was used.
        QCOMPARE(label.text(), result.string());
        QCOMPARE(label.displayedLines(), QStringList{result.string()});
    }

    void buttonPicturesPerState_data()
    {
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("background");
        QTest::newRow("normal") << false << false << true << "home_top_normal.png" << "bg_normal.png";
        // No background was given for the highlighted state, so that picture falls back to the
        // normal one while the image changes.
        QTest::newRow("highlighted") << true << false << true << "home_top_highlighted.png" << "bg_normal.png";
        QTest::newRow("selected") << false << true << true << "collection_yes_icon.png" << "bg_selected.png";
        // No picture is set for the two states together. The selected one wins over the
        // highlighted one.
        QTest::newRow("selected and highlighted") << true << true << true << "collection_yes_icon.png" << "bg_selected.png";
        QTest::newRow("disabled falls back to normal") << false << false << false << "home_top_normal.png" << "bg_normal.png";
    }
    void buttonPicturesPerState()
    {
        QFETCH(bool, highlighted);
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        QFETCH(QString, image);
        QFETCH(QString, background);
        Button b(Button::Type::Custom, QRectF(38, 78, 110, 85));
        // Without a state argument the picture is set for the normal state, the one other states
        // fall back to.
        b.setImage(QStringLiteral("home_top_normal.png"));
        b.setImage(QStringLiteral("home_top_highlighted.png"), ControlStateHighlighted);
        b.setImage(QStringLiteral("collection_yes_icon.png"), ControlStateSelected);
        b.setBackgroundImage(QStringLiteral("bg_normal.png"));
        b.setBackgroundImage(QStringLiteral("bg_selected.png"), ControlStateSelected);
        b.setHighlighted(highlighted);
        b.setSelected(selected);
        b.setEnabled(enabled);
        QCOMPARE(b.currentImageName(), image);
        QCOMPARE(b.currentBackgroundImageName(), background);
        b.setTag(100);
        QCOMPARE(b.tag(), 100);
    }

    void buttonTitlesAndTouches()
    {
        Window w;
        auto* b = new Button(Button::Type::Custom, QRectF(8, 29, 304, 33));
        w.addSubview(b);
        w.show();
        // Mouse events and focus depend on a mapped window, so the test goes on only after the
        // window system has shown it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        b->setTitle(QStringLiteral("显示下20条"));
        b->setTitle(QStringLiteral("正在载入..."), ControlStateDisabled);
        b->setTitleColor(Qt::white);
        b->setTitleColor(Qt::gray, ControlStateHighlighted);
        b->titleLabel()->setShadowOffset(QSizeF(0, 1));
        QCOMPARE(b->currentTitle(), QStringLiteral("显示下20条"));
        QCOMPARE(b->titleLabel()->text(), QStringLiteral("显示下20条"));
        QSignalSpy down(b, &Control::touchDown), up(b, &Control::touchUpInside), outside(b, &Control::touchUpOutside);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(down.count(), 1);
        QVERIFY(b->isHighlighted());
        // The label takes the highlighted colour while the button is held, although the title
        // itself has no highlighted text.
        QCOMPARE(b->titleLabel()->textColor(), QColor(Qt::gray));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(up.count(), 1);
        QVERIFY(!b->isHighlighted());
        // Released far away: touch-up-outside.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
        // The button is 33 points high, so y = 200 lies well outside it and the release must not
        // count as a tap.
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 200));
        QCOMPARE(up.count(), 1);
        QCOMPARE(outside.count(), 1);
        // Disabled: no touches, the disabled title.
        b->setEnabled(false);
        QCOMPARE(b->currentTitle(), QStringLiteral("正在载入..."));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 10));
        // Two presses came before the button was disabled, one of them released inside, so 2 and 1
        // mean that this click added nothing.
        QCOMPARE(down.count(), 2);
        QCOMPARE(up.count(), 1);
        QCOMPARE(b->titleLabel()->textColor(), QColor(Qt::white)); // no disabled colour of its own

        // The system rounded button greys its title when disabled.
        auto* rounded = new Button(Button::Type::RoundedRect, QRectF(20, 100, 130, 40));
        w.addSubview(rounded);
        rounded->setTitle(QStringLiteral("不可用"));
        // The colour is remembered instead of written down: the test asks only that disabling
        // changes it and enabling brings it back.
        const QColor normal = rounded->titleLabel()->textColor();
        rounded->setEnabled(false);
        QVERIFY(rounded->titleLabel()->textColor() != normal);
        rounded->setEnabled(true);
        QCOMPARE(rounded->titleLabel()->textColor(), normal);
    }

    void imageViewModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRectF>("expected");
        // A 48 x 29 picture in a 100 x 100 view.
        QTest::newRow("fill") << int(ContentMode::ScaleToFill) << QRectF(0, 0, 100, 100);
        // The width decides: 100 / 48 is about 2.083, so the height becomes 60.4 and the picture
        // starts about 19.8 points down.
        QTest::newRow("fit") << int(ContentMode::ScaleAspectFit) << QRectF(0, 50 - 29 * 100 / 48.0 / 2, 100, 29 * 100 / 48.0);
        // The height decides: 100 / 29 is about 3.448, so the width becomes 165.5 and x is about
        // -32.8, with both sides running out of the view.
        QTest::newRow("aspect fill") << int(ContentMode::ScaleAspectFill) << QRectF(50 - 48 * 100 / 29.0 / 2, 0, 48 * 100 / 29.0, 100);
        // Not scaled, only centred: (100 - 48) / 2 = 26 and (100 - 29) / 2 = 35.5.
        QTest::newRow("centre") << int(ContentMode::Center) << QRectF(26, 35.5, 48, 29);
    }
    void imageViewModes()
    {
        QFETCH(int, mode);
        QFETCH(QRectF, expected);
        ImageView v(QRectF(0, 0, 100, 100));
        v.setImage(QStringLiteral("back_button.png"));
        QCOMPARE(v.image().size(), QSizeF(48, 29)); // the SVG's size is the point size
        QCOMPARE(v.imageName(), QStringLiteral("back_button.png"));
        v.setContentMode(ContentMode(mode));
        const QRectF r = v.imageRect();
        QCOMPARE(r.x(), expected.x());
        QCOMPARE(r.y(), expected.y());
        QCOMPARE(r.width(), expected.width());
        QCOMPARE(r.height(), expected.height());
    }

    void picturesAtTwoPixelsPerPoint()
    {
        // The name works with or without its extension, and the scale selects the plain or the @2x
        // file.
        const QString one = kit::Resources::imagePath(QStringLiteral("tool_bar"), 1);
        const QString two = kit::Resources::imagePath(QStringLiteral("tool_bar.png"), 2);
        QVERIFY(one.endsWith(QStringLiteral("tool_bar.png")));
        QVERIFY(two.endsWith(QStringLiteral("tool_bar@2x.png")));
        QPixmap p(two);
        // 640 × 88 pixels at two pixels a point make a bar of 320 × 44 points.
        QCOMPARE(p.size(), QSize(640, 88));
        const Image stretch = Image::named(QStringLiteral("table_delete_button.png")).stretchableImageWithLeftCapWidthTopCapHeight(8, 0);
        // The picture is 64 points wide. A left cap of 8 and one stretching column leave 64 - 8 -
        // 1 = 55 for the right cap; a top cap of 0 adds no vertical insets.
        QCOMPARE(stretch.capInsets(), QMarginsF(8, 0, 64 - 8 - 1, 0));
        // A missing picture is null but keeps its name, so the name can still be reported or
        // compared.
        QVERIFY(Image::named(QStringLiteral("no_such_picture.png")).isNull());
        QCOMPARE(Image::named(QStringLiteral("no_such_picture.png")).name(), QStringLiteral("no_such_picture.png"));
    }

    // A screen of picture buttons decodes only what it draws: a highlighted picture waits for
    // its first touch.
    void picturesDecodeWhenFirstDrawn()
    {
        // Pictures decoded by earlier tests would still be in memory and already count as decoded.
        Image::clearCache();
        Window w;
        auto* b = new Button(Button::Type::Custom, QRectF(38, 78, 110, 85));
        b->setImage(QStringLiteral("home_top_normal.png"));
        b->setImage(QStringLiteral("home_top_highlighted.png"), ControlStateHighlighted);
        w.addSubview(b);
        // The same name yields the same shared picture the button holds, so this handle sees when
        // the button's drawing decodes it.
        const Image highlighted = Image::named(QStringLiteral("home_top_highlighted.png"));
        QVERIFY(!highlighted.isNull());
        QVERIFY(highlighted.size().width() > 0); // known from the file's header alone
        QVERIFY(!highlighted.isDecoded());
        w.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        (void)w.grab();
        // grab() paints the window before it returns, so the visible picture has been needed by
        // now and the highlighted one has not.
        QVERIFY(Image::named(QStringLiteral("home_top_normal.png")).isDecoded());
        QVERIFY(!highlighted.isDecoded());
        // The change of state alone does not decode; the grab that follows does, by drawing the
        // new picture.
        b->setHighlighted(true);
        (void)w.grab();
        QVERIFY(highlighted.isDecoded());
        QVERIFY(!highlighted.pixmap().isNull());
    }

    // Pixels decoded ahead on a worker are the file's own, at the file's ratio, whether the view
    // draws them once they are ready or while the worker still runs.
    void picturesDecodedAheadAreTheFilesPixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("waitForWorker");
        QTest::newRow("background, ready") << QStringLiteral("home_background.png") << true;
        // In this row the first paint meets a worker that may still be running, and must give the
        // same pixels as the row that waited.
        QTest::newRow("background, drawn at once") << QStringLiteral("home_background.png") << false;
        QTest::newRow("small button") << QStringLiteral("home_top_normal.png") << true;
        QTest::newRow("stretched bar") << QStringLiteral("navigation-bar-bg.png") << false;
    }
    void picturesDecodedAheadAreTheFilesPixels()
    {
        QFETCH(QString, name);
        QFETCH(bool, waitForWorker);
        Image::clearCache();
        // The reference is read by Qt directly, past the code under test. Both sides are converted
        // to one format, because equal pixels in different formats do not compare as equal.
        const QImage file = QImage(kit::Resources::imagePath(name, 1)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!file.isNull());
        Window w;
        auto* view = new ImageView(QRectF(0, 20, 320, 460));
        view->setImage(Image::named(name));
        w.addSubview(view);
        const Image image = Image::named(name);
        // True even if the worker has finished already: a picture counts as decoded once its
        // result has been taken over, which drawing does.
        QVERIFY(!image.isDecoded()); // started, not yet taken
        if (waitForWorker)
            QVERIFY(Image::waitForDecodingAhead(10000));
        w.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        (void)w.grab();
        QVERIFY(image.isDecoded());
        const QPixmap pixels = image.pixmap();
        // The file was looked up at scale 1, so its pixels must not be marked as belonging to a
        // denser screen.
        QCOMPARE(pixels.devicePixelRatio(), 1.0);
        QCOMPARE(pixels.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
    }

    // A picture dropped while its worker still decodes is no longer anyone's: nothing is left
    // pointing at it when the worker ends.
    void pictureDroppedWhileDecodingAhead()
    {
        Image::clearCache();
        {
            // The inner block ends this handle's life right after the worker has started.
            const Image image = Image::named(QStringLiteral("home_background.png"));
            image.decodeAhead();
        }
        // Also drops what the cache holds, so the picture has no owner left while the worker may
        // still be decoding it.
        Image::clearCache();
        // The worker's end is the moment when a leftover pointer would be followed, so the test
        // waits for it instead of ending early.
        QVERIFY(Image::waitForDecodingAhead(10000));
        const Image again = Image::named(QStringLiteral("home_background.png"));
        // The late result must not turn up in a new picture of the same name, which starts
        // undecoded and still decodes when asked.
        QVERIFY(!again.isDecoded());
        QVERIFY(!again.pixmap().isNull());
    }

    // Pixels decoded once are kept in the caches folder and mapped at the next start instead of
    // being decoded again: what comes back is the file's own, opaque or not.
    void picturesComeBackFromTheirCache_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("opaque background") << QStringLiteral("home_background.png") << true;
        QTest::newRow("button with transparency") << QStringLiteral("home_top_normal.png") << false;
    }
    void picturesComeBackFromTheirCache()
    {
        QFETCH(QString, name);
        QFETCH(bool, opaque);
        const QString path = kit::Resources::imagePath(name, 1);
        const QImage file = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        Image::clearCache();
        // Guaranteed by the fresh TestHome, and needed so that the existence check below proves
        // the entry was written by this test.
        QVERIFY(!QFile::exists(PictureCache::entryPath(path)));
        // Asking for the pixmap decodes the file and, as a side effect, stores its pixels; the
        // entry exists when the call returns.
        QVERIFY(!Image::named(name).pixmap().isNull());
        QVERIFY(QFile::exists(PictureCache::entryPath(path)));
        const QImage cached = PictureCache::load(path);
        // An opaque picture is stored without alpha. The comparison after it converts to the
        // common format, so only the pixels count there.
        QCOMPARE(cached.format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(cached.convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
        // The next start: the picture is mapped from its entry, decoded ahead or at once.
        Image::clearCache();
        // Clearing drops pictures from memory but leaves the caches folder alone, so this picture
        // starts out as it would in a new process with an entry on disk.
        const Image ahead = Image::named(name);
        ahead.decodeAhead();
        QCOMPARE(ahead.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
        Image::clearCache();
        QCOMPARE(Image::named(name).pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
    }

    // An entry that no longer matches its picture, or is not whole, is never drawn: the picture
    // is decoded from its file again and its entry rewritten.
    void staleOrDamagedCacheEntriesAreDecodedAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("picture replaced") << QStringLiteral("replaced");
        QTest::newRow("entry cut short") << QStringLiteral("truncated");
        QTest::newRow("entry of another size") << QStringLiteral("resized");
        QTest::newRow("not an entry") << QStringLiteral("garbage");
    }
    void staleOrDamagedCacheEntriesAreDecodedAgain()
    {
        QFETCH(QString, damage);
        // A resource folder of its own, so that the picture can be replaced without touching the
        // application's files.
        QTemporaryDir resources;
        QVERIFY(QDir().mkpath(resources.filePath(QStringLiteral("images"))));
        const QString picture = resources.filePath(QStringLiteral("images/picture.png"));
        QVERIFY(QFile::copy(kit::Resources::imagePath(QStringLiteral("home_top_normal.png"), 1), picture));
        kit::Paths::setResourceDirectoryOverride(resources.path());
        // QVERIFY and QCOMPARE return from the function when they fail. The guard restores the
        // folder on those paths too, and before the temporary directory is removed.
        auto restore = qScopeGuard([] { kit::Paths::setResourceDirectoryOverride(QString()); });
        Image::clearCache();
        // Writes a good entry first, so each kind of damage starts from one that would have been
        // accepted.
        QVERIFY(!Image::named(QStringLiteral("picture.png")).pixmap().isNull());
        const QString entry = PictureCache::entryPath(picture);
        QVERIFY(QFile::exists(entry));

        if (damage == QLatin1String("replaced")) {
            // Another picture in the file's place, of the very same size in bytes would be no
            // different: its time says it changed.
            QImage other(QImage(picture).size(), QImage::Format_ARGB32);
            // The same width and height as before, with another colour, so the dimensions cannot
            // reveal the exchange.
            other.fill(QColor(0x20, 0x80, 0x40, 0xc0));
            QFile::remove(picture);
            QVERIFY(other.save(picture));
            QFile f(picture);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Copying and replacing can happen within one tick of the file clock. A time 60
            // seconds ahead makes the difference certain.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        } else {
            QFile f(entry);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            if (damage == QLatin1String("truncated")) {
                // The header stays whole while a third of the file is missing from the end, so
                // reading the header alone would not reveal it.
                bytes.chop(bytes.size() / 3);
            } else if (damage == QLatin1String("resized")) {
                qint32 width = 0;
                // Copied with memcpy because a byte array promises no alignment for a qint32 at
                // that offset.
                std::memcpy(&width, bytes.constData() + 24, sizeof width); // after magic, size, time
                // The entry now claims twice the width that its pixel data covers; trusting it
                // would mean reading beyond the stored pixels.
                width *= 2;
                std::memcpy(bytes.data() + 24, &width, sizeof width);
            } else {
                // The length stays the same, so the content alone has to give the entry away.
                bytes.fill('x');
            }
            QVERIFY(f.resize(0));
            // readAll() left the position at the old end, and resize() does not promise to move
            // it. Writing from there would leave a gap of zeros in front.
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        // Read after the damage, so in the replaced case the reference is the new picture and not
        // the copied one.
        const QImage file = QImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(PictureCache::load(picture).isNull());
        // The good pixels from before are still in memory and would be returned without a look at
        // the entry.
        Image::clearCache();
        QCOMPARE(Image::named(QStringLiteral("picture.png")).pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 file);
        // Rewritten for the picture as it is now.
        QCOMPARE(PictureCache::load(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied), file);
    }

    void viewTreeTagsOrderAndSizing()
    {
        View root(QRectF(0, 0, 320, 480));
        auto* a = new View(QRectF(0, 0, 10, 10));
        auto* b = new View(QRectF(0, 0, 10, 10));
        auto* c = new View(QRectF(0, 0, 10, 10));
        a->setTag(100);
        b->setTag(101);
        c->setTag(88);
        root.addSubview(a);
        root.addSubview(b);
        b->addSubview(c);
        // This view is a child of b, not of root, so the search has to go through the whole tree.
        QCOMPARE(root.viewWithTag(88), c);
        QCOMPARE(root.viewWithTag(7), nullptr);
        // The list runs from back to front: the view added last is drawn on top and comes last.
        QCOMPARE(root.subviews(), (QList<QWidget*>{a, b}));
        root.bringSubviewToFront(a);
        QCOMPARE(root.subviews(), (QList<QWidget*>{b, a}));
        root.sendSubviewToBack(a);
        QCOMPARE(root.subviews(), (QList<QWidget*>{a, b}));
        auto* d = new View(QRectF());
        // Index 1 puts it between the two existing views and moves b up by one.
        root.insertSubviewAtIndex(d, 1);
        QCOMPARE(root.subviews(), (QList<QWidget*>{a, d, b}));
        d->removeFromSuperview();
        QCOMPARE(root.subviews(), (QList<QWidget*>{a, b}));
        // A removed view has no parent that would delete it, so whoever removed it owns it again.
        delete d;

        // Sizing rules.
        auto* stretch = new View(QRectF(0, 35, 320, 445));
        stretch->setAutoresizingMask(FlexibleSize);
        auto* pinned = new View(QRectF(250, 440, 54, 30));
        pinned->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
        root.addSubview(stretch);
        root.addSubview(pinned);
        root.setFrame(QRectF(0, 0, 320, 568));
        // The root grew by 568 - 480 = 88 points, and the flexible height takes them: 445 + 88 =
        // 533.
        QCOMPARE(stretch->frame(), QRectF(0, 35, 320, 533));
        // The flexible top margin takes the same 88 points: 440 + 88 = 528. The width did not
        // change, so x stays at 250.
        QCOMPARE(pinned->frame(), QRectF(250, 528, 54, 30));

        // Hidden and see-through views let touches through.
        a->setAlpha(0);
        QVERIFY(a->testAttribute(Qt::WA_TransparentForMouseEvents));
        a->setAlpha(1);
        // Alpha is back at 1 first, so the attribute checked next can only come from the
        // interaction switch.
        a->setUserInteractionEnabled(false);
        QVERIFY(a->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // What a view draws: a repeated picture, rounded corners that clip the children, alpha.
    void backgroundCornersClippingAndAlpha()
    {
        View root(QRectF(0, 0, 120, 120));
        root.setBackgroundColor(Qt::white);
        QPixmap tile(4, 4);
        tile.fill(Qt::green);
        {
            // The inner block ends the painter before the pixmap is used; a pixmap should not be
            // copied while it is being painted.
            QPainter p(&tile);
            p.fillRect(0, 0, 2, 4, Qt::black);
        }
        auto* pattern = new View(QRectF(0, 0, 40, 8));
        pattern->setBackgroundPatternImage(Image::fromPixmap(tile, QStringLiteral("tile")));
        root.addSubview(pattern);
        auto* rounded = new View(QRectF(50, 50, 60, 60));
        rounded->setBackgroundColor(Qt::red);
        rounded->setCornerRadius(12);
        rounded->setClipsToBounds(true);
        // As large as its parent and with square corners, so without clipping it would cover the
        // rounded corners with blue.
        auto* inner = new View(QRectF(0, 0, 60, 60));
        inner->setBackgroundColor(Qt::blue);
        rounded->addSubview(inner);
        root.addSubview(rounded);
        auto* faded = new View(QRectF(0, 100, 20, 20));
        faded->setBackgroundColor(Qt::black);
        faded->setAlpha(0.5);
        root.addSubview(faded);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QImage img = root.grab().toImage();
        const double dpr = img.devicePixelRatio();
        // Positions are given in points and scaled to pixels, so the test holds on screens of any
        // ratio.
        auto at = [&](int x, int y) { return QColor(img.pixel(int(x * dpr), int(y * dpr))); };
        // The picture repeats along the whole view.
        for (int x : {0, 4, 20, 36})
            QCOMPARE(at(x, 1), QColor(Qt::black));
        // The tile is black in columns 0 and 1 and green in 2 and 3. x + 1 gives 3, 7, 23 and 39,
        // each the last column of a tile, and y = 5 lies in the second row of tiles.
        for (int x : {2, 6, 22, 38})
            QCOMPARE(at(x + 1, 5), QColor(Qt::green));
        // The child is cut to the rounded shape; inside, it shows.
        QCOMPARE(at(51, 51), QColor(Qt::white));
        // The corner's circle has its centre at (98, 98) and a radius of 12. This pixel is nearly
        // 15 points away, so the white behind it shows.
        QCOMPARE(at(108, 108), QColor(Qt::white));
        QCOMPARE(at(80, 80), QColor(Qt::blue));
        // The top edge between the two corners, where clipping must not remove anything.
        QCOMPARE(at(80, 51), QColor(Qt::blue));
        // Half black over white.
        const QColor grey = at(10, 110);
        // Half of 255 is about 128; the margin of 12 allows for rounding when the layers are
        // blended.
        QVERIFY2(qAbs(grey.red() - 128) < 12, qPrintable(grey.name()));
    }

    void animatedFrameLandsAndCompletes()
    {
        Animation::setAnimationsEnabled(true);
        View v(QRectF(0, 0, 10, 10));
        bool done = false;
        Animation::animate(0.1, [&] {
            v.setFrame(QRectF(100, 0, 10, 10));
            v.setAlpha(0.5);
        }, [&](bool) { done = true; });
        // Code that reads frame() during an animation gets the target, while geometry() holds the
        // place currently drawn.
        QCOMPARE(v.frame().x(), 100.0); // the model value at once
        QCOMPARE(v.geometry().x(), 0);  // the picture on its way
        QTRY_VERIFY(done);
        QCOMPARE(v.geometry().x(), 100);
        // The global switch makes the same call instant.
        Animation::setAnimationsEnabled(false);
        done = false;
        // Five seconds are asked for, yet the completion has run before animate() returns, so
        // callers must expect it during the call.
        Animation::animate(5, [&] { v.setFrame(QRectF(0, 0, 10, 10)); }, [&](bool) { done = true; });
        QVERIFY(done);
        QCOMPARE(v.geometry().x(), 0);
    }

    void switchAndPageDots()
    {
        Window w;
        auto* s = new Switch(QRectF(200, 8, 0, 0));
        w.addSubview(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The frame was given without a size; the switch brings its own fixed one.
        QCOMPARE(s->frame().size(), QSizeF(79, 27));
        QSignalSpy changed(s, &Control::valueChanged);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(40, 13));
        QVERIFY(s->isOn());
        QCOMPARE(changed.count(), 1);
        s->setOn(false);
        // Only a user's tap reports a change, so code can update the switch from its handler
        // without calling itself again.
        QCOMPARE(changed.count(), 1); // setting it from code sends nothing

        auto* dots = new PageControl(QRectF(0, 440, 320, 36));
        w.addSubview(dots);
        dots->setNumberOfPages(5);
        QSignalSpy page(dots, &Control::valueChanged);
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(300, 18));
        // A tap moves by one page towards the side it hits and does not jump to the dot under it:
        // x = 300 leads from page 0 to page 1.
        QCOMPARE(dots->currentPage(), 1);
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(10, 18));
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(10, 18));
        QCOMPARE(dots->currentPage(), 0);
        // One signal for going to page 1 and one for going back. The second tap on the left had
        // nowhere to go and reported nothing.
        QCOMPARE(page.count(), 2);
        dots->setCurrentPage(9);
        // A page past the end is held at the last one, index 4 of five pages.
        QCOMPARE(dots->currentPage(), 4);
        dots->setHidesForSinglePage(true);
        dots->setNumberOfPages(1);
        QVERIFY(dots->isHidden());
    }

    void badgeOnAButtonCorner()
    {
        Button b(Button::Type::Custom, QRectF(38, 78, 110, 85));
        auto* badge = new BadgeView(&b, QPointF(-20, 11));
        badge->setTag(88);
        badge->setBadgeText(QStringLiteral("5"));
        // The badge is found without a call to addSubview(), so its constructor made it a child of
        // the button, which also owns it.
        QCOMPARE(b.viewWithTag(88), badge);
        // A negative x is measured from the right edge: 110 - 20 = 90.
        QCOMPARE(badge->frame().center(), QPointF(110 - 20, 11));
        badge->setBadgeText(QStringLiteral("N"));
        QCOMPARE(badge->badgeText(), QStringLiteral("N"));
        b.setFrame(QRectF(0, 0, 54, 59));
        // The badge follows its button when that is resized, keeping the 20 points from the right
        // edge: 54 - 20 = 34.
        QCOMPARE(badge->frame().center().x(), 54 - 20.0);
    }

    void spinnerStyles()
    {
        ActivityIndicatorView large(ActivityIndicatorView::Style::WhiteLarge);
        QCOMPARE(large.frame().size(), QSizeF(37, 37));
        ActivityIndicatorView gray(ActivityIndicatorView::Style::Gray);
        QCOMPARE(gray.frame().size(), QSizeF(20, 20));
        // Hidden until it is started, and again after it stops, so an idle spinner needs no hiding
        // by its owner.
        QVERIFY(gray.isHidden());
        gray.startAnimating();
        QVERIFY(gray.isAnimating());
        QVERIFY(!gray.isHidden());
        gray.stopAnimating();
        QVERIFY(gray.isHidden());
    }

    void textFieldKeyboardTypesAndAccessory()
    {
        Window w;
        auto* f = new TextField(QRectF(20, 100, 280, 31));
        f->setBorderStyle(TextField::BorderStyle::RoundedRect);
        f->setKeyboardType(TextField::KeyboardType::NumberPad);
        w.addSubview(f);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Toolbar* bar = f->addAccessoryBarWithItem(QStringLiteral("完成"));
        QSignalSpy shown(Keyboard::shared(), &Keyboard::willShow), hidden(Keyboard::shared(), &Keyboard::willHide);
        QSignalSpy done(f, &TextField::accessoryItemTriggered);
        QVERIFY(f->becomeFirstResponder());
        QVERIFY(f->isFirstResponder());
        QCOMPARE(shown.count(), 1);
        QVERIFY(bar->isVisible());
        // The bar is placed in the window and not in the field, whose 31 points would cut it off.
        QCOMPARE(bar->parentWidget(), &w);
        // It ends at the bottom of the screen, and the test keeps that fixed while the field is
        // being edited.
        QCOMPARE(bar->frame().bottom(), Screen::bounds().height());
        // Keys go to the inner line edit, the widget that really receives typing; the two letters
        // are dropped and the digits close up.
        QTest::keyClicks(f->lineEdit(), QStringLiteral("12ab3"));
        QCOMPARE(f->text(), QStringLiteral("123")); // the number pad has no letters
        // "完成" ends editing.
        bar->items().last()->trigger();
        QCOMPARE(done.count(), 1);
        // Triggering the item both reports itself and ends editing, which in turn announces the
        // keyboard's going and hides the bar.
        QVERIFY(!f->isFirstResponder());
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!bar->isVisible());
        // Chinese text (as the input method commits it) is kept as typed.
        f->setKeyboardType(TextField::KeyboardType::Default);
        f->setText(QString());
        QInputMethodEvent commit;
        // Chinese text arrives as a commit from an input method, not as key presses, so the event
        // is built by hand.
        commit.setCommitString(QStringLiteral("哈佛大学"));
        f->lineEdit()->setFocus();
        QApplication::sendEvent(f->lineEdit(), &commit);
        QCOMPARE(f->text(), QStringLiteral("哈佛大学"));
    }

    // A touch starts editing even when the window has no keyboard focus to give (offscreen, or
    // another desktop window active): the accessory bar shows and the border takes the tint.
    void textFieldTapBeginsEditing()
    {
        Window w;
        auto* f = new TextField(QRectF(20, 100, 280, 31));
        f->setBorderStyle(TextField::BorderStyle::RoundedRect);
        Toolbar* bar = f->addAccessoryBarWithItem(QStringLiteral("完成"));
        w.addSubview(f);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Takes activation away from the field's window, so that its line edit cannot count on a
        // focus event to start editing.
        QApplication::setActiveWindow(&other);
        QSignalSpy began(f, &TextField::editingDidBegin);
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton, {}, QPoint(30, 15));
        QVERIFY(f->isFirstResponder());
        // The tap starts editing exactly once, even if a focus event and the touch both arrive.
        QCOMPARE(began.count(), 1);
        QVERIFY(bar->isVisible());
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton, {}, QPoint(60, 15));
        QCOMPARE(began.count(), 1); // a second touch while editing changes nothing
        f->setEnabledForInput(false);
        // Editing has to be ended explicitly before the last tap, otherwise the field would still
        // be first responder from earlier.
        f->resignFirstResponder();
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton, {}, QPoint(30, 15));
        QVERIFY(!f->isFirstResponder());
    }

private:
    // Held by pointer so that it can be destroyed and made anew around each test, while the test
    // object itself lives for the whole run.
    std::unique_ptr<testing::TestHome> m_home;
};

// Supplies the application object that widgets, pixmaps and fonts need before any of them is made.
QTEST_MAIN(TestControls)
#include "tst_Controls.moc"
