#pragma once
#include "kit/overlays/AlertView.h"

#include <QString>

// Where no credential store would keep a token, the authorization is not started: the user is
// told so plainly, not sent to the network's page for nothing, and not told the network failed.
namespace ZYShareKeychainAlert {

inline QString message()
{
    return QStringLiteral("系统钥匙串不可用，无法保存授权");
}

inline kit::AlertView* show(kit::AlertViewDelegate* delegate, int tag = 0)
{
    auto* alert = new kit::AlertView(QStringLiteral("授权失败"), message(), delegate, QStringLiteral("确定"));
    alert->setTag(tag);
    alert->show();
    return alert;
}

} // namespace ZYShareKeychainAlert
