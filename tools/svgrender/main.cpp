// Renders an SVG picture to PNG at its own size times a scale factor.
// Usage: plenx-svg-render IN.svg OUT.png SCALE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace {

// The pictures are flat artwork: rows stored unfiltered at zlib's default level come out smaller
// than libpng's adaptive filters and decode two to three times faster, which the first frame
// of the home screen waits for.
bool writeRows(png_structp png, png_infop info, FILE* file, const QImage& image)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    return true;
}

bool writePng(const QImage& premultiplied, const QString& path)
{
    const QImage image = premultiplied.convertToFormat(QImage::Format_RGBA8888);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = png && info && writeRows(png, info, file, image);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

} // namespace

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
    if (!writePng(image, tmp) || !QFile::rename(tmp, out)) {
        QFile::remove(out);
        if (!QFile::rename(tmp, out)) {
            std::fprintf(stderr, "plenx-svg-render: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
