#pragma once
#include "headlines/ZYTopCell.h"

// The headline row of the collection: in the manage mode its texts move right of the delete
// control instead of running under it.
class ZYCollectedTopCell : public ZYTopCell {
    Q_OBJECT
public:
    using ZYTopCell::ZYTopCell;

protected:
    void layoutSubviews() override;
};
