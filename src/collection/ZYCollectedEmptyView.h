#pragma once
#include <QRectF>

namespace kit::ui {
class View;
}

// What lies behind a collection tab whose list is empty: the grey field with "您还未收藏任何内容".
kit::ui::View* makeCollectedEmptyView(const QRectF& frame);
