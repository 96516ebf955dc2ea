#pragma once
#include <QRectF>
#include <QString>

namespace kit::ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
} // namespace kit::ui

// What lies behind a collection tab whose list is empty: the grey field with "您还未收藏任何内容".
kit::ui::View* makeCollectedEmptyView(const QRectF& frame);

// A collection tab's list over its empty view, filling `root`; the table is added last (in front).
kit::ui::TableView* addCollectedTable(kit::ui::View* root, const QString& name, double rowHeight,
                                      kit::ui::TableViewDataSource* dataSource, kit::ui::TableViewDelegate* delegate);
