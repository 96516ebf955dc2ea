/*
 * Turns raw request text into checked values and builds the feedback pages and JSON version values
 * sent back. Apart from one constant region list nothing is shared, so the functions can be called
 * in any order. Unusable input shows in the result: an empty optional, an empty path or the
 * caller's fallback. decodeEstimateForm produces the field object that estimateFormProblem checks,
 * where an empty string means no problem was found.
 */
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
    // "-2147483648" has 11 characters, the longest int32. With at most ten digits after the sign,
    // the sum below cannot overflow qint64.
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
    // Checked after the sign is applied, so -2147483648 passes and 2147483648 does not.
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
        // One bad part rejects the whole list. An empty part is bad too, so "", "1,,2" and "1,"
        // all fail.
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

// Repairs UTF-8 that was read as Latin-1. 北 is the bytes E5 8C 97; misread, it is three
// characters, which become those bytes again here and decode to 北. Text holding 北 itself is above
// 0xFF and returns unchanged, as does "éa", whose bytes E9 61 are not valid UTF-8.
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
    // Splitting comes before percent-decoding, so an encoded %26 or %3D stays part of the data.
    for (QByteArray pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // Done before percent-decoding too; afterwards a real plus sent as %2B would turn into a
        // space.
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
        const QByteArray rawValue = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        const QString name = undoLatin1Reading(QString::fromUtf8(QByteArray::fromPercentEncoding(rawName)));
        if (name.isEmpty())
            continue;
        // Only new names count towards the limit, and the last value wins. With maxFields 2,
        // a=1&b=2&c=3&a=4 gives a=4 and b=2.
        if (!fields.contains(name)) {
            if (kept >= maxFields)
                continue;
            ++kept;
        }
        fields.insert(name, undoLatin1Reading(QString::fromUtf8(QByteArray::fromPercentEncoding(rawValue))));
    }
    return fields;
}

const QStringList& estimateRegions()
{
    // GB/T 2260 order, short names, as the app's region wheel shows them.
    static const QStringList regions = QStringLiteral(
        "北京 天津 河北 山西 内蒙古 辽宁 吉林 黑龙江 上海 江苏 浙江 安徽 福建 江西 山东 河南 湖北 "
        "湖南 广东 广西 海南 重庆 四川 贵州 云南 西藏 陕西 甘肃 青海 宁夏 新疆 台湾 香港 澳门")
                                           .split(QLatin1Char(' '));
    return regions;
}

QString estimateFormProblem(const QJsonObject& fields)
{
    // A single space counts as missing. The first field that fails is the one reported.
    for (const char* name : {"UserFullname", "UserProvince", "UserTel"}) {
        const QJsonValue v = fields.value(QLatin1String(name));
        const QString text = v.toString();
        if (!v.isString() || text.isEmpty() || text == QLatin1String(" "))
            return QStringLiteral("missing required field %1").arg(QLatin1String(name));
    }
    const QString region = fields.value(QStringLiteral("UserProvince")).toString();
    if (!estimateRegions().contains(region))
        return QStringLiteral("unknown region in UserProvince: %1").arg(region.left(40));
    return {};
}

namespace {
// The body is inserted as it stands, so callers must escape outside text first. The CSS percent
// signs survive arg() because no digit follows them.
QString pageShell(const QString& body)
{
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>用户反馈</title>"
               "<style>body{font-family:'Noto Sans CJK SC',sans-serif;margin:0;padding:12px;color:#222;background:#EEF1F0}"
               "h1{font-size:18px;color:#2C6B59;margin:4px 0 10px}p{font-size:14px;color:#888;margin:0 0 12px}"
               "label{display:block;font-size:14px;margin:10px 0 4px}"
               "textarea,input{box-sizing:border-box;width:100%;font:inherit;font-size:15px;padding:8px;"
               "border:1px solid #A8DBCB;border-radius:6px;background:#fff}textarea{height:120px}"
               "button{margin-top:14px;width:100%;padding:10px;font:inherit;font-size:16px;color:#fff;"
               "background:#63B89E;border:1px solid #2C6B59;border-radius:6px}.notice{color:#E53B2F}</style>"
               "</head><body>%1</body></html>")
        .arg(body);
}
} // namespace

QString feedbackPage(const QString& notice)
{
    const QString shown = notice.isEmpty() ? QString() : QStringLiteral("<p class=\"notice\">%1</p>").arg(notice.toHtmlEscaped());
    // Both values go in with one arg() call, so a "%2" inside the notice is not replaced by the
    // path.
    return pageShell(QStringLiteral(
                         "<h1>Plenx iPhone版 用户反馈</h1><p>您的意见和建议是我们进步的动力, 感谢您的支持!</p>%1"
                         "<form method=\"post\" action=\"%2\">"
                         "<label for=\"content\">反馈内容</label><textarea id=\"content\" name=\"content\"></textarea>"
                         "<label for=\"contact\">联系方式(选填)</label><input id=\"contact\" name=\"contact\" "
                         "placeholder=\"QQ、邮箱或电话\"><button type=\"submit\">提交反馈</button></form>")
                         .arg(shown, QLatin1String(kFeedbackPagePath)));
}

QString feedbackThanksPage()
{
    return pageShell(QStringLiteral("<h1>提交成功</h1><p>感谢您的反馈, 我们会认真阅读每一条意见!</p>"));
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
    // Empty parts are refused as well, so "a//b" and a trailing slash fail.
    for (const QString& part : rel.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return {};
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    const QFileInfo file(canonicalRoot + u'/' + rel);
    const QString canonical = file.canonicalFilePath();
    // Symbolic links are resolved by now, so a link leading out of the root is refused. The added
    // slash stops /data-old from matching the root /data. A file that does not exist has an empty
    // canonical path.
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
    // Only the characters of host names, ports and bracketed IPv6 addresses pass; one other
    // character discards the whole header.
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
    // A number is used only if it prints back as the same text: "3.5" becomes 3.5, but "3.10"
    // would print as 3.1 and stays a string, as does "1.2.3".
    if (plain && QString::number(number, 'g', 15) == version)
        return number;
    return version;
}

} // namespace plenx::service::wire
