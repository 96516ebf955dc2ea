#include "kit/ui/NavigationItem.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/View.h"

namespace kit::ui {

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

void NavigationItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View* view)
{
    m_titleView = view;
    emit changed();
}

namespace {
void adopt(NavigationItem* owner, BarButtonItem* item)
{
    if (item && !item->parent())
        item->setParent(owner);
}
} // namespace

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item, bool)
{
    adopt(this, item);
    m_left = item;
    emit changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item, bool)
{
    adopt(this, item);
    m_right = item;
    emit changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    adopt(this, item);
    m_back = item;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    m_hidesBackButton = hides;
    emit changed();
}

} // namespace kit::ui
