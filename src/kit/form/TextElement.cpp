/*
 * Shows a paragraph in a table row: heightForTableView measures the text, makeCell builds a cell
 * with an empty label, and configureCell fills and places that label.
 */
#include "kit/form/TextElement.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

#include <cmath>

namespace kit::form {

namespace {
// Links makeCell, which sets the tag, to configureCell, which finds the label by it.
constexpr int kTextLabelTag = 1;
}

TextElement::TextElement(const QString& text, QObject* parent)
    : Element(QString(), QString(), parent)
    , m_text(text)
    , m_font(ui::Font::systemFontOfSize(16))
    , m_color(Qt::black)
{
}

void TextElement::setText(const QString& text)
{
    m_text = text;
    refreshCell();
}

// A grouped table 320 wide leaves 320 - 20 - 20 = 280 for text, a plain one 300. With no table, or
// one not yet laid out, 320 is assumed.
double TextElement::textWidth(ui::TableView* tableView) const
{
    // The grouped rows stand 10 points in from each side.
    const double width = tableView && tableView->frame().width() > 0 ? tableView->frame().width() : 320;
    const double inset = tableView && tableView->style() == ui::TableViewStyle::Grouped ? 20 : 0;
    return qMax(40.0, width - inset - 2 * kMargin);
}

double TextElement::heightForTableView(ui::TableView* tableView) const
{
    ui::Label probe;
    probe.setFont(m_font);
    probe.setNumberOfLines(0);
    probe.setText(m_text);
    const QSizeF size = probe.sizeThatFits(QSizeF(textWidth(tableView), 10000));
    // Rounded up so the last line is not cut: a text 45.2 high gives 46 + 20 = 66. The two margins
    // match those configureCell leaves around the label.
    return qMax(kDefaultHeight, std::ceil(size.height()) + 2 * kMargin);
}

ui::TableViewCell* TextElement::makeCell(const QString& reuseIdentifier)
{
    auto* cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto* label = new ui::Label;
    label->setTag(kTextLabelTag);
    label->setObjectName(QStringLiteral("formTextLabel"));
    label->setNumberOfLines(0);
    label->setBackgroundColor(Qt::transparent);
    label->setAutoresizingMask(ui::FlexibleSize);
    cell->contentView()->addSubview(label);
    return cell;
}

void TextElement::configureCell(ui::TableViewCell* cell)
{
    auto* label = qobject_cast<ui::Label*>(cell->contentView()->viewWithTag(kTextLabelTag));
    // A cell without the tagged label is left as it is.
    if (!label)
        return;
    label->setFont(m_font);
    label->setTextColor(m_color);
    label->setText(m_text);
    const QRectF b = cell->contentView()->bounds();
    label->setFrame(QRectF(kMargin, kMargin, qMax(0.0, b.width() - 2 * kMargin), qMax(0.0, b.height() - 2 * kMargin)));
}

} // namespace kit::form
