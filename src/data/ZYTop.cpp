#include "data/ZYTop.h"

#include "kit/core/Json.h"

#include <limits>

std::optional<ZYTop> ZYTop::topFromDictionary(const QJsonObject& item)
{
    // A required field of the wrong kind is as unusable as a missing one.
    const auto title = kit::json::string(item, QStringLiteral("topTitle"));
    const auto content = kit::json::string(item, QStringLiteral("topContent"));
    const auto indexID = kit::json::int32(item, QStringLiteral("topIndexID"));
    if (!title || !content || !indexID)
        return std::nullopt;
    ZYTop top;
    top.title = *title;
    top.content = *content;
    top.indexID = *indexID;
    top.intro = kit::json::string(item, QStringLiteral("topIntro")).value_or(QString());
    top.url = kit::json::string(item, QStringLiteral("topURL")).value_or(QString());
    top.publishDate = kit::json::int32(item, QStringLiteral("topPublishDate")).value_or(0);
    top.schoolIDs = kit::json::numberOrStringAsText(item, QStringLiteral("SchoolID")).value_or(QString());
    return top;
}

// Reads the leading integer of a piece the way the service's clients always have: leading
// blanks skipped, an optional sign, then digits up to the first other character ("7.0" is 7);
// no digits read 0; out-of-range values saturate.
static qint32 leadingInt(QStringView piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece[i].isSpace())
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+')) {
        negative = piece[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9'; ++i) {
        value = value * 10 + (piece[i].unicode() - u'0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return qint32(negative ? -value : value);
}

QList<qint32> ZYTop::parseSchoolIDFromCommaSeparatedString(const QString& text)
{
    QList<qint32> ids;
    if (text.isNull())
        return ids;
    for (QStringView piece : QStringView(text).split(u','))
        ids.append(leadingInt(piece));
    return ids;
}
