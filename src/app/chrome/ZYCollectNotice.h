#pragma once

class QWidget;

// The notice after a collect button: "收藏成功" or "取消收藏成功" over `host` (nothing without one).
void showCollectNotice(QWidget* host, bool collected);
