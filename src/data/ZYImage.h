#pragma once
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>

// One school photo; imageURL is its identity, URL its page.
struct ZYImage {
    qint32 schoolID = 0;
    QString imageURL;
    QString URL;

    // One photo item of the content service; nothing without "imageUrl" or "schoolId".
    static std::optional<ZYImage> ticketFromDictionary(const QJsonObject& item);
    // "imageUrl" and "URL" when present, "schoolId" always (a number).
    static QJsonObject dictionaryFromTicket(const ZYImage& image);
};
