#pragma once
// Drawing shared by the overlays: the dark translucent panels and buttons of the phone's alerts
// and action sheets. Internal to the overlays.
#include <QFont>
#include <QPixmap>
#include <QPushButton>

class QPainter;

namespace kit::overlay_style {

QFont font(int pixelSize, bool bold);
// A picture of the resources by the name the screens use, at the widget's pixel density.
QPixmap picture(const QString& name, const QWidget* forWidget);
void paintAlertPanel(QPainter& p, const QRectF& r);
void paintSheetBackground(QPainter& p, const QRectF& r);

// A button of an alert: translucent on the blue panel, white bold text.
class AlertButton : public QPushButton {
public:
    AlertButton(const QString& title, bool cancel, QWidget* parent);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    bool m_cancel;
};

// A button of an action sheet: a light pill with dark text, the cancel one dark with white text,
// a destructive one red.
class SheetButton : public QPushButton {
public:
    enum class Kind { Normal, Cancel, Destructive };
    SheetButton(const QString& title, Kind kind, QWidget* parent);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    Kind m_kind;
};

} // namespace kit::overlay_style
