#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Decides whether a downloaded file may replace the working school catalogue: it must be an
// SQLite database that passes a quick integrity check and holds "cmsware_publish_9" with every
// column the catalogue store reads. Pure: reads only what it is given, changes nothing.
namespace ZYCatalogueValidator {

bool isUsableCatalogueFile(const QString& path);
bool isUsableCatalogueData(const QByteArray& bytes); // the same rule on a file's contents

QString tableName();              // "cmsware_publish_9"
const QStringList& requiredColumns(); // the 50 columns of ZYSchool

} // namespace ZYCatalogueValidator
