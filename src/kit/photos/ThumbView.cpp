/*
 * Shows one picture cropped to fill a button, with an optional delete badge on top. setImageURL()
 * drops the earlier download, then takes the picture from the cache or shows the placeholder and
 * fetches; both ways lead to setPhotoImage(), which limits the size and clears m_placeholderShown.
 * The index is kept in the button's tag and repeated, with a base added, in the badge's tag, from
 * which deleteRequested() gets it back.
 */
#include "kit/photos/ThumbView.h"

#include "kit/platform/ImageDownloader.h"
#include "kit/ui/ImageView.h"

#include <QPixmap>
#include <QtMath>

namespace kit {

ThumbView::ThumbView(const QRectF& frame, QWidget* parent) : ui::Button(ui::Button::Type::Custom, frame, parent)
{
    m_photo = new ui::ImageView(QRectF());
    m_photo->setObjectName(QStringLiteral("thumbPhoto"));
    m_photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_photo->setClipsToBounds(true);
    m_photo->setUserInteractionEnabled(false);
    addSubview(m_photo);
    showPlaceholder();
    setAdjustsImageWhenHighlighted(true);
}

ThumbView::~ThumbView()
{
    // Keeps the fetch callback, which captures this view, from running after it is gone.
    ImageDownloader::shared()->cancel(this);
}

void ThumbView::setPhotoInset(double inset)
{
    // A negative inset counts as 0, so the picture never reaches past the button.
    m_inset = qMax(0.0, inset);
    setNeedsLayout();
}

void ThumbView::setPlaceholderName(const QString& name)
{
    m_placeholder = name;
    if (m_placeholderShown)
        showPlaceholder();
}

void ThumbView::showPlaceholder()
{
    m_photo->setImage(ui::Image::named(m_placeholder));
    m_placeholderShown = true;
}

void ThumbView::setImageURL(const QUrl& url)
{
    ImageDownloader* downloader = ImageDownloader::shared();
    downloader->cancel(this);
    m_url = url;
    if (!url.isValid() || url.isEmpty()) {
        showPlaceholder();
        return;
    }
    const ImageFit fit = decodeFit();
    const QImage cached = downloader->cachedImage(url, fit);
    if (!cached.isNull()) {
        setPhotoImage(cached);
        return;
    }
    showPlaceholder();
    downloader->fetch(
        url, this,
        [this](const QImage& image, const QUrl& from) {
            // A reused view may have moved on to another address; only the answer for the current
            // one is shown.
            if (from == m_url && !image.isNull())
                setPhotoImage(image);
        },
        fit);
}

ImageFit ThumbView::decodeFit()
{
    // One fit for every thumbnail, so a reused view finds its picture in the cache whatever
    // its frame is at that moment.
    const int side = qCeil(kDecodeSide * ui::Image::screenScale());
    ImageFit fit;
    fit.box = QSize(side, side);
    fit.cover = true;
    return fit;
}

void ThumbView::setPhotoImage(const QImage& image)
{
    if (image.isNull()) {
        showPlaceholder();
        return;
    }
    // A picture handed over whole is held no larger than a downloaded one.
    const QSize fitted = decodeFit().scaledSize(image.size());
    const QImage shown = fitted == image.size() ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_photo->setImage(ui::Image::fromPixmap(QPixmap::fromImage(shown), m_url.toString()));
    m_placeholderShown = false;
}

void ThumbView::setHasBorder(bool border)
{
    if (border)
        setBorder(1, QColor::fromRgbF(1, 1, 1, 0.85));
    else
        setBorder(0, QColor());
}

void ThumbView::setIndex(int index)
{
    setTag(index);
    // The badge may already exist when the view gets a new index, so its tag has to follow: index
    // 7 becomes 107.
    if (m_delete)
        m_delete->setTag(kDeleteButtonTagBase + index);
}

void ThumbView::setDeleteButtonShown(bool shown)
{
    if (!shown) {
        if (m_delete) {
            m_delete->removeFromSuperview();
            // Deleted later because the badge may be hidden in answer to its own touch, while its
            // signal is still being delivered.
            m_delete->deleteLater();
            m_delete = nullptr;
        }
        return;
    }
    if (m_delete)
        return;
    m_delete = new ui::Button(ui::Button::Type::Custom, QRectF(0, 0, kDeleteButtonSize, kDeleteButtonSize));
    m_delete->setObjectName(QStringLiteral("thumbDeleteButton"));
    m_delete->setAccessibilityLabel(QStringLiteral("删除"));
    m_delete->setImage(QStringLiteral("photo_delete_icon.png"));
    m_delete->setTag(kDeleteButtonTagBase + index());
    connect(m_delete, &ui::Control::touchUpInside, this, [this] {
        // The tag is read at the touch rather than captured, so a badge made for one index reports
        // the present one after reuse.
        if (m_delete)
            emit deleteRequested(m_delete->tag() - kDeleteButtonTagBase);
    });
    addSubview(m_delete);
}

void ThumbView::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const QRectF b = bounds();
    m_photo->setFrame(b.adjusted(m_inset, m_inset, -m_inset, -m_inset));
    // Keeps the badge above the picture, which would otherwise be able to cover it.
    if (m_delete)
        bringSubviewToFront(m_delete);
}

} // namespace kit
