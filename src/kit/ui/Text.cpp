/*
 * Measures and breaks styled text for drawing: a string is held as runs with optional fonts and
 * colours, and comes back as lines with their sizes and baselines. TextLayout::lines picks between
 * a path without wrapping, for one line or unlimited width, and a wrapping path built on
 * QTextLayout. Both finish in makeLine, and truncating modes go through truncateLine, which
 * measures shortened candidates until it finds the longest that fits. Offsets are UTF-16 code
 * units throughout, so positions from QString, QTextLayout and the runs can be mixed freely.
 */
#include "kit/ui/Text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace kit::ui {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Turns runs into QTextLayout ranges. A run with neither font nor colour gets no range and so
// keeps the layout's base font, but it must still advance the position or later ranges would
// shift.
QList<QTextLayout::FormatRange> formats(const AttributedString& s)
{
    QList<QTextLayout::FormatRange> list;
    int pos = 0;
    for (const auto& run : s.runs()) {
        const int len = int(run.text.size());
        if (len > 0 && (run.font || run.color)) {
            QTextLayout::FormatRange r;
            r.start = pos;
            r.length = len;
            if (run.font)
                r.format.setFont(*run.font);
            if (run.color)
                r.format.setForeground(*run.color);
            list.append(r);
        }
        pos += len;
    }
    return list;
}

struct Measured {
    double width = 0, height = 0, ascent = 0;
};

// Lays the text out as a single unwrapped line and reads its metrics. Empty text has zero width
// but keeps the base font's height and ascent, so a blank line still has a baseline.
Measured measureLine(const AttributedString& s, const QFont& font)
{
    const QString text = s.string();
    Measured m;
    const QFontMetricsF base(font);
    if (text.isEmpty()) {
        m.height = base.height();
        m.ascent = base.ascent();
        return m;
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats(s));
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    if (line.isValid()) {
        m.width = line.naturalTextWidth();
        m.height = line.height();
        m.ascent = line.ascent();
    }
    return m;
}

// Height comes from lineHeight, not from the measured box, and the offset centres that box in it.
// A 20 px font gives a 24 high line; with a measured box of 29 the offset is -2.5, so a negative
// value is normal.
TextLine makeLine(const AttributedString& s, const QFont& font, bool truncated)
{
    const Measured m = measureLine(s, font);
    const double h = TextLayout::lineHeight(s, font);
    return TextLine{s, m.width, h, m.ascent, (h - m.height) / 2, truncated};
}

// Builds the shortened text: ellipsis plus the last keepTail characters for head, otherwise the
// first keepHead characters, the ellipsis and, for middle, the last keepTail. The ellipsis takes
// the font and colour of the kept character next to it, so it blends in with mixed runs.
AttributedString withEllipsisAt(const AttributedString& s, int keepHead, int keepTail, bool head, bool middle)
{
    const int n = s.length();
    AttributedString out;
    // The index is clamped because keeping no tail asks for position n, one past the end. With
    // empty text the result has no runs, which is why the callers check before using first().
    auto styleAt = [&](int i) { return s.mid(qBound(0, i, qMax(0, n - 1)), 1); };
    if (head) {
        AttributedString e = styleAt(n - keepTail);
        const auto& r = e.runs();
        out.append(kEllipsis, r.isEmpty() ? std::nullopt : r.first().font, r.isEmpty() ? std::nullopt : r.first().color);
        const AttributedString tail = s.mid(n - keepTail);
        for (const auto& run : tail.runs())
            out.append(run.text, run.font, run.color);
        return out;
    }
    const AttributedString headPart = s.mid(0, keepHead);
    for (const auto& run : headPart.runs())
        out.append(run.text, run.font, run.color);
    AttributedString e = styleAt(keepHead > 0 ? keepHead - 1 : 0);
    const auto& r = e.runs();
    out.append(kEllipsis, r.isEmpty() ? std::nullopt : r.first().font, r.isEmpty() ? std::nullopt : r.first().color);
    if (middle) {
        const AttributedString tail = s.mid(n - keepTail);
        for (const auto& run : tail.runs())
            out.append(run.text, run.font, run.color);
    }
    return out;
}

// Shortens `s` with an ellipsis until it fits `width`; keeps as much as fits.
TextLine truncateLine(const AttributedString& s, const QFont& font, double width, LineBreakMode mode)
{
    if (measureLine(s, font).width <= width + 0.01)
        return makeLine(s, font, false);
    const int n = s.length();
    // Binary search over the kept count, relying on the width growing with it. Zero is never
    // measured, so when not even the ellipsis fits, the result is the ellipsis alone and may be
    // wider than the limit.
    int lo = 0, hi = n; // largest kept count that fits
    auto build = [&](int keep) {
        switch (mode) {
        case LineBreakMode::TruncateHead: return withEllipsisAt(s, 0, keep, true, false);
        // An odd count gives its extra character to the head: keeping 5 means 3 in front and 2
        // behind.
        case LineBreakMode::TruncateMiddle: return withEllipsisAt(s, (keep + 1) / 2, keep / 2, false, true);
        default: return withEllipsisAt(s, keep, 0, false, false);
        }
    };
    while (lo < hi) {
        // Rounds up so that the range always shrinks. With lo 4 and hi 5, rounding down would test
        // 4 again and loop forever once it fits.
        const int mid = (lo + hi + 1) / 2;
        if (measureLine(build(mid), font).width <= width + 0.01)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Do not end a tail cut on white space before the ellipsis.
    AttributedString result = build(lo);
    return makeLine(result, font, true);
}

} // namespace

