/*
 * Shifts the title and intro labels by the distance the content view has moved right, once the
 * base class has laid them out.
 */
#include "collection/ZYCollectedTopCell.h"

#include "kit/ui/Label.h"

void ZYCollectedTopCell::layoutSubviews()
{
    ZYTopCell::layoutSubviews();
    const double dx = contentView() ? contentView()->frame().x() : 0;
    if (dx <= 0 || !titleLabel())
        return;
    // The date stays at the right edge.
    for (kit::ui::Label* label : {titleLabel(), introLabel()}) {
        const QRectF f = label->frame();
        // The right edge stays put while the left one moves: with dx 38, a label at x 10 and 250
        // wide goes to x 48 and is 212 wide. The maximum keeps a narrow label from getting a
        // negative width.
        label->setFrame(QRectF(f.x() + dx, f.y(), qMax(0.0, f.width() - dx), f.height()));
    }
}
