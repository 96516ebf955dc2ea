#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace kit::ui {

// PNG files read with libpng itself. Qt's image reader instantiates every image-format plugin
// it has (and their libraries) before it picks its own PNG handler, which at start-up costs more
// than the pictures; the kit's own pictures are all PNG.
class PngReader {
public:
    // The pixel size from the file's header, invalid when it is no PNG.
    static QSize size(const QString& path);
    // The decoded picture, null when the file is no readable PNG.
    static QImage read(const QString& path);
};

} // namespace kit::ui
