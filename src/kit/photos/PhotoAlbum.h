#pragma once
#include <QImage>
#include <QString>

namespace kit {

// The device's photo album on the desktop: the user's pictures folder (XDG), in a folder named
// after the app. Names are the app's own (time stamp and a hash of the picture), never taken
// from where the picture came from, so a downloaded address cannot pick or climb out of the
// folder. Each picture is written to a temporary file and renamed into place.
class PhotoAlbum {
public:
    // PicturesLocation/<app name>; under PLENX_HOME (or a root override) ROOT/Pictures/<app name>.
    static QString albumDirectory();
    // Tests point the album elsewhere; empty restores the default.
    static void setAlbumDirectoryOverride(const QString& directory);

    // Writes the picture as JPEG. The saved file's path, or empty when nothing was written
    // (null picture, folder not writable, disk full); `error` then says why.
    static QString saveImage(const QImage& image, QString* error = nullptr);

    // "Plenx_20131230_120000_1a2b3c4d.jpg": the clock's local time and the picture's hash.
    static QString fileNameFor(const QImage& image);
};

} // namespace kit
