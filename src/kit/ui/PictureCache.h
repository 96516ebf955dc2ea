#pragma once
#include <QImage>
#include <QString>

namespace kit::ui {

// The decoded pixels of the app's own pictures, kept in the caches folder so that a later start
// maps them into memory instead of inflating the PNG again (most of a first frame's picture
// work). One file a picture, named after the picture's path and checked against the picture's
// size and modification time, so a changed picture is decoded afresh and replaces its entry.
// Pixels are premultiplied ARGB32, or RGB32 for a picture without a transparent pixel (the
// format Qt would turn it into for drawing anyway).
class PictureCache {
public:
    // The cached pixels of `source` (read-only, mapped), or a null image when there are none
    // for the file as it is now.
    static QImage load(const QString& source);
    // Keeps `pixels` (as `drawable` returns them) for `source`; written aside and renamed into
    // place, so a reader never sees half an entry.
    static void store(const QString& source, const QImage& pixels);
    // The format a decoded picture is kept and drawn in: RGB32 when it is opaque.
    static QImage drawable(QImage decoded);
    static QString entryPath(const QString& source); // for tests
};

} // namespace kit::ui