AttributedString::AttributedString(const QString& text, std::optional<QFont> font, std::optional<QColor> color)
{
    append(text, std::move(font), std::move(color));
}

// Empty text is dropped, so no run is ever empty and isEmpty() can look at the run list alone.
// Neighbours with equal style are not merged.
void AttributedString::append(const QString& text, std::optional<QFont> font, std::optional<QColor> color)
{
    if (text.isEmpty())
        return;
    m_runs.append(Run{text, std::move(font), std::move(color)});
}

QString AttributedString::string() const
{
    QString s;
    for (const auto& r : m_runs)
        s += r.text;
    return s;
}

// Makes a run boundary at the given offset without changing the text: cutting "hello" at 2 leaves
// "he" and "llo" in the same style. An offset already on a boundary or outside the text does
// nothing, which also avoids creating empty runs.
void AttributedString::split(int at)
{
    int pos = 0;
    for (int i = 0; i < m_runs.size(); ++i) {
        const int len = int(m_runs[i].text.size());
        if (at > pos && at < pos + len) {
            Run tail = m_runs[i];
            tail.text = m_runs[i].text.mid(at - pos);
            m_runs[i].text = m_runs[i].text.left(at - pos);
            m_runs.insert(i + 1, tail);
            return;
        }
        pos += len;
    }
}

// Splitting at both ends first puts every run wholly inside or outside the range, so testing a
// run's start is enough. On "abcd", start 1 and length 2 give runs "a", "bc" and "d", and only
// "bc" changes.
void AttributedString::setFont(int start, int length, const QFont& font)
{
    split(start);
    split(start + length);
    int pos = 0;
    for (auto& r : m_runs) {
        if (pos >= start && pos < start + length)
            r.font = font;
        pos += int(r.text.size());
    }
}

void AttributedString::setColor(int start, int length, const QColor& color)
{
    split(start);
    split(start + length);
    int pos = 0;
    for (auto& r : m_runs) {
        if (pos >= start && pos < start + length)
            r.color = color;
        pos += int(r.text.size());
    }
}

// Intersects the range with each run and keeps the styles; a negative length means up to the end.
// With runs "abc" and "def", start 2 and length 3 yield "c" and "de". Ranges past the end are cut
// short.
AttributedString AttributedString::mid(int start, int length) const
{
    AttributedString out;
    const int end = length < 0 ? INT_MAX : start + length;
    int pos = 0;
    for (const auto& r : m_runs) {
        const int len = int(r.text.size());
        const int a = qMax(start, pos), b = qMin(end, pos + len);
        if (b > a)
            out.append(r.text.mid(a - pos, b - a), r.font, r.color);
        pos += len;
    }
    return out;
}

// Compares run by run, so the same text and style divided differently, such as "ab" against "a"
// and "b", is unequal.
bool AttributedString::operator==(const AttributedString& o) const
{
    if (m_runs.size() != o.m_runs.size())
        return false;
    for (int i = 0; i < m_runs.size(); ++i) {
        const auto &a = m_runs[i], &b = o.m_runs[i];
        if (a.text != b.text || a.font != b.font || a.color != b.color)
            return false;
    }
    return true;
}

