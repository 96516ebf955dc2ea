#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The multipart form of the picture shares: text fields, then file fields sent as
// "<name>.jpg" application/octet-stream, in the order given, with the fixed boundary.
struct SHSMultipartForm {
    static constexpr const char* kBoundary = "75kdeale0a93jakaie22";

    QByteArray contentType; // "multipart/form-data;boundary=..."
    QByteArray body;

    static SHSMultipartForm withTextFieldsAndFileFields(const QList<QPair<QString, QString>>& textFields,
                                                       const QList<QPair<QString, QByteArray>>& fileFields);
};
