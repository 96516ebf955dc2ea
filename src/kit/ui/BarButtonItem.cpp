/*
 * Describes one slot of a bar and builds the view for it on demand. The constructors only record a
 * kind and its data; itemView() makes a button the first time a bar asks for one, keeps it in
 * m_customView and connects its touch to trigger(). From then on setTitle() and setEnabled()
 * update that live view as well as the stored values, and the setters emit changed() so that a
 * listener can lay out again.
 */
#include "kit/ui/BarButtonItem.h"

#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"

namespace kit::ui {

BarButtonItem::BarButtonItem(View* customView, QObject* parent)
    : QObject(parent), m_kind(Kind::CustomView), m_customView(customView)
{
}

BarButtonItem::BarButtonItem(const QString& title, Style style, QObject* parent)
    : QObject(parent), m_kind(Kind::Title), m_style(style), m_title(title)
{
}

BarButtonItem::BarButtonItem(const kit::ui::Image& image, Style style, QObject* parent)
    : QObject(parent), m_kind(Kind::Image), m_style(style), m_image(image)
{
}

BarButtonItem* BarButtonItem::flexibleSpace(QObject* parent)
{
    auto* item = new BarButtonItem(QString(), Style::Plain, parent);
    // The constructor used here marks the item as Title, so the kind is replaced before the item
    // is handed out; itemView() would otherwise build an empty button for a space.
    item->m_kind = Kind::FlexibleSpace;
    return item;
}

BarButtonItem* BarButtonItem::fixedSpace(double width, QObject* parent)
{
    auto* item = new BarButtonItem(QString(), Style::Plain, parent);
    item->m_kind = Kind::FixedSpace;
    item->m_width = width;
    return item;
}

BarButtonItem::~BarButtonItem()
{
    // The item owns its view; a bar only borrows it (and lets go when it refreshes), so a view
    // still shown would otherwise be orphaned by the bar's next rebuild.
    delete m_customView.data();
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    if (m_customView && m_kind == Kind::Title) {
        if (auto* b = qobject_cast<Button*>(m_customView.data())) {
            b->setTitle(title);
            b->setSize(QSizeF(qMax(48.0, b->sizeThatFits(QSizeF()).width()), 30));
        }
    }
    emit changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_customView)
        m_customView->setEnabled(enabled);
    emit changed();
}

View* BarButtonItem::itemView()
{
    if (m_kind == Kind::FlexibleSpace || m_kind == Kind::FixedSpace)
        return nullptr;
    // A caller's view and a button built earlier share this pointer, so repeated calls give the
    // same view.
    if (m_customView)
        return m_customView;
    // A bordered bar button in the bar's colours.
    auto* b = new Button(Button::Type::Custom);
    b->setTitle(m_title);
    b->titleLabel()->setFont(Font::boldSystemFontOfSize(13));
    b->setTitleColor(Qt::white);
    b->setTitleColor(QColor(255, 255, 255, 115), ControlStateDisabled); // dimmed with its key
    b->setTitleShadowColor(QColor(0, 0, 0, 90));
    b->titleLabel()->setShadowOffset(QSizeF(0, -1));
    if (!m_image.isNull())
        b->setImage(m_image);
    if (m_style != Style::Plain) {
        b->setBackgroundImage(Image::named(m_style == Style::Done ? QStringLiteral("bar_button_done.png")
                                                                  : QStringLiteral("bar_button.png"))
                                  .stretchableImageWithLeftCapWidthTopCapHeight(6, 0));
    }
    b->setContentEdgeInsets(QMarginsF(10, 0, 10, 0));
    const QSizeF fit = b->sizeThatFits(QSizeF());
    // The fit already includes the 20 points of side insets. With a narrow background, a bordered
    // title measuring 20 fits in 40 and is raised to 48, while one measuring 40 keeps its 60.
    b->setFrame(QRectF(0, 0, qMax(m_style == Style::Plain ? 30.0 : 48.0, fit.width()), 30));
    // The item may have been disabled before it had a view, so the stored flag is applied now.
    b->setEnabled(m_enabled);
    b->setAccessibilityLabel(m_title);
    connect(b, &Control::touchUpInside, this, &BarButtonItem::trigger);
    m_customView = b;
    return b;
}

} // namespace kit::ui
