/*
 * Builds a comparison grid out of labels and views and handles the taps and swipes on it. Work
 * runs in two stages: fill turns the schools into rows, texts and marks, and relayout measures
 * those texts and places the views. A new set of schools or a removed column goes through both
 * stages, a mere change of size only through the second. m_schools and m_columns run in parallel
 * by index, so they must change together. Signals tell the owner of a removed column, a touched
 * name and a new height.
 */
#include "schools/ZYSchoolCompareTableView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/RemoteImageView.h"
#include "kit/ui/Text.h"
#include "kit/ui/Transition.h"
#include "app/chrome/AdjustFontSize.h"
#include "schools/search/ZYSchoolLogo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

constexpr double kPad = 4;
constexpr double kCellPadV = 7;
constexpr double kLogoHeight = 26;
constexpr double kRemoveSize = 24;
const QColor kLine(0xdd, 0xdd, 0xdd);
const QColor kTitleBack(0xee, 0xf3, 0xfa);
const QColor kBlue(0x1f, 0x5f, 0xb4);
const QColor kBestText(0x1b, 0x7a, 0x2e);
const QColor kGrey(0x88, 0x88, 0x88);

// Four columns leave about 54 points a value: a point less keeps "约5942人" and "$13,450" on a line.
double valuePoints(double columnWidth) { return columnWidth >= 70 ? 13 : 12; }
// relayout measures with the same fonts the labels get. A label given another font than the one
// measured would no longer fit its frame.
QFont valueFont(bool best, double points) { return best ? Font::boldSystemFontOfSize(points) : Font::systemFontOfSize(points); }
QFont yearFont() { return Font::systemFontOfSize(10); }
QFont titleFont() { return Font::systemFontOfSize(12); }
QFont chineseFont() { return Font::boldSystemFontOfSize(13); }
QFont englishFont() { return Font::systemFontOfSize(10); }

// The font at the largest size, down to 8 points, at which no word of the text is wider than the
// column: "Cambridge" or "Massachusetts" shrinks a little instead of breaking inside the word.
QFont fitted(QFont font, const QString& text, double width)
{
    // Without a text or a width there is nothing to fit, as in a table too narrow for its columns,
    // so the font comes back unchanged.
    if (text.isEmpty() || width <= 0)
        return font;
    // The kit's fonts carry their size in pixels, a pixel a point.
    const int points = qRound(std::max(8.0, fontSizeWithFontConstrainedToSize(text, font, QSizeF(width, 1e6))));
    // The font only ever shrinks; one already small enough keeps its size.
    if (font.pixelSize() > points)
        font.setPixelSize(points);
    return font;
}

// An empty text counts as no height, so a cell without a second line needs no special case in the
// sums. Heights are rounded up, 15.2 to 16, so the frame is not lower than the text.
double textHeight(const QString& text, const QFont& font, double width)
{
    return text.isEmpty() ? 0 : std::ceil(sizeWithFontConstrainedToSize(text, font, QSizeF(width, 0)).height());
}

// What a cell shows: its value over its year, or a text over its bracketed part ("约5942人" over
// "21%"), so that narrow columns break where the reader would.
struct CellLines {
    QString main;
    QString under;
};

// A year takes the second line whenever there is one; only a cell without a year has its text
// split.
CellLines cellLines(const ZYComparisonCell& cell)
{
    if (!cell.year.isEmpty())
        return {cell.text, cell.year};
    // Matches only a full-width bracket pair that closes the text, with something before it:
    // "约5942人（21%）" gives "约5942人" and "21%". Text with ordinary brackets, or with more text after
    // the pair, stays on the main line whole.
    static const QRegularExpression bracketed(QStringLiteral("^(.+?)\\s*（([^（）]+)）$"));
    const QRegularExpressionMatch m = bracketed.match(cell.text);
    if (m.hasMatch())
        return {m.captured(1), m.captured(2)};
    return {cell.text, QString()};
}

Label* newLabel(QWidget* parent, const QFont& font, const QColor& color, TextAlignment alignment)
{
    auto* l = new Label(QRectF(), parent);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    // Goes with textHeight, which measures the text wrapped to the column: relayout makes room for
    // as many lines as the wrapping needs.
    l->setNumberOfLines(0);
    l->setLineBreakMode(LineBreakMode::WordWrap);
    l->setBackgroundColor(Qt::transparent);
    // Touches go to the table, which tells a tap on a name from a swipe over the column.
    l->setUserInteractionEnabled(false);
    return l;
}

} // namespace

