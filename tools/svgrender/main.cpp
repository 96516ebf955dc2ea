// Renders an SVG picture to PNG at its own size times a scale factor.
// Usage: plenx-svg-render IN.svg OUT.png SCALE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: plenx-svg-render IN.svg OUT.png SCALE\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "plenx-svg-render: cannot read %s\n", argv[1]);
        return 1;
    }
    const double scale = QByteArray(argv[3]).toDouble();
    const QSizeF size = svg.viewBoxF().size().isEmpty() ? QSizeF(svg.defaultSize()) : svg.viewBoxF().size();
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&p);
    }
    image.setDevicePixelRatio(1.0);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString tmp = out + QStringLiteral(".tmp");
    if (!image.save(tmp, "PNG") || !QFile::rename(tmp, out)) {
        QFile::remove(out);
        if (!QFile::rename(tmp, out)) {
            std::fprintf(stderr, "plenx-svg-render: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
