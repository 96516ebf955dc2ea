/*
 * Turns an index into its picture address, then either asks the image cache alone or hands the
 * address to the page, which gets an empty one for a bad index.
 */
#include "kit/photos/PhotoBrowserDataSource.h"

#include "kit/photos/PhotoView.h"
#include "kit/platform/ImageDownloader.h"

namespace kit {

QImage PhotoBrowserDataSource::cachedImageAtIndex(int index)
{
    if (index < 0 || index >= numberOfPhotos())
        return QImage();
    const QUrl url = imageURLAtIndex(index);
    return url.isEmpty() ? QImage() : ImageDownloader::shared()->cachedImage(url);
}

void PhotoBrowserDataSource::imageAtIndexPhotoView(int index, PhotoView* photoView)
{
    if (photoView)
        photoView->setImageURL(index >= 0 && index < numberOfPhotos() ? imageURLAtIndex(index) : QUrl());
}

} // namespace kit
