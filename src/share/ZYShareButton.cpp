/*
 * Switches a share toggle between its two pictures; if the picture for the new state is null, the
 * previous one stays.
 */
#include "share/ZYShareButton.h"

#include "common/ShareService/SHSOAuthSharerProtocol.h"

ZYShareButton::ZYShareButton(const QRectF& frame, QWidget* parent) : Button(Type::Custom, frame, parent) {}

void ZYShareButton::setShareSelected(bool selected)
{
    m_shareSelected = selected;
    const kit::ui::Image& picture = selected ? m_selectedImage : m_unselectedImage;
    if (!picture.isNull())
        setImage(picture);
    update();
}
