#pragma once
#include "service/ContentDatabase.h"

#include <QDateTime>
#include <QTimeZone>
#include <QImage>
#include <QList>
#include <QString>

// The demo content of the local content service, made at build time from the school catalogue.
namespace plenx::democontent {

struct School {
    qint32 indexID = 0;
    qint64 contentID = 0;
    QString name;        // S_Name
    QString englishName; // E_Name
    QString letter;      // E_letter
    QString state;
    QString city;
    QString type;
    QString sat;
    QString livingCost;  // Life_Fear
    QString students;
    QString international;
    int rank = 0;        // 0: unranked
    int founded = 0;
    qint64 tuition = 0;
    double admissionRate = -1; // fraction; -1 when unknown
};

struct Options {
    QString cataloguePath; // plenx.db
    QString outDir;        // receives content.db and static/
    QString updateVersion = QStringLiteral("1.1");
    QString appVersion = QStringLiteral("1.0.0");
    // Publish dates lie in the year before this instant; the server shifts them to its own start.
    QDateTime reference = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    int headlineCount = 180;
    int photoSchools = 60;
    int photosPerSchool = 4;
};

// Reads the catalogue's schools, ranked ones first by rank, then by IndexID.
QList<School> readSchools(const QString& cataloguePath, QString* error = nullptr);

// Deterministic Chinese headlines about the given schools (none, one or several per headline).
QList<service::HeadlineRow> makeHeadlines(const QList<School>& schools, const QDateTime& reference, int count);

QImage renderLogo(const School& school);
QImage renderPhoto(const School& school, int number); // number 1..n, 640x427

// Writes content.db and static/ under options.outDir. Returns false with a message on failure.
bool generate(const Options& options, QString* error = nullptr);

} // namespace plenx::democontent
