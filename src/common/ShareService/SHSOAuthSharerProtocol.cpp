/*
 * Holds what sharers of either protocol have in common: the names of their stored entries, a weak
 * link to the root screen and the reports to the delegate. The report helpers test the delegate
 * first, so a sharer without one still works, silently.
 */
#include "SHSOAuthSharerProtocol.h"

#include "kit/ui/ViewController.h"

void SHSOAuthSharerProtocol::setName(const QString& name)
{
    m_name = name;
    // A name "X" gives "X_accessToken", "X_expireTime" and so on. Renaming a sharer therefore
    // points it at other entries; nothing saved under the old name is moved.
    m_keys = {name + QStringLiteral("_accessToken"), name + QStringLiteral("_accessTokenSecret"),
              name + QStringLiteral("_expireTime"), name + QStringLiteral("_openId")};
}

kit::ui::ViewController* SHSOAuthSharerProtocol::rootViewController() const
{
    // Null once the screen is destroyed, because m_root is a QPointer.
    return m_root.data();
}

void SHSOAuthSharerProtocol::setRootViewController(kit::ui::ViewController* controller)
{
    m_root = controller;
}

void SHSOAuthSharerProtocol::reportBeginVerification()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidBeginVerification(this);
}

void SHSOAuthSharerProtocol::reportFinishVerification()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidFinishVerification(this);
}

void SHSOAuthSharerProtocol::reportCancelVerification()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidCancelVerification(this);
}

void SHSOAuthSharerProtocol::reportFailInVerification()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidFailInVerification(this);
}

void SHSOAuthSharerProtocol::reportBeginShare()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidBeginShare(this);
}

void SHSOAuthSharerProtocol::reportFinishShare()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidFinishShare(this);
}

void SHSOAuthSharerProtocol::reportFailShare()
{
    if (m_delegate)
        m_delegate->OAuthSharerDidFailShare(this);
}
