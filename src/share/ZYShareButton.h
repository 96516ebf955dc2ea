#pragma once
#include "common/ShareService/SHSOAuthSharerProtocol.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"

#include <QPointer>

// A network toggle of the share editor: shows its selected or unselected picture and knows the
// network's sharer (not owned).
class ZYShareButton : public kit::ui::Button {
    Q_OBJECT
public:
    explicit ZYShareButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool shareSelected() const { return m_shareSelected; }
    void setShareSelected(bool selected);
    kit::ui::Image selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const kit::ui::Image& image) { m_selectedImage = image; }
    kit::ui::Image unselectedImage() const { return m_unselectedImage; }
    void setUnselectedImage(const kit::ui::Image& image) { m_unselectedImage = image; }
    SHSOAuthSharerProtocol* sharer() const { return m_sharer; }
    void setSharer(SHSOAuthSharerProtocol* sharer) { m_sharer = sharer; }

private:
    bool m_shareSelected = false;
    kit::ui::Image m_selectedImage, m_unselectedImage;
    QPointer<SHSOAuthSharerProtocol> m_sharer;
};
