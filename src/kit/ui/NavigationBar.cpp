/*
 * Shows the top item of a stack, using the item's own views or the bar's title label and back
 * button. Every change to the stack, and the changed signal of an item in it, ends in refresh(),
 * which detaches the old views, picks and adds the new ones and calls layoutSubviews() to place
 * them. Items and shown views are held in QPointers, so a deleted one reads as null and is
 * skipped. Painting is separate: draw() uses the background picture chosen by the bar's height, or
 * a gradient when there is none.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"

#include <QLinearGradient>
#include <QPainter>

namespace kit::ui {

namespace {
constexpr double kSideMargin = 5;
constexpr double kTitleGap = 6;
} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : View(QRectF(0, 0, 320, kHeight), parent), m_tint(palette::barTint()),
      m_titleFont(Font::boldSystemFontOfSize(20)), m_titleColor(Qt::white)
{
    setAutoresizingMask(FlexibleWidth);
    m_titleLabel = new Label(QRectF(), this);
    m_titleLabel->setFont(m_titleFont);
    m_titleLabel->setTextColor(m_titleColor);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setShadowColor(QColor(0, 0, 0, 80));
    m_titleLabel->setShadowOffset(QSizeF(0, -1));
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));

    m_backButton = new Button(Button::Type::Custom, QRectF(), this);
    m_backButton->setObjectName(QStringLiteral("navigationBackButton"));
    // Caps of 14 on the left and 6 on the right keep the picture's ends in shape while the middle
    // stretches with the title. The content insets below, 15 and 8, are slightly wider, so the
    // text stays off the ends.
    m_backButton->setBackgroundImage(Image::named(QStringLiteral("bar_back_button.png"))
                                         .resizableImageWithCapInsets(QMarginsF(14, 0, 6, 0)));
    m_backButton->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    m_backButton->setTitleShadowColor(QColor(0, 0, 0, 90));
    m_backButton->titleLabel()->setShadowOffset(QSizeF(0, -1));
    m_backButton->setContentEdgeInsets(QMarginsF(15, 0, 8, 0));
    m_backButton->hide();
    connect(m_backButton, &Control::touchUpInside, this, &NavigationBar::backButtonTapped);
}

NavigationBar::~NavigationBar()
{
    // Unhooks refresh() first, so an item that signals during teardown cannot call into a
    // half-destroyed bar.
    for (const auto& i : m_items) {
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    // Item views belong to their items, not to the bar.
    for (QPointer<View> v : {m_shownLeft, m_shownRight, m_shownTitleView}) {
        // Taken out before the QWidget destructor runs, which would delete them as children of the
        // bar. The parent check leaves alone a view that has since moved elsewhere.
        if (v && v->parentWidget() == this && v != m_backButton)
            v->removeFromSuperview();
    }
}

void NavigationBar::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_style = style;
    update();
}

void NavigationBar::setBackgroundImageForBarMetrics(const Image& image, BarMetrics metrics)
{
    if (image.isNull() && image.name().isEmpty())
        m_backgrounds.remove(int(metrics));
    else
        m_backgrounds.insert(int(metrics), image);
    update();
}

BarMetrics NavigationBar::currentBarMetrics() const
{
    return bounds().height() <= 40 ? BarMetrics::LandscapePhone : BarMetrics::Default;
}

Image NavigationBar::currentBackgroundImage() const
{
    // A low bar without a landscape entry falls back to the default picture; with no entry there
    // either, value() returns a null image and draw() paints the gradient.
    if (currentBarMetrics() == BarMetrics::LandscapePhone && m_backgrounds.contains(int(BarMetrics::LandscapePhone)))
        return m_backgrounds.value(int(BarMetrics::LandscapePhone));
    return m_backgrounds.value(int(BarMetrics::Default));
}

void NavigationBar::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    m_titleLabel->setFont(font);
    layoutSubviews();
}

void NavigationBar::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    m_titleLabel->setTextColor(color);
}

QList<NavigationItem*> NavigationBar::items() const
{
    QList<NavigationItem*> list;
    for (const auto& i : m_items) {
        if (i)
            list.append(i);
    }
    return list;
}

void NavigationBar::setItems(const QList<NavigationItem*>& items, bool)
{
    // Old items are disconnected before the new list is connected; otherwise an item kept across a
    // push would hold two connections and refresh the bar twice for each change.
    for (const auto& i : m_items) {
        if (i)
            disconnect(i, nullptr, this, nullptr);
    }
    m_items.clear();
    for (NavigationItem* i : items) {
        m_items.append(i);
        connect(i, &NavigationItem::changed, this, &NavigationBar::refresh);
    }
    refresh();
}

void NavigationBar::pushNavigationItem(NavigationItem* item, bool animated)
{
    QList<NavigationItem*> list = items();
    list.append(item);
    setItems(list, animated);
}

NavigationItem* NavigationBar::popNavigationItemAnimated(bool animated)
{
    QList<NavigationItem*> list = items();
    if (list.isEmpty())
        return nullptr;
    NavigationItem* top = list.takeLast();
    setItems(list, animated);
    return top;
}

NavigationItem* NavigationBar::topItem() const
{
    const auto list = items();
    return list.isEmpty() ? nullptr : list.last();
}

NavigationItem* NavigationBar::backItem() const
{
    const auto list = items();
    return list.size() < 2 ? nullptr : list.at(list.size() - 2);
}

View* NavigationBar::titleView() const { return m_shownTitleView; }
View* NavigationBar::leftView() const { return m_shownLeft; }
View* NavigationBar::rightView() const { return m_shownRight; }
bool NavigationBar::isBackButtonShown() const { return m_shownLeft == m_backButton && !m_backButton->isHidden(); }

void NavigationBar::refresh()
{
    NavigationItem* top = topItem();
    NavigationItem* back = backItem();
    auto detach = [this](QPointer<View>& v) {
        // The back button stays a child of the bar and is only hidden. A view that another parent
        // has taken since is just forgotten, not pulled out of its new place.
        if (v && v != m_backButton && v->parentWidget() == this)
            v->removeFromSuperview();
        v = nullptr;
    };
    detach(m_shownLeft);
    detach(m_shownRight);
    detach(m_shownTitleView);
    m_backButton->hide();
    if (top) {
        if (BarButtonItem* left = top->leftBarButtonItem()) {
            m_shownLeft = left->itemView();
        } else if (back && !top->hidesBackButton()) {
            // The previous item's back item supplies the title if it has one, else the previous
            // item itself. An empty title or one over six characters gives way to the standard
            // word: "Photos" (6) stays, "Settings" (8) is replaced.
            QString title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
            if (title.isEmpty() || title.size() > 6)
                title = QStringLiteral("返回");
            m_backButton->setTitle(title);
            m_backButton->setAccessibilityLabel(title);
            m_shownLeft = m_backButton;
        }
        if (BarButtonItem* right = top->rightBarButtonItem())
            m_shownRight = right->itemView();
        m_shownTitleView = top->titleView();
        m_titleLabel->setText(top->title());
    } else {
        m_titleLabel->setText(QString());
    }
    for (QPointer<View> v : {m_shownLeft, m_shownRight, m_shownTitleView}) {
        if (v) {
            addSubview(v);
            v->show();
        }
    }
    m_titleLabel->setHidden(m_shownTitleView != nullptr);
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    const QRectF b = bounds();
    double leftEdge = kSideMargin, rightEdge = b.width() - kSideMargin;
    if (m_shownLeft) {
        QSizeF s = m_shownLeft->frame().size();
        // The back button is sized from its title, held between 50 and 110 points wide and 30
        // high; item views keep the size they came with. In a 44-point bar the button sits at y =
        // 7.
        if (m_shownLeft == m_backButton)
            s = QSizeF(qBound(50.0, m_backButton->sizeThatFits(QSizeF()).width(), 110.0), 30);
        m_shownLeft->setFrame(QRectF(kSideMargin, (b.height() - s.height()) / 2, s.width(), s.height()));
        leftEdge = m_shownLeft->frame().right() + kTitleGap;
    }
    if (m_shownRight) {
        const QSizeF s = m_shownRight->frame().size();
        m_shownRight->setFrame(QRectF(b.width() - kSideMargin - s.width(), (b.height() - s.height()) / 2,
                                      s.width(), s.height()));
        rightEdge = m_shownRight->frame().left() - kTitleGap;
    }
    // The title is centred on the bar when the items leave room, else in the room left.
    auto place = [&](View* v, const QSizeF& want) {
        // On a 320-point bar with a 50-point back button and no right view, leftEdge is 5 + 50 + 6
        // = 61 and rightEdge is 315. A title 100 wide is centred at x = 110; one 240 wide would be
        // centred at 40, so qBound moves it to 61. The qMax calls keep the width from going
        // negative and the upper bound from falling below the lower one when there is no room.
        const double w = qMin(want.width(), qMax(0.0, rightEdge - leftEdge));
        double x = (b.width() - w) / 2;
        x = qBound(leftEdge, x, qMax(leftEdge, rightEdge - w));
        v->setFrame(QRectF(std::round(x), std::round((b.height() - want.height()) / 2), w, want.height()));
    };
    if (m_shownTitleView)
        place(m_shownTitleView, m_shownTitleView->frame().size());
    const QSizeF ts = m_titleLabel->sizeThatFits(QSizeF());
    place(m_titleLabel, QSizeF(ts.width() + 2, qMax(ts.height(), 24.0)));
}

void NavigationBar::draw(QPainter& p)
{
    const QRectF b = bounds();
    const Image bg = currentBackgroundImage();
    if (!bg.isNull()) {
        bg.draw(p, b);
        return;
    }
    // Both black styles paint the same opaque dark colour and ignore the tint.
    QColor tint = m_style == BarStyle::Default ? m_tint : QColor(20, 20, 20);
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, tint.lighter(118));
    g.setColorAt(0.5, tint);
    g.setColorAt(1, tint.darker(112));
    p.fillRect(b, g);
    p.fillRect(QRectF(0, 0, b.width(), 1), QColor(255, 255, 255, 70));
    p.fillRect(QRectF(0, b.height() - 1, b.width(), 1), tint.darker(150));
}

} // namespace kit::ui
