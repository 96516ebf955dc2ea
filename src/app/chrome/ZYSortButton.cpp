/*
 * Builds a tab button whose title and two arrows are separate child views, and shows or hides the
 * arrows to match the sort direction. The title is measured once in the constructor, and
 * layoutSubviews() uses that stored size to place title and arrows as one centred group.
 * setCurrentDirection() does no layout of its own, because an arrow keeps its place whether hidden
 * or not.
 */
#include "app/chrome/ZYSortButton.h"

#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Text.h"

using namespace kit::ui;

namespace {

const QString kUSNewsTitle = QStringLiteral("U.S.News排名");
constexpr int kUSNewsSmallPart = 8; // "U.S.News" is set smaller so the tab fits a third of the row

AttributedString titleText(const QString& title)
{
    AttributedString text(title, Font::systemFontOfSize(15));
    // Needs an exact match: the first 8 characters get size 12 and the remaining two stay at 15.
    if (title == kUSNewsTitle)
        text.setFont(0, kUSNewsSmallPart, Font::systemFontOfSize(12));
    return text;
}

} // namespace

ZYSortButton::ZYSortButton(const QRectF& frame, const QString& title, QWidget* parent)
    : Button(Type::Custom, frame, parent), m_title(title)
{
    setAccessibilityLabel(title);
    const AttributedString text = titleText(title);
    // Measured from the same attributed text the label shows, so the smaller part counts with its
    // real width.
    m_titleSize = TextLayout::size(TextLayout::lines(text, Font::systemFontOfSize(15), 0, 1, LineBreakMode::Clip));

    m_label = new Label(QRectF(), this);
    m_label->setObjectName(QStringLiteral("sortTitle"));
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setShadowOffset(QSizeF(0, 0));
    m_label->setFont(Font::systemFontOfSize(15));
    m_label->setAttributedText(text);

    m_up = new ImageView(Image::named(QStringLiteral("school_center_sort_ascending.png")), this);
    m_up->setObjectName(QStringLiteral("ascendingArrow"));
    m_up->setUserInteractionEnabled(false);
    m_down = new ImageView(Image::named(QStringLiteral("school_center_sort_descending.png")), this);
    m_down->setObjectName(QStringLiteral("descendingArrow"));
    m_down->setUserInteractionEnabled(false);

    // Comes last because it uses the label, both arrows and m_titleSize.
    layoutSubviews();
}

void ZYSortButton::layoutSubviews()
{
    Button::layoutSubviews();
    const QRectF b = bounds();
    // Title and arrows (1 point gap + 9 points) are centred together.
    const double x = (b.width() - m_titleSize.width() - 10) / 2;
    m_label->setFrame(QRectF(x, (b.height() - m_titleSize.height()) / 2, m_titleSize.width(), m_titleSize.height()));
    const double arrowX = x + m_titleSize.width() + 1;
    // In a height of 46 the up arrow spans 18 to 23 and the down arrow 23 to 28, so they meet at
    // the middle.
    m_up->setFrame(QRectF(arrowX, (b.height() - 10) / 2, kArrowWidth, kArrowHeight));
    m_down->setFrame(QRectF(arrowX, b.height() / 2, kArrowWidth, kArrowHeight));
}

void ZYSortButton::setCurrentDirection(int direction)
{
    // Moves on with each call, even for an equal value: setting 2 twice leaves both fields at 2.
    m_lastDirection = m_currentDirection;
    m_currentDirection = direction;
    switch (direction) {
    case kDirectionAscending:
        m_up->setHidden(false);
        m_down->setHidden(true);
        break;
    case kDirectionDescending:
        m_up->setHidden(true);
        m_down->setHidden(false);
        break;
    case kDirectionNone:
        m_up->setHidden(false);
        m_down->setHidden(false);
        break;
    default:
        break;
    }
    update();
}

bool ZYSortButton::isAscendingArrowShown() const { return !m_up->isHidden(); }
bool ZYSortButton::isDescendingArrowShown() const { return !m_down->isHidden(); }