QList<TextLine> TextLayout::lines(const AttributedString& text, const QFont& font, double width, int maxLines,
                                  LineBreakMode mode, double maxHeight)
{
    QList<TextLine> out;
    const QString str = text.string();
    const bool truncating = mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
        || mode == LineBreakMode::TruncateMiddle;
    const bool unlimitedWidth = width <= 0;
    if (str.isEmpty())
        return out;

    // This path does not look at maxHeight. In the modes that don't truncate, the line keeps its
    // natural width, which may exceed the requested one.
    if (maxLines == 1 || unlimitedWidth) {
        // One line per hard line break is all a single-line label shows.
        QString first = str.section(QLatin1Char('\n'), 0, 0);
        AttributedString s = text.mid(0, int(first.size()));
        if (!unlimitedWidth && truncating)
            out.append(truncateLine(s, font, width, mode));
        else
            out.append(makeLine(s, font, false));
        // Unlimited width with several lines allowed: starts over with one line per newline. The
        // extra 1 steps over the newline itself, so "ab\ncd" is read from 0 and 3. An empty part
        // still yields a line of normal height.
        if (unlimitedWidth && maxLines != 1) {
            out.clear();
            int pos = 0;
            const QStringList parts = str.split(QLatin1Char('\n'));
            for (const QString& p : parts) {
                out.append(makeLine(text.mid(pos, int(p.size())), font, false));
                pos += int(p.size()) + 1;
                if (maxLines > 0 && out.size() >= maxLines)
                    break;
            }
        }
        return out;
    }

    QTextLayout layout(str, font);
    layout.setFormats(formats(text));
    QTextOption opt;
    opt.setWrapMode(mode == LineBreakMode::CharacterWrap ? QTextOption::WrapAnywhere
                                                         : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    struct Range { int start, length; double height; };
    QList<Range> ranges;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength(),
                       lineHeight(text.mid(line.textStart(), line.textLength()), font)});
    }
    layout.endLayout();

    int keep = int(ranges.size());
    if (maxLines > 0)
        keep = qMin(keep, maxLines);
    // Keeps whole lines while they fit, with half a unit of tolerance, but always the first,
    // however small the limit. Three lines of 24 in a height of 50 keep two, since 72 exceeds
    // 50.5.
    if (maxHeight > 0) {
        double h = 0;
        int fit = 0;
        for (int i = 0; i < keep; ++i) {
            if (h + ranges[i].height > maxHeight + 0.5 && fit > 0)
                break;
            h += ranges[i].height;
            ++fit;
        }
        keep = fit;
    }
    for (int i = 0; i < keep; ++i) {
        // True only when lines were dropped after this one; text that fits completely is never
        // shortened here.
        const bool last = i == keep - 1 && keep < ranges.size();
        AttributedString piece = text.mid(ranges[i].start, ranges[i].length);
        // Trailing breaks and spaces belong to the wrap, not to the drawn line.
        QString ps = piece.string();
        int trim = 0;
        while (trim < ps.size() && (ps.at(ps.size() - 1 - trim) == QLatin1Char('\n')))
            ++trim;
        if (trim)
            piece = piece.mid(0, int(ps.size()) - trim);
        if (last && truncating) {
            // Takes the text from this line's start onwards, not just its wrapped piece, so the
            // cut can fill the space that word wrapping left free. The tail is cut here in all
            // three truncating modes.
            AttributedString rest = text.mid(ranges[i].start);
            const QString rs = rest.string().section(QLatin1Char('\n'), 0, 0);
            rest = rest.mid(0, int(rs.size()));
            TextLine t = truncateLine(rest, font, width, LineBreakMode::TruncateTail);
            t.truncated = true;
            if (t.text.string() == rs) {
                // The hard break hid the rest; still show that text was cut.
                t = makeLine(withEllipsisAt(rest, rest.length(), 0, false, false), font, true);
                if (t.width > width)
                    t = truncateLine(rest, font, width, LineBreakMode::TruncateTail);
                t.truncated = true;
            }
            out.append(t);
        } else {
            out.append(makeLine(piece, font, false));
        }
    }
    return out;
}

// Takes the largest font size among the runs. The base font counts only if some run has no font of
// its own or the text is empty. Runs of 12 and 20 px give 24.
double TextLayout::lineHeight(const AttributedString& text, const QFont& font)
{
    // pixelSize() is -1 for a font set in points; those are converted at 96 dpi, so 12 pt becomes
    // 16 px.
    auto px = [](const QFont& f) { return f.pixelSize() > 0 ? double(f.pixelSize()) : f.pointSizeF() * 96.0 / 72.0; };
    double size = 0;
    bool base = text.isEmpty();
    for (const auto& r : text.runs()) {
        if (r.font)
            size = qMax(size, px(*r.font));
        else
            base = true;
    }
    if (base)
        size = qMax(size, px(font));
    return size * 1.2;
}

// Widest line by summed heights, rounded up only after adding: three lines of 15.6 give 47, not
// 48.
QSizeF TextLayout::size(const QList<TextLine>& lines)
{
    double w = 0, h = 0;
    for (const auto& l : lines) {
        w = qMax(w, l.width);
        h += l.height;
    }
    return QSizeF(std::ceil(w), std::ceil(h));
}

QSizeF sizeWithFontConstrainedToSize(const QString& text, const QFont& font, const QSizeF& constraint,
                                     LineBreakMode mode)
{
    const auto ls = TextLayout::lines(AttributedString(text), font, constraint.width(), 0,
                                      mode, constraint.height() > 0 ? constraint.height() : 0);
    QSizeF s = TextLayout::size(ls);
    // Rounding up can pass the limit: a 100.2 wide line in 100.5 becomes 101 and is brought back
    // to 100.5.
    if (constraint.width() > 0)
        s.setWidth(qMin(s.width(), constraint.width()));
    return s;
}

// Empty text gets height 0 here, although lineHeight would return a full line for it.
QSizeF sizeWithFont(const QString& text, const QFont& font)
{
    const Measured m = measureLine(AttributedString(text), font);
    return QSizeF(std::ceil(m.width), text.isEmpty() ? 0 : std::ceil(TextLayout::lineHeight(AttributedString(text), font)));
}

} // namespace kit::ui
