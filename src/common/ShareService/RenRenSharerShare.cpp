#include "RenRenSharer.h"

// The Renren shares (status.set, photos.upload) come with the share editor; until then a
// share asked of a verified sharer reports a failure rather than hang the editor.
void RenRenSharer::shareText(const QString& text)
{
    shareTextAndImage(text, QImage());
}

void RenRenSharer::shareTextAndImage(const QString& text, const QImage& image)
{
    if (!isVerified()) {
        waitAndVerify(text, image, image.isNull() ? 0 : 1);
        return;
    }
    reportBeginShare();
    reportFailShare();
}

void RenRenSharer::shareAnswerArrived(kit::HttpRequest*, bool)
{
}
