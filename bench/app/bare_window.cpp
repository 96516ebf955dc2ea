// The baseline of the start-up benchmark: a Qt window of the phone's size that ends the process
// once it has drawn its first frame, printing the milliseconds since the entry.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {
class Window : public QWidget {
public:
    explicit Window(QElapsedTimer started) : m_started(started) { setFixedSize(320, 480); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (m_done)
            return;
        m_done = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("first-paint-ms %lld\n", static_cast<long long>(m_started.elapsed()));
            std::fflush(stdout);
            std::_Exit(0);
        });
    }

private:
    QElapsedTimer m_started;
    bool m_done = false;
};
} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    Window window(started);
    window.show();
    return app.exec();
}
