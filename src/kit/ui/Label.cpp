/*
 * Breaks a styled text into lines for the current bounds, paints them as one vertically centred
 * block and reports what part of the text does not show. Setters that can move a line break go
 * through changed(), which drops the cached lines; those for colour, shadow and alignment only
 * repaint. draw() and the inspection methods read the same lines from currentLines(), so reports
 * match the picture. wholeTextProblem() repeats the positioning arithmetic of draw(), so the two
 * must be changed together.
 */
#include "kit/ui/Label.h"

#include "kit/ui/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace kit::ui {

Label::Label(const QRectF& frame, QWidget* parent)
    : View(frame, parent), m_font(Font::systemFontOfSize(17)), m_color(Qt::black)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setUserInteractionEnabled(false); // labels let touches through, as on the phone
}

QString Label::text() const { return m_text.string(); }

void Label::setText(const QString& text)
{
    // Equal strings are not enough to skip the work: a text with several runs, or one run with its
    // own font or colour, is still replaced by the plain one. The isEmpty() test comes first so
    // that first() is not asked of an empty list.
    if (m_text.runs().size() <= 1 && m_text.string() == text && (m_text.isEmpty() || (!m_text.runs().first().font && !m_text.runs().first().color)))
        return;
    m_text = AttributedString(text);
    changed();
}

void Label::setAttributedText(const AttributedString& text)
{
    m_text = text;
    changed();
}

void Label::setFont(const QFont& font)
{
    m_font = font;
    changed();
}

void Label::setTextColor(const QColor& color)
{
    m_color = color;
    update();
}

void Label::setHighlightedTextColor(const QColor& color)
{
    m_highlightedColor = color;
    update();
}

void Label::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // Zero means any number of lines, and negative counts are taken as zero.
    m_lines = qMax(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_mode = mode;
    changed();
}

void Label::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    update();
}

void Label::setShadowOffset(const QSizeF& offset)
{
    m_shadowOffset = offset;
    update();
}

void Label::setEnabledLook(bool enabled)
{
    m_enabledLook = enabled;
    update();
}

void Label::changed()
{
    m_cacheValid = false;
    contentDidChange();
    update();
}

// The lines are kept with the bounds size they were made for, so a resize lays them out again even
// when nothing called changed(). The returned reference points into that cache and must not be
// held across a change of text or size.
const QList<TextLine>& Label::currentLines() const
{
    const QSizeF size = bounds().size();
    if (!m_cacheValid || m_cacheSize != size) {
        // sizeThatFits() passes a width of 0 when it is offered none; a view without width uses 1
        // here to stay apart from that case.
        m_cache = TextLayout::lines(m_text, m_font, size.width() > 0 ? size.width() : 1, m_lines, m_mode,
                                    size.height());
        m_cacheSize = size;
        m_cacheValid = true;
    }
    return m_cache;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    // Measures afresh, leaving the cache alone, because the offered size need not be the bounds.
    // The offered height is ignored, and the result is never wider than a given width: lines
    // measuring 103 in an offer of 100 report 100.
    const double w = size.width() > 0 ? size.width() : 0;
    const auto ls = TextLayout::lines(m_text, m_font, w, m_lines, m_mode, 0);
    QSizeF s = TextLayout::size(ls);
    if (w > 0)
        s.setWidth(qMin(s.width(), w));
    return s;
}

QStringList Label::displayedLines() const
{
    QStringList out;
    for (const auto& l : currentLines())
        out.append(l.text.string());
    return out;
}

bool Label::isTruncated() const
{
    for (const auto& l : currentLines()) {
        if (l.truncated)
            return true;
    }
    return false;
}

