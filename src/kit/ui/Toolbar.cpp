/*
 * Lays bar items out side by side over a background view that paints a picture or a gradient.
 * setItems stores the items and connects to them, rebuild collects their views, and layoutSubviews
 * places them. m_items and m_itemViews run in parallel by index, which the layout relies on. Both
 * hold guarded pointers, because items and views can be destroyed while the bar lives. The text
 * entries get their accessory bar from the factory method here.
 */
#include "kit/ui/Toolbar.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Font.h"

#include <QLinearGradient>
#include <QPainter>

namespace kit::ui {

namespace {

// The bar's own background: the back-most layer, under anything inserted above it.
class ToolbarBackground : public View {
public:
    explicit ToolbarBackground(Toolbar* bar) : View(bar->bounds(), bar), m_bar(bar)
    {
        setAutoresizingMask(FlexibleSize);
        setUserInteractionEnabled(false);
    }

protected:
    // A picture replaces gradient and top line altogether. Any style but the default paints near
    // black and ignores the tint colour.
    void draw(QPainter& p) override
    {
        const QRectF b = bounds();
        const Image bg = m_bar->backgroundImage();
        if (!bg.isNull()) {
            bg.draw(p, b);
            return;
        }
        QColor tint = m_bar->barStyle() == BarStyle::Default ? m_bar->tintColor() : QColor(10, 10, 10);
        const bool translucent = m_bar->isTranslucent();
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, tint.lighter(118));
        g.setColorAt(1, tint.darker(115));
        // Applies to the gradient only; it is set back before the dark line along the top edge,
        // which stays opaque.
        p.setOpacity(translucent ? 0.75 : 1.0);
        p.fillRect(b, g);
        p.setOpacity(1.0);
        p.fillRect(QRectF(0, 0, b.width(), 1), tint.darker(160));
    }

private:
    Toolbar* m_bar;
};

} // namespace

Toolbar::Toolbar(QWidget* parent)
    : View(QRectF(0, 0, 320, kHeight), parent), m_tint(palette::barTintDark())
{
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    // Created before any item view, so it starts out at the bottom of the stack. It reads
    // bounds(), which the base class has set by now.
    m_backgroundView = new ToolbarBackground(this);
    m_backgroundView->setObjectName(QStringLiteral("toolbarBackground"));
    m_backgroundView->show();
}

Toolbar::~Toolbar()
{
    // Items may be our children; their destruction must not call back into a half-destroyed bar.
    for (const auto& i : m_items) {
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    for (const auto& v : m_itemViews) {
        // Detached so that deleting the bar's children does not take the items' views along. A
        // view that has since moved to another parent is left alone.
        if (v && v->parentWidget() == this)
            v->removeFromSuperview();
    }
}

// The bar is returned without a parent, so the caller has to take it over. Its items are handed
// the bar as parent and go with it.
Toolbar* Toolbar::accessoryBarWithItem(const QString& title, QObject* receiver, std::function<void()> done)
{
    auto* bar = new Toolbar;
    bar->setObjectName(QStringLiteral("keyboardAccessoryBar"));
    bar->setBarStyle(BarStyle::BlackTranslucent);
    auto* item = new BarButtonItem(title, BarButtonItem::Style::Done, bar);
    QObject::connect(item, &BarButtonItem::triggered, receiver, std::move(done));
    bar->setItems({BarButtonItem::flexibleSpace(bar), item});
    return bar;
}

QList<BarButtonItem*> Toolbar::items() const
{
    QList<BarButtonItem*> list;
    for (const auto& i : m_items) {
        // Destroyed items are skipped, so a position in this list need not match the index in
        // m_items.
        if (i)
            list.append(i);
    }
    return list;
}

void Toolbar::setItems(const QList<BarButtonItem*>& items, bool)
{
    for (const auto& i : m_items) {
        // Drops the old connections to this bar only; an item that is also in the new list would
        // otherwise be connected twice.
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    m_items.clear();
    for (BarButtonItem* i : items) {
        if (!i)
            continue;
        m_items.append(i);
        connect(i, &BarButtonItem::changed, this, [this] { layoutSubviews(); });
        // Qt clears guarded pointers before it emits destroyed, so by the time rebuild runs the
        // entry is null and gets removed.
        connect(i, &QObject::destroyed, this, [this] { rebuild(); });
    }
    rebuild();
}

void Toolbar::rebuild()
{
    for (const auto& v : m_itemViews) {
        // Views that now sit in another parent are not pulled out of it.
        if (v && v->parentWidget() == this)
            v->removeFromSuperview();
    }
    m_itemViews.clear();
    m_items.removeAll(nullptr);
    for (const auto& i : m_items) {
        View* v = i ? i->itemView() : nullptr;
        // Null is stored as well, for an item without a view, so that both lists keep the same
        // indexes.
        m_itemViews.append(v);
        if (v)
            addSubview(v);
    }
    layoutSubviews();
}

void Toolbar::setTintColor(const QColor& color)
{
    m_tint = color;
    // The background view does the painting, so that is what needs the update, not the bar.
    m_backgroundView->update();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_style = style;
    m_backgroundView->update();
}

void Toolbar::setBackgroundImageForBarMetrics(const Image& image, BarMetrics)
{
    m_background = image;
    m_backgroundView->update();
}

// The first pass adds up fixed widths and counts flexible spaces, the second places the views. In
// a 320 wide bar with one flexible space and a 50 wide item, room is 320 - 24 - 50 = 246, so the
// item starts at 12 + 246 = 258 and ends at 308, just before the right margin. Two flexible spaces
// would get 123 each.
void Toolbar::layoutSubviews()
{
    const QRectF b = bounds();
    m_backgroundView->setFrame(b);
    double fixed = 0;
    int flexible = 0;
    int shown = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        BarButtonItem* item = m_items[i];
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            ++flexible;
            continue;
        }
        if (item->kind() == BarButtonItem::Kind::FixedSpace) {
            fixed += item->width();
            continue;
        }
        // value() gives null for an index past the end, so a layout that runs while rebuild is
        // still filling the list does no harm.
        if (View* v = m_itemViews.value(i))
            fixed += v->frame().width();
        ++shown;
    }
    const double spacing = kItemSpacing * qMax(0, shown - 1);
    const double room = b.width() - 2 * kEdgeMargin - fixed - spacing;
    // When the items need more than the bar has, flexible spaces shrink to 0 and the row runs on
    // to the right.
    const double flex = flexible > 0 ? qMax(0.0, room) / flexible : 0;
    double x = kEdgeMargin;
    bool first = true;
    for (int i = 0; i < m_items.size(); ++i) {
        BarButtonItem* item = m_items[i];
        if (!item)
            continue;
        switch (item->kind()) {
        case BarButtonItem::Kind::FlexibleSpace: x += flex; break;
        case BarButtonItem::Kind::FixedSpace: x += item->width(); break;
        default:
            if (View* v = m_itemViews.value(i)) {
                // The gap is added before each view except the first, even if a space item stands
                // between them.
                if (!first)
                    x += kItemSpacing;
                first = false;
                const QSizeF s = v->frame().size();
                // Centred vertically at the view's own size: a 30 high view in a 44 high bar gets
                // y 7.
                v->setFrame(QRectF(x, (b.height() - s.height()) / 2, s.width(), s.height()));
                x += s.width();
            }
            break;
        }
    }
}

} // namespace kit::ui
