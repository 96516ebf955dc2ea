/*
 * Turns the JSON text of service answers into headlines, counts, photos and versions. Each parser
 * checks the shape from the root inwards and gives up with an empty result at the first mismatch,
 * while unusable entries within a list are merely skipped. The functions keep no state, so they
 * can be called in any order.
 */
#include "headlines/service/ZYContentAnswers.h"

#include "headlines/service/ZYContentService.h"
#include "kit/core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

// Judges by the count the service reported, not by the headlines that survived parsing, so a
// skipped entry does not end the paging early.
bool ZYHeadlinePage::olderPageMayExist() const { return count >= ZYContentService::kPageSize; }

ZYHeadlinePage ZYContentAnswers::parseHeadlinePage(const QString& body)
{
    ZYHeadlinePage page;
    const QJsonDocument doc = kit::json::parse(body);
    if (!doc.isObject())
        return page;
    const QJsonObject root = doc.object();
    // A missing count reads as 0 and ends the parse. Once set, the count is kept even if the
    // content turns out to be missing or not an array.
    page.count = kit::json::int32(root, QStringLiteral("count")).value_or(0);
    if (page.count <= 0)
        return page;
    const auto content = kit::json::present(root, QStringLiteral("content"));
    if (!content || !content->isArray())
        return page;
    const QJsonArray items = content->toArray();
    page.tops.reserve(items.size());
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        // Entries that yield no headline are dropped, so tops can be shorter than count.
        if (auto top = ZYTop::topFromDictionary(item.toObject()))
            page.tops.append(std::move(*top));
    }
    return page;
}

// An answer without a usable count gives no value, which callers can tell apart from a count of 0.
std::optional<qint32> ZYContentAnswers::parseCount(const QString& body)
{
    const QJsonDocument doc = kit::json::parse(body);
    if (!doc.isObject())
        return std::nullopt;
    return kit::json::int32(doc.object(), QStringLiteral("count"));
}

std::optional<ZYTop> ZYContentAnswers::parseOneHeadline(const QString& body)
{
    const QJsonDocument doc = kit::json::parse(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // An empty optional also compares unequal to 1, so a missing count is rejected together with 0
    // or 2.
    if (kit::json::int32(root, QStringLiteral("count")) != 1)
        return std::nullopt;
    const auto top = kit::json::present(root, QStringLiteral("top"));
    if (!top || !top->isObject())
        return std::nullopt;
    return ZYTop::topFromDictionary(top->toObject());
}

// The root is an array here, not an object. A malformed answer and an answer without photos both
// give an empty list.
QList<ZYImage> ZYContentAnswers::parsePhotoList(const QString& body)
{
    QList<ZYImage> photos;
    const QJsonDocument doc = kit::json::parse(body);
    if (!doc.isArray())
        return photos;
    const QJsonArray items = doc.array();
    for (const QJsonValue& item : items) {
        if (!item.isObject())
            continue;
        if (auto photo = ZYImage::ticketFromDictionary(item.toObject()))
            photos.append(std::move(*photo));
    }
    return photos;
}

std::optional<QString> ZYContentAnswers::versionText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // Plain digits, never an exponent ("100000", not "1e+05"): versions order as numeric text.
        const double v = value.toDouble();
        // Zero is handled apart so that a negative zero does not come out as "-0". Otherwise the
        // shortest exact digits are used: 2.50 gives "2.5".
        return v == 0 ? QStringLiteral("0") : QString::number(v, 'f', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

std::optional<ZYDatabaseVersion> ZYContentAnswers::parseDatabaseVersion(const QString& body)
{
    const QJsonDocument doc = kit::json::parse(body);
    // Only the first element of the array is read; further ones are ignored.
    if (!doc.isArray() || doc.array().isEmpty())
        return std::nullopt;
    const QJsonValue first = doc.array().first();
    if (!first.isObject())
        return std::nullopt;
    const QJsonObject item = first.toObject();
    // The version is fetched as a raw value because versionText accepts text and numbers alike,
    // whereas the address has to be a string. If either is missing there is no result.
    const auto version = kit::json::present(item, QStringLiteral("dbVersion"));
    const auto url = kit::json::string(item, QStringLiteral("dbUrl"));
    if (!version || !url)
        return std::nullopt;
    auto text = versionText(*version);
    if (!text)
        return std::nullopt;
    return ZYDatabaseVersion{*text, *url};
}

std::optional<QString> ZYContentAnswers::parseAppVersion(const QString& body)
{
    const QJsonDocument doc = kit::json::parse(body);
    if (!doc.isObject())
        return std::nullopt;
    const auto version = kit::json::present(doc.object(), QStringLiteral("version"));
    if (!version)
        return std::nullopt;
    // A version that is neither text nor a number, such as true or an object, gives no value.
    return versionText(*version);
}
