/*
 * Reads the sharer entries from a property list and the network settings from the build settings.
 * loadEntries picks the file, walks the known networks and passes each dictionary to
 * entryFromDictionary, which gives back a complete entry or nothing. Addresses from both sources
 * go through resolve, where an empty URL means the address cannot be used.
 */
#include "SHSConfig.h"

#include "kit/core/BuildSettings.h"
#include "kit/core/Plist.h"
#include "kit/core/Resources.h"

#include <QHash>

namespace {

const QHash<QString, QString>& classOfNetwork()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("SinaWeibo"), QStringLiteral("SinaWeiboSharer")},
        {QStringLiteral("TencentWeibo"), QStringLiteral("TXWeiboSharer")},
        {QStringLiteral("QZone"), QStringLiteral("TXQzoneSharer")},
        {QStringLiteral("RenRen"), QStringLiteral("RenRenSharer")},
    };
    return table;
}

QString g_configPath;

QUrl addressOf(const QVariantMap& d, const char* key)
{
    return SHSConfig::resolve(d.value(QString::fromLatin1(key)).toString());
}

} // namespace

const QStringList& SHSConfig::networkKeys()
{
    static const QStringList keys{QStringLiteral("SinaWeibo"), QStringLiteral("TencentWeibo"), QStringLiteral("QZone"),
                                  QStringLiteral("RenRen")};
    return keys;
}

QUrl SHSConfig::resolve(const QString& address)
{
    // "/oauth/cb" is put after the content service's base address. Text starting with "//" names a
    // host of its own, so it is not joined; it fails below as a relative address.
    if (address.startsWith(u'/') && !address.startsWith(QLatin1String("//")))
        return QUrl(kit::BuildSettings::shared().contentServiceBaseURL() + address);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    return url;
}

std::optional<SHSSharerEntry> SHSConfig::entryFromDictionary(const QString& key, const QVariantMap& d)
{
    SHSSharerEntry e;
    e.key = key;
    e.className = d.value(QStringLiteral("name")).toString();
    e.title = d.value(QStringLiteral("title")).toString();
    bool ok = false;
    // A missing or non-numeric type leaves `ok` false, so it is not mistaken for a valid type 0.
    e.oauthType = d.value(QStringLiteral("oauthType")).toInt(&ok);
    if (!ok || e.title.isEmpty() || classOfNetwork().value(key) != e.className)
        return std::nullopt;
    // 0, 1 and 2 pass here. The next check ties 0 and 1 to TXWeiboSharer and 2 to the other
    // classes, so a "QZone" entry of type 1 is left out.
    if (e.oauthType != 2 && e.oauthType != 1 && e.oauthType != 0)
        return std::nullopt;
    // Each class speaks one protocol.
    if ((e.className == QLatin1String("TXWeiboSharer")) != (e.oauthType != 2))
        return std::nullopt;
    e.image1 = d.value(QStringLiteral("image1")).toString();
    e.image2 = d.value(QStringLiteral("image2")).toString();
    e.authorizeURL = addressOf(d, "authorizeURL");
    e.callbackURL = addressOf(d, "callbackURL");
    if (e.authorizeURL.isEmpty() || e.callbackURL.isEmpty())
        return std::nullopt;
    // OAuth 1.0a needs two more addresses and is rejected without them. For type 2 they are not
    // read and stay empty.
    if (e.oauthType != 2) {
        e.requestTokenURL = addressOf(d, "requestTokenURL");
        e.accessTokenURL = addressOf(d, "accessTokenURL");
        if (e.requestTokenURL.isEmpty() || e.accessTokenURL.isEmpty())
            return std::nullopt;
    }
    return e;
}

QList<SHSSharerEntry> SHSConfig::loadEntries(const QString& path)
{
    // The argument wins over the path set for tests, and that one over the resource. With no file
    // at all the list is empty.
    QString file = path.isEmpty() ? g_configPath : path;
    if (file.isEmpty())
        file = kit::Resources::pathForResource(QStringLiteral("SNSConfig"), QStringLiteral("plist"));
    QList<SHSSharerEntry> out;
    if (file.isEmpty())
        return out;
    const QVariantMap root = kit::Plist::readFile(file).toMap();
    // Walks the fixed key list because the map is sorted by key and would put "QZone" first.
    for (const QString& key : networkKeys()) {
        const QVariant v = root.value(key);
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        if (auto e = entryFromDictionary(key, v.toMap()))
            out << *e;
    }
    return out;
}

SHSNetworkSettings SHSConfig::networkSettings(const QString& group)
{
    const kit::BuildSettings& s = kit::BuildSettings::shared();
    SHSNetworkSettings n;
    n.appKey = s.string(group, QStringLiteral("appKey"));
    n.appSecret = s.string(group, QStringLiteral("appSecret"));
    n.appId = s.string(group, QStringLiteral("appId"));
    // An address that does not resolve leaves this URL empty; the other settings are still
    // returned.
    n.serviceURL = resolve(s.string(group, QStringLiteral("serviceURL")));
    n.officialAccountName = s.string(group, QStringLiteral("officialAccountName"));
    n.officialAccountId = s.string(group, QStringLiteral("officialAccountId"));
    n.mention = s.string(group, QStringLiteral("mention"));
    return n;
}

void SHSConfig::setConfigPathForTesting(const QString& path)
{
    g_configPath = path;
}

QUrl SHSConfig::appendPath(QUrl base, const QString& tail)
{
    // Trailing slashes go first because `tail` brings its own: "/oauth2.0/" with "/authorize"
    // gives "/oauth2.0/authorize", and a bare "/" gives "/authorize".
    QString path = base.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    base.setPath(path + tail);
    return base;
}
