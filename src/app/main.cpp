#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Plenx"));
    window.resize(320, 480);
    window.show();
    return app.exec();
}
