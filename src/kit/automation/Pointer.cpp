#include "kit/automation/Pointer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <QTimer>

// Qt's entry for window-system mouse input (exported by QtGui, declared by its own test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace kit::automation {

namespace {

Qt::MouseButtons g_buttons;

// Event times run with the clock but never repeat, and each press or release is followed by a
// pause longer than a double click, so two taps are never read as one double click.
int nextTimestamp(bool afterClick)
{
    static QElapsedTimer clock;
    static qint64 last = 0;
    static qint64 skew = 0;
    if (!clock.isValid())
        clock.start();
    qint64 now = clock.elapsed() + skew;
    if (now <= last)
        now = last + 1;
    last = now;
    if (afterClick) {
        skew += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
        last += 1;
    }
    return int(now & 0x7fffffff);
}

} // namespace

void Pointer::send(const QPoint& p, Qt::MouseButton button, int type)
{
    if (!m_window)
        return;
    const auto t = QEvent::Type(type);
    if (t == QEvent::MouseButtonPress)
        g_buttons |= button;
    else if (t == QEvent::MouseButtonRelease)
        g_buttons &= ~Qt::MouseButtons(button);
    const bool click = t != QEvent::MouseMove;
    qt_handleMouseEvent(m_window, QPointF(p), m_window->mapToGlobal(QPointF(p)), g_buttons, button, t,
                        Qt::NoModifier, nextTimestamp(false));
    if (click)
        nextTimestamp(true);
    QCoreApplication::processEvents();
}

void Pointer::move(const QPoint& p) { send(p, Qt::NoButton, QEvent::MouseMove); }
void Pointer::press(const QPoint& p) { send(p, Qt::LeftButton, QEvent::MouseButtonPress); }
void Pointer::release(const QPoint& p) { send(p, Qt::LeftButton, QEvent::MouseButtonRelease); }

void Pointer::wait(int milliseconds)
{
    QDeadlineTimer deadline(qMax(0, milliseconds));
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (deadline.remainingTime() > 0)
            QThread::msleep(qMin<qint64>(10, deadline.remainingTime()));
    } while (!deadline.hasExpired());
}

bool Pointer::waitForExposed(QWindow* window, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (window && !window->isExposed()) {
        if (deadline.hasExpired())
            return false;
        wait(10);
    }
    return window != nullptr;
}

} // namespace kit::automation
