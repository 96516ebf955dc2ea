#include "kit/photos/PhotoBrowserDataSource.h"

#include "kit/photos/PhotoView.h"
#include "kit/platform/ImageDownloader.h"

namespace kit {

QImage PhotoBrowserDataSource::cachedImageAtIndex(int index)
{
    if (index < 0 || index >= numberOfPhotos())
        return QImage();
    const QUrl url = imageURLAtIndex(index);
    // The picture as the photo view holds it: the one it shows is the one saved and shared.
    return url.isEmpty() ? QImage() : ImageDownloader::shared()->cachedImage(url, PhotoView::decodeFit());
}

void PhotoBrowserDataSource::imageAtIndexPhotoView(int index, PhotoView* photoView)
{
    if (photoView)
        photoView->setImageURL(index >= 0 && index < numberOfPhotos() ? imageURLAtIndex(index) : QUrl());
}

} // namespace kit
