/*
 * Draws a settings row whose detail text follows its title and which can carry a badge at the
 * right. No field holds the badge: setBadgeShown and layoutSubviews both find it through badge(),
 * by its tag in the content view.
 */
#include "settings/ZYSettingUpdateVersionCell.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"

#include <QFontMetricsF>
#include <cmath>

using namespace kit::ui;

ZYSettingUpdateVersionCell::ZYSettingUpdateVersionCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Value1, reuseIdentifier, parent)
{
    detailTextLabel()->setFont(Font::systemFontOfSize(12));
}

BadgeView* ZYSettingUpdateVersionCell::badge() const
{
    return qobject_cast<BadgeView*>(contentView()->viewWithTag(kBadgeTag));
}

void ZYSettingUpdateVersionCell::setBadgeShown(bool shown)
{
    BadgeView* b = badge();
    if (!shown) {
        if (b) {
            b->removeFromSuperview();
            b->deleteLater();
        }
        return;
    }
    if (!b) {
        b = new BadgeView(contentView());
        b->setTag(kBadgeTag);
    }
    b->setBadgeText(QStringLiteral("1"));
    setNeedsLayout();
}

void ZYSettingUpdateVersionCell::layoutSubviews()
{
    // The base class goes first because the title keeps the position it gives; only the width is
    // replaced, which moves the detail text.
    TableViewCell::layoutSubviews();
    Label* title = textLabel();
    Label* detail = detailTextLabel();
    const QRectF content = contentView()->bounds();
    // The version follows the title instead of standing at the right edge.
    const double titleWidth = std::ceil(QFontMetricsF(title->font()).horizontalAdvance(title->text()));
    QRectF t = title->frame();
    t.setWidth(titleWidth);
    title->setFrame(t);
    const QSizeF d = detail->sizeThatFits(QSizeF(content.width(), content.height()));
    // A title from x 15 that is 60 wide ends at 75, so the detail starts at 89.
    detail->setFrame(QRectF(t.right() + kDetailGap, (content.height() - d.height()) / 2, d.width(), d.height()));
    if (BadgeView* b = badge()) {
        const QSizeF s = b->sizeThatFits(QSizeF());
        b->setPositionOffset(QPointF(-kBadgeRightMargin - s.width() / 2, content.height() / 2));
        b->place();
    }
}
