#include "kit/ui/Image.h"

#include "kit/core/Resources.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>

namespace kit::ui {

namespace {
QHash<QString, QPixmap>& cache()
{
    static QHash<QString, QPixmap> c;
    return c;
}
} // namespace

double Image::screenScale()
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return ratio >= 2.0 ? 2.0 : 1.0;
}

Image Image::named(const QString& name)
{
    Image image;
    image.m_name = name;
    if (name.isEmpty())
        return image;
    const int scale = int(screenScale());
    const QString key = name + QLatin1Char('#') + QString::number(scale);
    auto it = cache().constFind(key);
    if (it != cache().constEnd()) {
        image.m_pixmap = *it;
        return image;
    }
    QPixmap pixmap;
    const QString path = kit::Resources::imagePath(name, scale);
    if (!path.isEmpty() && pixmap.load(path)) {
        // A file named @2x holds two pixels per point.
        pixmap.setDevicePixelRatio(path.contains(QLatin1String("@2x.")) ? 2.0 : 1.0);
    }
    cache().insert(key, pixmap);
    image.m_pixmap = pixmap;
    return image;
}

Image Image::fromPixmap(const QPixmap& pixmap, const QString& name)
{
    Image image;
    image.m_pixmap = pixmap;
    image.m_name = name;
    return image;
}

void Image::clearCache() { cache().clear(); }

QSizeF Image::size() const
{
    if (m_pixmap.isNull())
        return {};
    return QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
}

Image Image::stretchableImageWithLeftCapWidthTopCapHeight(int leftCapWidth, int topCapHeight) const
{
    // The phone's rule: the right cap is what remains after the left cap and one point.
    const QSizeF s = size();
    const double right = leftCapWidth > 0 ? qMax(0.0, s.width() - leftCapWidth - 1) : 0;
    const double bottom = topCapHeight > 0 ? qMax(0.0, s.height() - topCapHeight - 1) : 0;
    return resizableImageWithCapInsets(QMarginsF(leftCapWidth, topCapHeight, right, bottom));
}

Image Image::resizableImageWithCapInsets(const QMarginsF& caps) const
{
    Image copy = *this;
    copy.m_caps = caps;
    copy.m_stretchable = true;
    return copy;
}

void Image::draw(QPainter& painter, const QRectF& target, double opacity) const
{
    if (m_pixmap.isNull() || target.isEmpty())
        return;
    const double saved = painter.opacity();
    painter.setOpacity(saved * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_stretchable || m_caps.isNull()) {
        painter.drawPixmap(target, m_pixmap, QRectF(QPointF(0, 0), QSizeF(m_pixmap.size())));
        painter.setOpacity(saved);
        return;
    }
    const double r = m_pixmap.devicePixelRatio();
    const QSizeF s = size();
    // Caps never take more than the target has.
    double l = qMin(m_caps.left(), target.width() / 2), rt = qMin(m_caps.right(), target.width() / 2);
    double t = qMin(m_caps.top(), target.height() / 2), b = qMin(m_caps.bottom(), target.height() / 2);
    const double xs[4] = {0, m_caps.left(), s.width() - m_caps.right(), s.width()};
    const double ys[4] = {0, m_caps.top(), s.height() - m_caps.bottom(), s.height()};
    const double xd[4] = {target.left(), target.left() + l, target.right() - rt, target.right()};
    const double yd[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            const QRectF src(xs[ix] * r, ys[iy] * r, (xs[ix + 1] - xs[ix]) * r, (ys[iy + 1] - ys[iy]) * r);
            const QRectF dst(xd[ix], yd[iy], xd[ix + 1] - xd[ix], yd[iy + 1] - yd[iy]);
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
                continue;
            painter.drawPixmap(dst, m_pixmap, src);
        }
    }
    painter.setOpacity(saved);
}

} // namespace kit::ui
