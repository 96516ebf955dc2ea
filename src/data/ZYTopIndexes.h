#pragma once

namespace SQLite {
class Database;
}

namespace zydata {

// Creates the indexes the headline cache's statements look up by (the duplicate check by IndexID,
// the trims and lists by publishDate, a school's rows by schoolId) where the file lacks them, so
// a shipped or older cache gains them when the store opens. A table that is missing, or a file
// that cannot be written, is left as it is: the statements work without them, only slower.
void ensureTopIndexes(SQLite::Database& db);

} // namespace zydata
