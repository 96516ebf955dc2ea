/*
 * Shows a row of equally wide sort tabs and keeps one of them selected with a sort direction. A
 * touch on a button and a selection from code both end in apply(), which sets the direction of the
 * buttons, slides the highlight and then tells the delegate. The selection has no variable of its
 * own: it is read back from the buttons' directions. The constructor marks the first tab directly
 * instead of through apply(), so the delegate is asked for titles while the control is built but
 * hears of no selection.
 */
#include "app/chrome/ZYSlidingTabsControl.h"

#include "app/chrome/ZYSortButton.h"
#include "kit/ui/Animation.h"

#include <QPainter>

using namespace kit::ui;

ZYSlidingTabsTab::ZYSlidingTabsTab(const QRectF& frame, QWidget* parent)
    : View(frame, parent), m_image(Image::named(imageName()))
{
    setObjectName(QStringLiteral("slidingTab"));
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
}

void ZYSlidingTabsTab::draw(QPainter& painter) { m_image.draw(painter, bounds()); }

ZYSlidingTabsControl::ZYSlidingTabsControl(int tabCount, ZYSlidingTabsControlDelegate* delegate, QWidget* parent)
    : View(QRectF(0, 0, kWidth, kHeight), parent), m_delegate(delegate)
{
    setBackgroundColor(Qt::transparent);
    const int n = qMax(0, tabCount);
    // Three tabs give 320 / 3, about 106.67 points each; with no tabs the full width stands in,
    // which avoids a division by zero.
    const double w = n > 0 ? kWidth / n : kWidth;
    // Added first, so it lies under the buttons; one point wider on each side.
    m_tab = new ZYSlidingTabsTab(QRectF(-1, 0, w + 2, kHeight), this);
    m_tab->setHidden(n == 0);
    for (int i = 0; i < n; ++i) {
        // Titles are fetched here and not asked for again, so the delegate must be able to answer
        // during this constructor; without one the titles are empty.
        const QString title = m_delegate ? m_delegate->titleForAtIndex(this, i) : QString();
        auto* button = new ZYSortButton(QRectF(i * w, 0, w, kHeight), title);
        button->setTag(i);
        connect(button, &Control::touchUpInside, this, [this, button] { touchUpInsideAction(button); });
        m_buttons.append(button);
        addSubview(button);
        button->setCurrentDirection(ZYSortButton::kDirectionNone);
    }
    if (!m_buttons.isEmpty())
        m_buttons.first()->setCurrentDirection(ZYSortButton::kDirectionDescending);
}

void ZYSlidingTabsControl::setFrame(const QRectF& frame)
{
    View::setFrame(QRectF(frame.topLeft(), QSizeF(kWidth, kHeight)));
}

double ZYSlidingTabsControl::tabWidth() const
{
    return m_buttons.isEmpty() ? kWidth : kWidth / double(m_buttons.size());
}

int ZYSlidingTabsControl::selectedIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->currentDirection() != ZYSortButton::kDirectionNone)
            return i;
    }
    return -1;
}

int ZYSlidingTabsControl::directionAtIndex(int index) const
{
    if (index < 0 || index >= m_buttons.size())
        return ZYSortButton::kDirectionNone;
    return m_buttons[index]->currentDirection();
}

void ZYSlidingTabsControl::touchUpInsideAction(ZYSortButton* button)
{
    const int k = int(m_buttons.indexOf(button));
    if (k < 0)
        return;
    // A first touch selects the tab descending; every further touch reverses it.
    const int direction = button->currentDirection() == ZYSortButton::kDirectionDescending
        ? ZYSortButton::kDirectionAscending
        : ZYSortButton::kDirectionDescending;
    apply(k, direction);
}

void ZYSlidingTabsControl::selectTabIndexAndSortDirection(int index, int direction)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    if (direction != ZYSortButton::kDirectionAscending && direction != ZYSortButton::kDirectionDescending)
        direction = ZYSortButton::kDirectionDescending;
    apply(index, direction);
}

void ZYSlidingTabsControl::apply(int index, int direction)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == index)
            m_buttons[i]->setCurrentDirection(direction);
        else
            m_buttons[i]->setCurrentDirection(ZYSortButton::kDirectionNone);
    }
    // Keeps the one point overhang from the constructor: with three tabs, index 2 gives x = 2 *
    // 106.67 - 1, about 212.33.
    const QRectF target(QPointF(index * tabWidth() - 1, 0), m_tab->frame().size());
    Animation::animate(kSlideDuration, [this, target] { m_tab->setFrame(target); });
    // Told last, so selectedIndex() and directionAtIndex() already give the new state inside the
    // callback. It is also told when code selects the tab and direction that were already set.
    if (m_delegate)
        m_delegate->touchUpInsideTabIndexWithDirection(index, direction);
}