const QColor& ZYSchoolCompareTableView::bestBackground()
{
    static const QColor c(0xdf, 0xf3, 0xdc);
    return c;
}

ZYSchoolCompareTableView::ZYSchoolCompareTableView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("compareTable"));
    setBackgroundColor(Qt::white);
}

ZYSchoolCompareTableView::~ZYSchoolCompareTableView() = default;

void ZYSchoolCompareTableView::setSchools(const QList<ZYComparedSchool>& schools)
{
    // Deleting a strip also deletes its children: logo, names, button and cells. It happens at
    // once, unlike in removeColumn, so this must not be called from a signal of one of those
    // buttons. The row titles belong to the table and are reused.
    for (Column& c : m_columns)
        delete c.strip;
    m_columns.clear();
    m_schools = schools;
    for (const ZYComparedSchool& s : std::as_const(m_schools))
        m_columns.append(makeColumn(s));
    fill();
}

// Makes a column's fixed views with no position yet. fill adds the cells and relayout sets the
// frames, so a new column is not usable before both have run.
ZYSchoolCompareTableView::Column ZYSchoolCompareTableView::makeColumn(const ZYComparedSchool& school)
{
    Column c;
    c.strip = new View(QRectF(), this);
    c.strip->setObjectName(QStringLiteral("compareColumn"));
    c.strip->setUserInteractionEnabled(true);
    c.strip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    c.logo = new RemoteImageView(QRectF(), c.strip);
    c.logo->setContentMode(ContentMode::ScaleAspectFit);
    c.logo->setUserInteractionEnabled(false);
    c.logo->setImageURL(ZYSchoolLogo::logoURL(school.school), QString::fromLatin1(ZYSchoolLogo::kPlaceholder));
    c.chinese = newLabel(c.strip, chineseFont(), QColor::fromRgbF(0.059f, 0.133f, 0.38f), TextAlignment::Center);
    c.chinese->setObjectName(QStringLiteral("compareChineseName"));
    c.chinese->setText(school.school.S_Name);
    c.english = newLabel(c.strip, englishFont(), QColor(0x55, 0x55, 0x55), TextAlignment::Center);
    c.english->setText(school.school.E_Name);
    c.remove = new Button(Button::Type::Custom, QRectF(0, 0, kRemoveSize, kRemoveSize), c.strip);
    c.remove->setObjectName(QStringLiteral("compareRemoveButton"));
    c.remove->setAccessibilityLabel(QStringLiteral("移除") + school.school.S_Name);
    c.remove->setImage(QStringLiteral("photo_delete_icon.png"));
    c.remove->setHidden(!m_managing);
    // The button remembers the school's ID and not its column, because indexes shift: when the
    // first of three columns goes, the third moves from 2 to 1. The current index is looked up at
    // the touch.
    const qint32 id = school.school.IndexID;
    connect(c.remove, &Control::touchUpInside, this, [this, id] {
        for (int i = 0; i < m_schools.size(); ++i)
            if (m_schools.at(i).school.IndexID == id) {
                // The list is changed by this call, so the loop must not go on.
                removeColumn(i);
                return;
            }
    });
    // Qt leaves a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    c.strip->show();
    return c;
}

