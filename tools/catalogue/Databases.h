#pragma once
#include "Catalogue.h"

#include <QString>

namespace catalogue {

// Each writer builds the file beside its destination and renames it into place, so a reader never
// sees a half-written database and a failed build leaves the previous file alone.
bool writeCatalogue(const QString& path, const Catalogue& catalogue, const QString& version, QString* error);
// The user-side databases ship empty: only their tables.
bool writeUserDatabase(const QString& path, QString* error);
bool writeTopDatabase(const QString& path, QString* error);

} // namespace catalogue
