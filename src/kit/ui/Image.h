#pragma once
#include <QMarginsF>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace kit::ui {

// A picture by the name the screens use ("back_button.png", "tool_bar"), loaded through the
// resource folder: the NAME@2x.png variant is taken when the screen's pixel ratio is 2 or more.
// Keeps its name, so tests and the tour can ask which picture a view shows.
// A stretchable image keeps its caps and stretches the part between them.
class Image {
public:
    Image() = default;
    static Image named(const QString& name);            // null image when there is no such picture
    static Image fromPixmap(const QPixmap& pixmap, const QString& name = QString());
    static void clearCache();
    static double screenScale();                         // 1 or 2: the pixel ratio pictures are chosen for

    bool isNull() const { return m_pixmap.isNull(); }
    QString name() const { return m_name; }
    QPixmap pixmap() const { return m_pixmap; }
    QSizeF size() const;                                 // in points

    // The phone's stretchableImageWithLeftCapWidth:topCapHeight: the middle column/row stretch.
    Image stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const;
    Image resizableImageWithCapInsets(const QMarginsF& caps) const;
    bool isStretchable() const { return m_stretchable; }
    QMarginsF capInsets() const { return m_caps; }

    // Draws the picture over `target`: stretched by its caps when stretchable, else scaled.
    void draw(QPainter& painter, const QRectF& target, double opacity = 1.0) const;

    bool operator==(const Image& o) const { return m_name == o.m_name && m_pixmap.cacheKey() == o.m_pixmap.cacheKey() && m_caps == o.m_caps; }

private:
    QString m_name;
    QPixmap m_pixmap;
    QMarginsF m_caps;
    bool m_stretchable = false;
};

} // namespace kit::ui