// Rows, marks and texts from what the table holds; the views are only filled and placed.
void ZYSchoolCompareTableView::fill()
{
    m_rows = ZYSchoolComparison::rows(m_schools);
    // Title labels are added as needed and not deleted when the rows get fewer; the loop below
    // blanks the surplus. With 12 labels and 10 rows the last two get an empty text.
    while (m_titles.size() < m_rows.size()) {
        Label* t = newLabel(this, titleFont(), kBlue, TextAlignment::Left);
        t->setObjectName(QStringLiteral("compareRowTitle"));
        m_titles.append(t);
    }
    for (int r = 0; r < m_titles.size(); ++r) {
        m_titles.at(r)->setText(r < m_rows.size() ? m_rows.at(r).title : QString());
        m_titles.at(r)->setHidden(m_schools.isEmpty());
    }
    for (int col = 0; col < m_columns.size(); ++col) {
        Column& c = m_columns[col];
        // Cells grow in the same way, in step with the rows. They are children of the strip, so
        // they move and vanish with their column.
        while (c.cells.size() < m_rows.size()) {
            Cell cell;
            cell.back = new View(QRectF(), c.strip);
            cell.back->setUserInteractionEnabled(false);
            cell.value = newLabel(cell.back, valueFont(false, valuePoints(columnWidth())), QColor(0x33, 0x33, 0x33), TextAlignment::Center);
            cell.value->setObjectName(QStringLiteral("compareValue"));
            cell.year = newLabel(cell.back, yearFont(), kGrey, TextAlignment::Center);
            cell.year->setObjectName(QStringLiteral("compareYear"));
            cell.back->show();
            c.cells.append(cell);
        }
        for (int r = 0; r < m_rows.size(); ++r) {
            // value() gives a default cell where a row has none for this column, and the const
            // reference keeps that temporary alive for the pass.
            const ZYComparisonCell& data = m_rows.at(r).cells.value(col);
            Cell& cell = c.cells[r];
            cell.back->setBackgroundColor(data.best ? bestBackground() : QColor(Qt::transparent));
            cell.value->setTextColor(data.best ? kBestText : QColor(0x33, 0x33, 0x33));
            const CellLines lines = cellLines(data);
            cell.value->setText(lines.main);
            cell.year->setText(lines.under);
            cell.year->setHidden(lines.under.isEmpty());
        }
    }
    relayout();
}

// What the title column leaves is shared equally. A table 320 wide with four schools gives (320 -
// 70) / 4 = 62.5 each. Without columns the answer is 0, which avoids the division.
double ZYSchoolCompareTableView::columnWidth() const
{
    return m_columns.isEmpty() ? 0 : (bounds().width() - kTitleWidth) / double(m_columns.size());
}

