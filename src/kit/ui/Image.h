#pragma once
#include <QMarginsF>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

namespace kit::ui {

// A picture by the name the screens use ("back_button.png", "tool_bar"), loaded through the
// resource folder: the NAME@2x.png variant is taken when the screen's pixel ratio is 2 or more.
// Keeps its name, so tests and the tour can ask which picture a view shows.
// A stretchable image keeps its caps and stretches the part between them.
// A named picture is decoded when first drawn (or its pixels asked for): until then only its
// file's header is read, for its size. A view about to show one may have it decoded ahead on a
// worker thread, so the first frame finds the pixels ready.
class Image {
public:
    Image() = default;
    static Image named(const QString& name);            // null image when there is no such picture
    static Image fromPixmap(const QPixmap& pixmap, const QString& name = QString());
    static void clearCache();
    static double screenScale();                         // 1 or 2: the pixel ratio pictures are chosen for

    bool isNull() const;
    QString name() const { return m_name; }
    QPixmap pixmap() const;
    bool isDecoded() const;                              // for tests: whether the pixels are in memory
    void decodeAhead() const;                            // starts decoding on a worker; drawing waits for it
    QSizeF size() const;                                 // in points

    // The phone's stretchableImageWithLeftCapWidth:topCapHeight: the middle column/row stretch.
    Image stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const;
    Image resizableImageWithCapInsets(const QMarginsF& caps) const;
    bool isStretchable() const { return m_stretchable; }
    QMarginsF capInsets() const { return m_caps; }

    // Draws the picture over `target`: stretched by its caps when stretchable, else scaled.
    void draw(QPainter& painter, const QRectF& target, double opacity = 1.0) const;

    bool operator==(const Image& o) const;

    struct Picture;

private:
    QString m_name;
    std::shared_ptr<Picture> m_picture;
    QMarginsF m_caps;
    bool m_stretchable = false;
};

} // namespace kit::ui
