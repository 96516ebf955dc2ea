/*
 * Turns a photo's JSON object into a ZYImage and back, refusing input that lacks a required field.
 */
#include "data/ZYImage.h"

#include "kit/core/Json.h"

std::optional<ZYImage> ZYImage::ticketFromDictionary(const QJsonObject& item)
{
    const auto imageUrl = kit::json::string(item, QStringLiteral("imageUrl"));
    const auto schoolId = kit::json::int32(item, QStringLiteral("schoolId"));
    if (!imageUrl || !schoolId)
        return std::nullopt;
    ZYImage image;
    image.imageURL = *imageUrl;
    // A missing URL becomes a null text, which dictionaryFromTicket leaves out again, so the
    // absence survives a round trip.
    image.URL = kit::json::string(item, QStringLiteral("URL")).value_or(QString());
    image.schoolID = *schoolId;
    return image;
}

QJsonObject ZYImage::dictionaryFromTicket(const ZYImage& image)
{
    QJsonObject o;
    if (!image.imageURL.isNull())
        o.insert(QStringLiteral("imageUrl"), image.imageURL);
    if (!image.URL.isNull())
        o.insert(QStringLiteral("URL"), image.URL);
    o.insert(QStringLiteral("schoolId"), image.schoolID);
    return o;
}
