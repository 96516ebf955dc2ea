#pragma once
#include "kit/platform/ImageDecoder.h"
#include "kit/ui/Button.h"

#include <QImage>
#include <QUrl>

namespace kit::ui {
class ImageView;
}

namespace kit {

// One thumbnail of a photo grid: a button showing a picture fetched through the image
// downloader (a placeholder until it arrives, and for good when it cannot be had), filling its
// area without distortion, cropped to it. In the grid's editing mode it carries a delete badge.
class ThumbView : public ui::Button {
    Q_OBJECT
public:
    static constexpr double kDeleteButtonSize = 30;
    static constexpr int kDeleteButtonTagBase = 100;
    // Pictures are decoded to cover a square of this many points (the largest thumbnail shown).
    static constexpr double kDecodeSide = 139;
    static ImageFit decodeFit();

    explicit ThumbView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ThumbView() override;

    // The picture's area inside the button (0 by default).
    double photoInset() const { return m_inset; }
    void setPhotoInset(double inset);
    QString placeholderName() const { return m_placeholder; }
    void setPlaceholderName(const QString& name);

    // Cancels this thumbnail's pending download first; a picture in the memory cache shows at once.
    void setImageURL(const QUrl& url);
    QUrl imageURL() const { return m_url; }
    void setPhotoImage(const QImage& image); // a picture at hand
    bool showsPlaceholder() const { return m_placeholderShown; }
    ui::ImageView* photoView() const { return m_photo; }

    void setHasBorder(bool border); // 1 point of 85 % white

    // The grid's index of this thumbnail (also its tag).
    int index() const { return tag(); }
    void setIndex(int index);

    void setDeleteButtonShown(bool shown);
    ui::Button* deleteButton() const { return m_delete; }

signals:
    void deleteRequested(int index);

protected:
    void layoutSubviews() override;

private:
    void showPlaceholder();
    ui::ImageView* m_photo = nullptr;
    ui::Button* m_delete = nullptr;
    QUrl m_url;
    QString m_placeholder = QStringLiteral("photoloading.png");
    double m_inset = 0;
    bool m_placeholderShown = true;
};

} // namespace kit
