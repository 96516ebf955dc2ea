#pragma once
#include "oauth/SHSConfig.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class SHSOAuthDelegate;
class SHSOAuthSharerProtocol;
namespace kit::ui {
class ViewController;
}

// The four networks' sharers of one screen by network; null where the resource gave none.
struct SHSSharersByNetwork {
    SHSOAuthSharerProtocol* sina = nullptr;
    SHSOAuthSharerProtocol* tencent = nullptr;
    SHSOAuthSharerProtocol* zone = nullptr;
    SHSOAuthSharerProtocol* renren = nullptr;
};

// Makes sharers from the configuration's entries. The class comes from a fixed table of the
// four networks' classes, never from a name in the file; an entry that does not fit its network
// gives no sharer. Each sharer is a child of `owner` (its root view controller) and reports to
// `delegate`.
class SHSSharerTable {
public:
    // sharerWithDictionary (the binding screen: with the images) and createsSharerWithDictionary
    // (the share editor: without them). Null when the entry gives no sharer.
    static SHSOAuthSharerProtocol* sharerWithEntry(const SHSSharerEntry& entry, kit::ui::ViewController* owner,
                                                   SHSOAuthDelegate* delegate, bool withImages);
    static SHSOAuthSharerProtocol* sharerWithDictionary(const QString& networkKey, const QVariantMap& dictionary,
                                                        kit::ui::ViewController* owner, SHSOAuthDelegate* delegate,
                                                        bool withImages = true);

    // One sharer per entry of the resource, in the order of SHSConfig::networkKeys().
    static QList<SHSOAuthSharerProtocol*> makeSharers(kit::ui::ViewController* owner, SHSOAuthDelegate* delegate,
                                                      bool withImages, const QString& configPath = QString());
    static SHSSharersByNetwork byNetwork(const QList<SHSOAuthSharerProtocol*>& sharers);
};
