#pragma once
#include "kit/ui/View.h"

namespace kit::ui {

// Shows a picture: scaled to fill (default), fitted or filled keeping its aspect, or unscaled.
// A stretchable picture stretches between its caps. Its name stays readable for tests.
class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const Image& image = Image(), QWidget* parent = nullptr);
    explicit ImageView(const QRectF& frame, QWidget* parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image& image);
    void setImage(const QString& name) { setImage(Image::named(name)); }
    QString imageName() const { return currentImage().name(); }
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    Image currentImage() const { return (m_highlighted && !m_highlightedImage.isNull()) ? m_highlightedImage : m_image; }

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QRectF imageRect() const; // where the picture is drawn, in bounds

protected:
    void draw(QPainter& painter) override;

private:
    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_mode = ContentMode::ScaleToFill;
};

} // namespace kit::ui
