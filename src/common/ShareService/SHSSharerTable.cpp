/*
 * Turns configuration entries into ready sharers. An entry's class name selects a maker, and
 * sharerWithEntry then fills in the names, owner, delegate and addresses. The other ways in, by
 * dictionary or for the whole configuration, lead to that same method, so a sharer is set up alike
 * wherever it comes from. byNetwork sorts a finished list into one slot per network.
 */
#include "SHSSharerTable.h"

#include "RenRenSharer.h"
#include "SHSCookies.h"
#include "SinaWeiboSharer.h"
#include "TXQzoneSharer.h"
#include "TXWeiboSharer.h"

#include "kit/ui/ViewController.h"

#include <functional>

namespace {

using Maker = std::function<SHSOAuthSharerProtocol*(QObject*)>;

// An unknown class name gives an empty Maker, which tests false; sharerWithEntry turns that into
// null. A new network needs a branch here and, to be found by key, one in byNetwork.
Maker makerFor(const QString& className)
{
    if (className == QLatin1String("SinaWeiboSharer"))
        return [](QObject* p) { return new SinaWeiboSharer(p); };
    if (className == QLatin1String("TXWeiboSharer"))
        return [](QObject* p) { return new TXWeiboSharer(p); };
    if (className == QLatin1String("TXQzoneSharer"))
        return [](QObject* p) { return new TXQzoneSharer(p); };
    if (className == QLatin1String("RenRenSharer"))
        return [](QObject* p) { return new RenRenSharer(p); };
    return {};
}

} // namespace

SHSOAuthSharerProtocol* SHSSharerTable::sharerWithEntry(const SHSSharerEntry& entry, kit::ui::ViewController* owner,
                                                        SHSOAuthDelegate* delegate, bool withImages)
{
    const Maker make = makerFor(entry.className);
    if (!make)
        return nullptr;
    // The owner becomes the QObject parent, so it deletes the sharer; callers only borrow the
    // pointer.
    SHSOAuthSharerProtocol* sharer = make(owner);
    sharer->setNetworkKey(entry.key);
    // The title also forms the names of the stored entries. Changing it in the configuration makes
    // a token saved under the old title unreachable.
    sharer->setName(entry.title);
    sharer->setDelegate(delegate);
    sharer->setRootViewController(owner);
    sharer->setOauthType(entry.oauthType);
    if (withImages) {
        sharer->setImage1(entry.image1);
        sharer->setImage2(entry.image2);
    }
    // The base class decides which addresses apply: OAuth 2.0 takes the authorization and callback
    // addresses, OAuth 1 also those for the request token and the access token.
    if (auto* o2 = qobject_cast<SHSOAuth2Sharer*>(sharer)) {
        o2->setAutherizeURL(entry.authorizeURL);
        o2->setCallbackURL(entry.callbackURL);
    } else if (auto* o1 = qobject_cast<SHSOAuth1Sharer*>(sharer)) {
        o1->setRequestTokenURL(entry.requestTokenURL);
        o1->setAutherizeURL(entry.authorizeURL);
        o1->setAccessTokenURL(entry.accessTokenURL);
        o1->setCallbackURL(entry.callbackURL);
    }
    return sharer;
}

SHSOAuthSharerProtocol* SHSSharerTable::sharerWithDictionary(const QString& networkKey, const QVariantMap& dictionary,
                                                             kit::ui::ViewController* owner, SHSOAuthDelegate* delegate,
                                                             bool withImages)
{
    const auto entry = SHSConfig::entryFromDictionary(networkKey, dictionary);
    // An entry that could not be read gives null, just like an unknown class.
    return entry ? sharerWithEntry(*entry, owner, delegate, withImages) : nullptr;
}

QList<SHSOAuthSharerProtocol*> SHSSharerTable::makeSharers(kit::ui::ViewController* owner, SHSOAuthDelegate* delegate,
                                                           bool withImages, const QString& configPath)
{
    QList<SHSOAuthSharerProtocol*> out;
    // Entries without a sharer are skipped, so the list can be shorter than the configuration and
    // a position in it does not identify a network.
    for (const SHSSharerEntry& e : SHSConfig::loadEntries(configPath))
        if (SHSOAuthSharerProtocol* s = sharerWithEntry(e, owner, delegate, withImages))
            out << s;
    return out;
}

SHSSharersByNetwork SHSSharerTable::byNetwork(const QList<SHSOAuthSharerProtocol*>& sharers)
{
    SHSSharersByNetwork by;
    // With two sharers of one network the later one takes the slot; a sharer with another key is
    // left out.
    for (SHSOAuthSharerProtocol* s : sharers) {
        const QString key = s->networkKey();
        if (key == QLatin1String("SinaWeibo"))
            by.sina = s;
        else if (key == QLatin1String("TencentWeibo"))
            by.tencent = s;
        else if (key == QLatin1String("QZone"))
            by.zone = s;
        else if (key == QLatin1String("RenRen"))
            by.renren = s;
    }
    return by;
}
