/*
 * Takes the Tencent Weibo keys and site from the build settings and routes answers. Those tagged
 * ShareTag go to the share code; the rest must reach the base class, which handles its own OAuth
 * 1.0a requests.
 */
#include "TXWeiboSharer.h"

#include "SHSCookies.h"
#include "oauth/SHSConfig.h"

TXWeiboSharer::TXWeiboSharer(QObject* parent)
    : SHSOAuth1Sharer(parent)
{
    const SHSNetworkSettings s = SHSConfig::networkSettings(settingsGroup());
    setAppKey(s.appKey);
    setSecretKey(s.appSecret);
    m_site = s.serviceURL;
}

void TXWeiboSharer::ClearToken()
{
    SHSOAuth1Sharer::ClearToken();
    SHSCookies::deleteCookiesForSite(m_site);
}

void TXWeiboSharer::answerArrived(int tag, kit::HttpRequest* request, bool failed)
{
    if (tag == ShareTag)
        shareAnswerArrived(request, failed);
    else
        SHSOAuth1Sharer::answerArrived(tag, request, failed);
}
