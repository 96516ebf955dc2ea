// The baselines of the start-up benchmark: a Qt window of the phone's size that ends the process
// once it has drawn its first frame, printing the milliseconds since the entry.
//   plenx-bare-window                  a white window: the floor of any Qt program
//   plenx-bare-window --text PICTURE   also a line in the app's CJK font and the picture, the
//                                      least a first frame of the home screen draws
// With PLENX_REPORT_MEMORY set it also prints its resident memory after the frame.
#include "kit/core/ResidentMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class Window : public QWidget {
public:
    Window(QElapsedTimer started, QString picture) : m_started(started), m_picturePath(std::move(picture))
    {
        setFixedSize(320, 480);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_picturePath.isEmpty()) {
            if (m_picture.isNull())
                m_picture.load(m_picturePath);
            p.drawPixmap(rect(), m_picture);
            QFont font(QStringLiteral("Noto Sans CJK SC"));
            font.setPixelSize(17);
            p.setFont(font);
            p.drawText(QRect(0, 0, width(), 44), Qt::AlignCenter, QStringLiteral("最头条 学校中心 排名中心 免费评估"));
        }
        if (m_done)
            return;
        m_done = true;
        QTimer::singleShot(0, this, [this] {
            std::printf("first-paint-ms %lld\n", static_cast<long long>(m_started.elapsed()));
            if (!qEnvironmentVariableIsEmpty("PLENX_REPORT_MEMORY"))
                std::printf("resident-home-kb %lld\n", kit::residentKilobytes());
            std::fflush(stdout);
            std::_Exit(0);
        });
    }

private:
    QElapsedTimer m_started;
    QString m_picturePath;
    QPixmap m_picture;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QString picture;
    const QStringList args = app.arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--text"))
        picture = args.at(2);
    Window window(started, picture);
    window.show();
    return app.exec();
}
