#pragma once
// Header-only: counts the statements run on the school catalogue while it lives (any thread).
#include "data/ZYDataController.h"
#include "data/ZYSqlite.h"

#include <atomic>
#include <memory>

namespace testing {

class CatalogueReads {
public:
    CatalogueReads()
    {
        zydata::setStatementTrace([count = m_count](const QString& sql) {
            if (sql.contains(ZYDataController::tableName()))
                ++*count;
        });
    }
    ~CatalogueReads() { zydata::setStatementTrace({}); }
    CatalogueReads(const CatalogueReads&) = delete;
    CatalogueReads& operator=(const CatalogueReads&) = delete;

    int count() const { return m_count->load(); }

private:
    // Shared with the trace, so a statement finishing on a worker after this is gone counts nowhere harmful.
    std::shared_ptr<std::atomic<int>> m_count = std::make_shared<std::atomic<int>>(0);
};

} // namespace testing
