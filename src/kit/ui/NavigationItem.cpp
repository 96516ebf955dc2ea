#include "kit/ui/NavigationItem.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/View.h"

namespace kit::ui {

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // The title view is ours; a bar showing it only borrows it.
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void NavigationItem::setTitleView(View* view)
{
    if (view == m_titleView)
        return;
    QPointer<View> old = m_titleView;
    m_titleView = view;
    emit changed(); // a bar showing the old one lets go of it first
    delete old.data();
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
