#pragma once
#include <QPoint>
#include <QPointer>
#include <QWindow>

namespace kit::automation {

// A mouse acting as a finger on one window: presses, moves and releases go through Qt's own
// window-system input path, as the desktop's would, so grabs, enter and leave, and the
// application's button state all behave as for a user. Needs no test library in the product.
class Pointer {
public:
    explicit Pointer(QWindow* window) : m_window(window) {}

    void move(const QPoint& windowPoint);
    void press(const QPoint& windowPoint);
    void release(const QPoint& windowPoint);

    // Lets the event loop run for `milliseconds` (timers, animations, network answers).
    static void wait(int milliseconds);
    // Runs the event loop until the window is exposed or `timeoutMs` passes.
    static bool waitForExposed(QWindow* window, int timeoutMs);

private:
    void send(const QPoint& windowPoint, Qt::MouseButton button, int type);
    QPointer<QWindow> m_window;
};

} // namespace kit::automation
