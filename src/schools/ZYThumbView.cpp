/*
 * Gives a photo thumbnail its frame picture and insets the photo within it.
 */
#include "schools/ZYThumbView.h"

ZYThumbView::ZYThumbView(const QRectF& frame, QWidget* parent) : kit::ThumbView(frame, parent)
{
    setObjectName(QStringLiteral("schoolThumb"));
    setBackgroundImage(QStringLiteral("photo_thumb_frame.png"));
    setPhotoInset(kPhotoInset);
}
