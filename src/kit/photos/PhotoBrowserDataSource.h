#pragma once
#include <QColor>
#include <QImage>
#include <QUrl>

namespace kit {

class PhotoView;

// What the photo browser pages over. Indexes outside 0..numberOfPhotos()-1 give nothing.
class PhotoBrowserDataSource {
public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual int numberOfPhotos() = 0;
    virtual QUrl imageURLAtIndex(int index) = 0;
    // The picture when the image cache holds it already (to save or attach it), else null.
    virtual QImage cachedImageAtIndex(int index);
    // Starts loading the picture into its page; by default its address through the image downloader.
    virtual void imageAtIndexPhotoView(int index, PhotoView* photoView);
    virtual QColor imageBackgroundColor() { return Qt::black; }
};

} // namespace kit
