#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The multipart form of the picture shares: text fields, then file fields sent as
// "<name>.jpg" with the type their bytes show (JPEG as image/jpeg), in the order given. The
// boundary is kBoundary unless it occurs in the content; then a random one that does not.
struct SHSMultipartForm {
    static constexpr const char* kBoundary = "75kdeale0a93jakaie22";

    QByteArray boundary;
    QByteArray contentType; // "multipart/form-data;boundary=<boundary>", no blank after the semicolon
    QByteArray body;

    static SHSMultipartForm withTextFieldsAndFileFields(const QList<QPair<QString, QString>>& textFields,
                                                       const QList<QPair<QString, QByteArray>>& fileFields);
};
