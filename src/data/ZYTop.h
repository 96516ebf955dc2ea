#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One headline. A fresh record has empty (not null) texts and both integers 0; fields a service
// item leaves out are null (absent).
struct ZYTop {
    QString title = QStringLiteral("");
    QString intro = QStringLiteral("");
    QString content = QStringLiteral("");
    QString url = QStringLiteral("");
    qint32 publishDate = 0;
    QString schoolIDs = QStringLiteral("");
    qint32 indexID = 0;

    // One headline item of the content service; nothing when "topTitle", "topContent" or
    // "topIndexID" is missing (null counts as missing).
    static std::optional<ZYTop> topFromDictionary(const QJsonObject& item);
    // "12,34" -> {12, 34}; null -> {}; "" -> {0}; a piece that is not a number reads 0.
    static QList<qint32> parseSchoolIDFromCommaSeparatedString(const QString& text);
};
