/*
 * Shows a brief confirmation over the host after something is collected or uncollected, choosing
 * picture and text by the flag and using the same display time for both.
 */
#include "app/chrome/ZYCollectNotice.h"

#include "kit/overlays/ProgressHUD.h"

void showCollectNotice(QWidget* host, bool collected)
{
    if (!host)
        return;
    if (collected)
        kit::ProgressHUD::showNotice(host, QStringLiteral("operation_collect_success.png"), QStringLiteral("收藏成功"),
                                     kit::ProgressHUD::kConfirmationNoticeSeconds);
    else
        kit::ProgressHUD::showNotice(host, QStringLiteral("operation_uncollect_success.png"), QStringLiteral("取消收藏成功"),
                                     kit::ProgressHUD::kConfirmationNoticeSeconds);
}
