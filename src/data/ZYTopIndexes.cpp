#include "data/ZYTopIndexes.h"

#include <SQLiteCpp/Database.h>

namespace zydata {

namespace {

// Not unique: an older file may already hold two copies of one headline, and the stores keep the
// first copy by checking, not by a constraint.
const char* const kIndexes[] = {
    "create index if not exists global_top_IndexID on global_top (IndexID)",
    "create index if not exists global_top_publishDate on global_top (publishDate)",
    "create index if not exists subscribed_top_IndexID on subscribed_top (IndexID)",
    "create index if not exists subscribed_top_publishDate on subscribed_top (publishDate)",
    "create index if not exists school_top_IndexID on school_top (IndexID)",
    // schoolId first: a school's trim reads and deletes its own rows by date.
    "create index if not exists school_top_schoolId_publishDate on school_top (schoolId, publishDate)",
    // The few headlines that name several schools ("12,7,30"), found by list membership.
    "create index if not exists school_top_several_publishDate on school_top (publishDate) where instr(schoolId, ',') > 0",
};

} // namespace

void ensureTopIndexes(SQLite::Database& db)
{
    for (const char* sql : kIndexes) {
        try {
            db.exec(sql);
        } catch (const std::exception&) {
            // One table missing leaves the others' indexes to be made.
        }
    }
}

} // namespace zydata
