#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Decides whether a downloaded file may replace the working school catalogue: it must be an
// SQLite database that passes a quick integrity check and holds "cmsware_publish_9" as a real
// table (not a view or a virtual table) with every column the catalogue store reads and at least
// one school. Pure: reads only what it is given, changes nothing; safe on any thread. The check
// gives up, refusing the file, after maxSeconds of work.
namespace ZYCatalogueValidator {

constexpr double kDefaultMaxSeconds = 30;

bool isUsableCatalogueFile(const QString& path, double maxSeconds = kDefaultMaxSeconds);
// The same rule on a file's contents.
bool isUsableCatalogueData(const QByteArray& bytes, double maxSeconds = kDefaultMaxSeconds);

QString tableName();              // "cmsware_publish_9"
const QStringList& requiredColumns(); // the 50 columns of ZYSchool

} // namespace ZYCatalogueValidator