// Measures first and places afterwards, since a row's height depends on its tallest cell over the
// whole width. It reads only what fill stored, so it can run again at any width.
void ZYSchoolCompareTableView::relayout()
{
    const double w = columnWidth();
    const double inner = std::max(0.0, w - 2 * kPad);
    // The header is as high as the tallest pair of names.
    double names = 0;
    for (const Column& c : std::as_const(m_columns))
        names = std::max(names, textHeight(c.chinese->text(), chineseFont(), inner) + 2
                                    + textHeight(c.english->text(), fitted(englishFont(), c.english->text(), inner), inner));
    // Margin, logo, gap, names, margin. If one school's names need 42 points and the others' 30,
    // the header is 8 + 26 + 4 + 42 + 8 = 88 for each column.
    m_headerHeight = m_columns.isEmpty() ? 0 : 8 + kLogoHeight + 4 + names + 8;

    // Both lists are rebuilt together, one entry for each row; the drawing and the geometry
    // getters index them in parallel.
    m_rowTops.clear();
    m_rowHeights.clear();
    double y = m_headerHeight;
    for (int r = 0; r < m_rows.size(); ++r) {
        // The title is measured at 70 - 8 - 2 = 60 points, the width its frame gets further down.
        // The two must stay equal, or a wrapped title would be cut.
        double h = textHeight(m_rows.at(r).title, titleFont(), kTitleWidth - 2 * kPad - 2);
        for (const ZYComparisonCell& cell : m_rows.at(r).cells) {
            const CellLines lines = cellLines(cell);
            // Best cells are measured in bold, as they are shown, because bold text is wider and
            // may wrap onto one more line.
            h = std::max(h, textHeight(lines.main, fitted(valueFont(cell.best, valuePoints(w)), lines.main, inner), inner)
                                + textHeight(lines.under, yearFont(), inner));
        }
        // Padding goes above and below: a tallest content of 26 makes a row of 40.
        h += 2 * kCellPadV;
        m_rowTops.append(y);
        m_rowHeights.append(h);
        y += h;
    }

    for (int r = 0; r < m_titles.size() && r < m_rows.size(); ++r)
        m_titles.at(r)->setFrame(QRectF(kPad + 2, m_rowTops.at(r), kTitleWidth - 2 * kPad - 2, m_rowHeights.at(r)));
    for (int col = 0; col < m_columns.size(); ++col) {
        Column& c = m_columns[col];
        // Strips stand side by side after the titles and cover the full height, which lets
        // columnAt find a column from any row. At a width of 62.5 the third one starts at 195.
        c.strip->setFrame(QRectF(kTitleWidth + col * w, 0, w, y));
        c.logo->setFrame(QRectF(kPad, 8, inner, kLogoHeight));
        const double cnH = textHeight(c.chinese->text(), chineseFont(), inner);
        c.chinese->setFrame(QRectF(kPad, 8 + kLogoHeight + 4, inner, cnH));
        const QFont english = fitted(englishFont(), c.english->text(), inner);
        c.english->setFont(english);
        c.english->setFrame(QRectF(kPad, 8 + kLogoHeight + 4 + cnH + 2, inner, textHeight(c.english->text(), english, inner)));
        c.remove->setFrame(QRectF(0, 0, kRemoveSize, kRemoveSize));
        c.remove->setHidden(!m_managing);
        // The button's square of 24 points overlaps the logo, which begins at (4, 8), so it is
        // brought to the front.
        c.remove->raise();
        for (int r = 0; r < c.cells.size(); ++r) {
            Cell& cell = c.cells[r];
            // Cells beyond the current rows are hidden and kept for a later, longer set;
            // m_rowHeights has no entry for them.
            if (r >= m_rows.size()) {
                cell.back->setHidden(true);
                continue;
            }
            cell.back->setHidden(false);
            const double h = m_rowHeights.at(r);
            // Starting one point in and one down leaves the grid lines painted by draw uncovered.
            // The labels inside use kPad - 1 to make up for that point and line up with the names
            // above.
            cell.back->setFrame(QRectF(1, m_rowTops.at(r) + 1, w - 1, h - 1));
            const ZYComparisonCell& data = m_rows.at(r).cells.value(col);
            const CellLines lines = cellLines(data);
            const QFont valueFontFitted = fitted(valueFont(data.best, valuePoints(w)), lines.main, inner);
            cell.value->setFont(valueFontFitted);
            const double vh = textHeight(lines.main, valueFontFitted, inner);
            const double yh = textHeight(lines.under, yearFont(), inner);
            // Value and year are centred as one block. In a row of 40 with heights of 16 and 12
            // the block starts at (39 - 28) / 2 = 5.5.
            const double top = (h - 1 - vh - yh) / 2;
            cell.value->setFrame(QRectF(kPad - 1, top, inner, vh));
            cell.year->setFrame(QRectF(kPad - 1, top + vh, inner, yh));
        }
    }
    const double height = contentHeight();
    // Should setFrame lead back here through layoutSubviews, the second pass finds the same height
    // and stops. The half point of tolerance also keeps rounding from sending heightChanged again.
    if (std::abs(frame().height() - height) > 0.5) {
        setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), height)));
        emit heightChanged(height);
    }
    // The grid lines are painted, not views, so moved rows need a repaint.
    update();
}

// The bottom of the last row, or just the header when there are no rows.
double ZYSchoolCompareTableView::contentHeight() const
{
    return m_rowTops.isEmpty() ? m_headerHeight : m_rowTops.last() + m_rowHeights.last();
}

// A new width changes the column width and so the wrapping and the row heights; the texts
// themselves stay as fill set them.
void ZYSchoolCompareTableView::layoutSubviews()
{
    if (!m_columns.isEmpty())
        relayout();
}

void ZYSchoolCompareTableView::draw(QPainter& p)
{
    if (m_columns.isEmpty())
        return;
    const double width = bounds().width();
    const double bottom = contentHeight();
    // The title background goes first because the row lines cross it. The line at the first row's
    // top is also the lower edge of the header.
    p.fillRect(QRectF(0, 0, kTitleWidth, bottom), kTitleBack);
    for (int r = 0; r < m_rowTops.size(); ++r)
        p.fillRect(QRectF(0, m_rowTops.at(r), width, 1), kLine);
    const double w = columnWidth();
    for (int col = 0; col < m_columns.size(); ++col)
        p.fillRect(QRectF(kTitleWidth + col * w, 0, 1, bottom), kLine);
    // Drawn one point above the bottom so that it still falls inside the view.
    p.fillRect(QRectF(0, bottom - 1, width, 1), kLine);
}

