#include "kit/core/Plist.h"

#include "kit/core/PlistBinaryReader.h"
#include "kit/core/PlistXmlReader.h"

#include <QFile>

namespace kit {

namespace {

// A property list the app reads is small; anything bigger is refused unread.
constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

} // namespace

QVariant Plist::parse(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > kMaxBytes)
        return {};
    if (data.startsWith("bplist"))
        return PlistBinaryReader(data).read();
    return PlistXmlReader(data).read();
}

QVariant Plist::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads one byte more than allowed, so an oversized file fails the size check in parse()
    // instead of being cut and read as if complete.
    return parse(f.read(kMaxBytes + 1));
}

} // namespace kit