// The checks run from coarse to fine and the first one that fails gives the answer, so a text with
// both an ellipsis and overhanging glyphs reports the ellipsis.
QString Label::wholeTextProblem() const
{
    if (m_text.isEmpty())
        return {};
    const QSizeF b = bounds().size();
    if (b.width() <= 0 || b.height() <= 0)
        return QStringLiteral("no room");
    const auto& shown = currentLines();
    for (const auto& l : shown) {
        if (l.truncated)
            return QStringLiteral("ellipsis");
    }
    // Wrapping modes drop what does not fit without an ellipsis.
    if (TextLayout::lines(m_text, m_font, b.width(), 0, m_mode, 0).size() > shown.size())
        return QStringLiteral("lines dropped");
    // The glyphs as drawn (see draw()): a line box a little taller than the frame cuts nothing.
    // The ink is measured in whole pixels, and a glyph's bearing may overhang its advance.
    constexpr double slack = 1.5;
    const QFontMetricsF fm(m_font);
    const auto& runs = m_text.runs();
    // A run without a font uses the label's. Only when all runs do so can the one set of metrics
    // above measure the ink of a whole line.
    const bool ownFont = std::all_of(runs.begin(), runs.end(), [this](const AttributedString::Run& r) {
        return !r.font || *r.font == m_font;
    });
    if (!ownFont) {
        // Runs in other fonts: their line boxes are what there is to go by.
        for (const auto& l : shown) {
            if (l.width > b.width() + slack)
                return QStringLiteral("past the right edge");
        }
        if (TextLayout::size(shown).height() > b.height() + slack)
            return QStringLiteral("past the top or bottom edge");
        return {};
    }
    // A block taller than the frame starts above it: 24 points of lines in a height of 20 give y =
    // -2. That alone is no problem, as the ink decides.
    double y = (b.height() - TextLayout::size(shown).height()) / 2;
    for (const auto& l : shown) {
        const QRectF ink = fm.tightBoundingRect(l.text.string());
        double x = 0;
        if (m_alignment == TextAlignment::Center)
            x = (b.width() - l.width) / 2;
        else if (m_alignment == TextAlignment::Right)
            x = b.width() - l.width;
        if (x + ink.left() < -slack || x + ink.right() > b.width() + slack)
            return QStringLiteral("past the right edge");
        // The ink rectangle is relative to the baseline, with negative values above it. With y =
        // -2, no draw offset and an ascent of 16, the baseline is at 14, so ink reaching 12 above
        // it starts at 2, inside the frame.
        const double baseline = y + l.drawOffset + l.ascent;
        if (baseline + ink.top() < -slack || baseline + ink.bottom() > b.height() + slack)
            return QStringLiteral("past the top or bottom edge");
        y += l.height;
    }
    return {};
}

QList<CutText> Label::cutTexts() const
{
    const QString problem = wholeTextProblem();
    if (problem.isEmpty())
        return {};
    // The shown lines are joined with a bar so that the places where the text was broken stay
    // visible in the report.
    return {CutText{QString(), text(), displayedLines().join(QLatin1Char('|')), problem}};
}

void Label::draw(QPainter& p)
{
    const auto& ls = currentLines();
    if (ls.isEmpty())
        return;
    const QSizeF total = TextLayout::size(ls);
    const double w = bounds().width();
    double y = (bounds().height() - total.height()) / 2;
    QColor base = (m_highlighted && m_highlightedColor.isValid()) ? m_highlightedColor : m_color;
    // The alpha is scaled, not replaced, so a colour that is already half transparent goes from
    // 0.5 to 0.225.
    if (!m_enabledLook)
        base.setAlphaF(base.alphaF() * 0.45f);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& line : ls) {
        double x = 0;
        if (m_alignment == TextAlignment::Center)
            x = (w - line.width) / 2;
        else if (m_alignment == TextAlignment::Right)
            x = w - line.width;
        const QString str = line.text.string();
        // Paints one line at a given point, once for the shadow and once for the text. The
        // shadow's override colour beats everything; otherwise a run's own colour beats the base,
        // except while a highlight colour is in force.
        auto drawAt = [&](const QPointF& at, std::optional<QColor> override) {
            QTextLayout layout(str, m_font);
            QList<QTextLayout::FormatRange> fmts;
            // Format ranges count in positions of the joined string, so each run starts where the
            // previous one ended.
            int pos = 0;
            for (const auto& run : line.text.runs()) {
                QTextLayout::FormatRange r;
                r.start = pos;
                r.length = int(run.text.size());
                if (run.font)
                    r.format.setFont(*run.font);
                QColor c = override ? *override : (run.color && !(m_highlighted && m_highlightedColor.isValid()) ? *run.color : base);
                r.format.setForeground(c);
                fmts.append(r);
                pos += r.length;
            }
            layout.setFormats(fmts);
            QTextOption opt;
            // The breaks were already chosen by TextLayout. Without wrapping and with a
            // practically endless width, Qt cannot break the line a second time, and alignment is
            // left to x.
            opt.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(opt);
            layout.beginLayout();
            QTextLine tl = layout.createLine();
            if (tl.isValid())
                tl.setLineWidth(1e7);
            layout.endLayout();
            layout.draw(&p, at);
        };
        const double ly = y + line.drawOffset;
        // The shadow goes first so that the text lies over it. The default offset of (0, -1) puts
        // it one point above the glyphs.
        if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0 && !m_highlighted)
            drawAt(QPointF(x + m_shadowOffset.width(), ly + m_shadowOffset.height()), m_shadowColor);
        drawAt(QPointF(x, ly), std::nullopt);
        y += line.height;
    }
}

} // namespace kit::ui
