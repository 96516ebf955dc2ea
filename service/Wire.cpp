#include "Wire.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace plenx::service::wire {

std::optional<qint32> parseInt32(const std::string& text)
{
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i == text.size() || text.size() - i > 10)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<qint32>(value);
}

std::optional<QList<qint32>> parseIDList(const std::string& text, int maxCount)
{
    QList<qint32> ids;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto id = parseInt32(part);
        if (!id)
            return std::nullopt;
        ids << *id;
        if (ids.size() > maxCount)
            return std::nullopt;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return ids;
}

QString undoLatin1Reading(const QString& once)
{
    for (QChar c : once) {
        if (c.unicode() > 0xFF)
            return once;
    }
    const QByteArray bytes = once.toLatin1();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString twice = decoder.decode(bytes);
    if (decoder.hasError())
        return once;
    return twice;
}

QJsonObject decodeEstimateForm(const QByteArray& body, int maxFields)
{
    QJsonObject fields;
    int kept = 0;
    for (QByteArray pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
        const QByteArray rawValue = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        const QString name = undoLatin1Reading(QString::fromUtf8(QByteArray::fromPercentEncoding(rawName)));
        if (name.isEmpty())
            continue;
        if (!fields.contains(name)) {
            if (kept >= maxFields)
                continue;
            ++kept;
        }
        fields.insert(name, undoLatin1Reading(QString::fromUtf8(QByteArray::fromPercentEncoding(rawValue))));
    }
    return fields;
}

bool isLoopbackAddress(const std::string& address)
{
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        if (IN6_IS_ADDR_V4MAPPED(&v6))
            return v6.s6_addr[12] == 127;
    }
    return false;
}

QString resolveInside(const QString& root, const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find('\\') != std::string::npos
        || relativePath.find('\0') != std::string::npos)
        return {};
    const QString rel = QString::fromUtf8(relativePath.data(), qsizetype(relativePath.size()));
    for (const QString& part : rel.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return {};
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    const QFileInfo file(canonicalRoot + u'/' + rel);
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
        return {};
    if (!QFileInfo(canonical).isFile())
        return {};
    return canonical;
}

QString safeAuthority(const std::string& hostHeader, const QString& fallback)
{
    if (hostHeader.empty() || hostHeader.size() > 255)
        return fallback;
    for (char c : hostHeader) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return fallback;
    }
    return QString::fromLatin1(hostHeader.data(), qsizetype(hostHeader.size()));
}

QJsonValue versionValue(const QString& version)
{
    bool ok = false;
    const double number = version.toDouble(&ok);
    bool plain = ok && !version.isEmpty();
    for (QChar c : version) {
        if (!c.isDigit() && c != u'.')
            plain = false;
    }
    if (plain && QString::number(number, 'g', 15) == version)
        return number;
    return version;
}

} // namespace plenx::service::wire