QRectF ZYSchoolCompareTableView::columnRect(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_columns.at(column).strip->frame();
}

// The header part of a column, logo included. mouseReleaseEvent uses it to tell a touch on a
// school from one on its values.
QRectF ZYSchoolCompareTableView::nameRect(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const Column& c = m_columns.at(column);
    const QRectF strip = c.strip->frame();
    return QRectF(strip.x(), 0, strip.width(), m_headerHeight);
}

// The full grid cell, including the one-point line that the cell's background leaves free.
QRectF ZYSchoolCompareTableView::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_rowTops.size() || column < 0 || column >= m_columns.size())
        return {};
    const double w = columnWidth();
    return QRectF(kTitleWidth + column * w, m_rowTops.at(row), w, m_rowHeights.at(row));
}

Button* ZYSchoolCompareTableView::removeButton(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).remove : nullptr;
}

Label* ZYSchoolCompareTableView::valueLabel(int row, int column) const
{
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= m_rows.size())
        return nullptr;
    // value(row) yields an empty Cell for a row the column does not have, and the label in it is
    // null.
    return m_columns.at(column).cells.value(row).value;
}

Label* ZYSchoolCompareTableView::yearLabel(int row, int column) const
{
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= m_rows.size())
        return nullptr;
    return m_columns.at(column).cells.value(row).year;
}

Label* ZYSchoolCompareTableView::titleLabel(int row) const { return m_titles.value(row); }

Label* ZYSchoolCompareTableView::chineseNameLabel(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).chinese : nullptr;
}

void ZYSchoolCompareTableView::setManaging(bool managing)
{
    m_managing = managing;
    // The buttons lie over the header and take no room of their own, so showing them needs no new
    // layout. The kept flag covers columns made later.
    for (Column& c : m_columns)
        c.remove->setHidden(!managing);
}

bool ZYSchoolCompareTableView::removeColumn(int column)
{
    if (column < 0 || column >= m_columns.size())
        return false;
    // The new layout is drawn at once; the old one fades out over it.
    addTransition(Transition::fade(0.2));
    // Both lists lose the same index before fill runs, because fill pairs rows and columns by
    // position.
    const qint32 id = m_schools.takeAt(column).school.IndexID;
    Column c = m_columns.takeAt(column);
    // deleteLater waits for the event loop, so the strip is hidden now to keep it out of the new
    // layout.
    c.strip->hide();
    c.strip->deleteLater(); // its remove button may be the sender
    fill();
    // Sent last, so a receiver that asks the table finds it already without the column.
    emit columnRemoved(id);
    return true;
}

// Gives -1 over the row titles, which removeColumn refuses, so a swipe there removes nothing.
int ZYSchoolCompareTableView::columnAt(const QPointF& p) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).strip->frame().contains(p))
            return i;
    return -1;
}

void ZYSchoolCompareTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_swipe.press(event->position());
    event->accept();
}

void ZYSchoolCompareTableView::mouseMoveEvent(QMouseEvent* event)
{
    // The column is taken from where the press began, not from where the pointer is now, since a
    // sideways swipe may end over a neighbour.
    if (m_swipe.move(event->position()))
        removeColumn(columnAt(m_swipe.pressPosition()));
}

void ZYSchoolCompareTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_swipe.isPressed() || event->button() != Qt::LeftButton)
        return;
    m_swipe.release();
    // The swipe has already had its effect. Going on could report the school that has since moved
    // under the pressed point.
    if (m_swipe.hasSwiped())
        return;
    const QPointF pressed = m_swipe.pressPosition();
    const QPointF d = event->position() - pressed;
    // A tap may drift up to 10 points: a move of (6, 8) is exactly 10 and still counts, (8, 8) is
    // about 11.3 and does not.
    if (std::hypot(d.x(), d.y()) > 10)
        return;
    const int column = columnAt(pressed);
    if (column >= 0 && nameRect(column).contains(pressed))
        emit nameTouched(m_schools.at(column).school.IndexID);
}

void ZYSchoolCompareTableView::touchesCancelled() { m_swipe.cancel(); }
