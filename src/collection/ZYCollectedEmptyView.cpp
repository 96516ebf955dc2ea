/*
 * Stacks a collection tab's table over a grey field with a centred message. Both fill the root,
 * and the table is added after the field, so hiding the table uncovers the message and no code has
 * to show or hide the field itself.
 */
#include "collection/ZYCollectedEmptyView.h"

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

using namespace kit::ui;

View* makeCollectedEmptyView(const QRectF& frame)
{
    auto* back = new View(frame);
    back->setObjectName(QStringLiteral("collectedEmptyView"));
    back->setAutoresizingMask(FlexibleSize);
    back->setBackgroundColor(QColor(66, 66, 66));
    auto* label = new Label(QRectF(0, 150, frame.width(), 30));
    label->setObjectName(QStringLiteral("collectedEmptyLabel"));
    // The frame is fixed at 150 from the top and 30 high; the width alone is flexible, which keeps
    // the message centred when the field grows.
    label->setAutoresizingMask(FlexibleWidth);
    label->setText(QStringLiteral("您还未收藏任何内容"));
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFontOfSize(17));
    back->addSubview(label);
    return back;
}

TableView* addCollectedTable(View* root, const QString& name, double rowHeight, TableViewDataSource* dataSource,
                             TableViewDelegate* delegate)
{
    root->addSubview(makeCollectedEmptyView(root->bounds()));
    auto* table = new TableView(root->bounds());
    table->setObjectName(name);
    table->setAutoresizingMask(FlexibleSize);
    table->setBackgroundColor(Qt::white);
    table->setRowHeight(rowHeight);
    table->setDataSource(dataSource);
    table->setTableDelegate(delegate);
    root->addSubview(table);
    return table;
}
