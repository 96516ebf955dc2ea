/*
 * Keeps measured heights by key and drops the oldest half, by order of first insertion and not of
 * last use, once the limit is reached.
 */
#include "kit/ui/RowHeightCache.h"

#include <limits>

namespace kit::ui {

double RowHeightCache::height(const QString& key, const std::function<double()>& measure)
{
    const auto it = m_heights.constFind(key);
    if (it != m_heights.cend())
        return it.value();
    const double h = measure ? measure() : 0;
    ++m_measurements;
    if (m_heights.size() >= m_limit) {
        // The constructor and reserve() keep the limit at 2 or more, so at least one key goes;
        // 8192 full entries lose 4096.
        const qsizetype drop = m_order.size() / 2;
        for (qsizetype i = 0; i < drop; ++i)
            m_heights.remove(m_order.at(i));
        m_order.remove(0, drop);
    }
    m_heights.insert(key, h);
    m_order.append(key);
    return h;
}

void RowHeightCache::reserve(int records)
{
    // Twice the list: room for a second list (another catalogue's names) before the first goes.
    if (records > m_limit / 2)
        m_limit = records > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : records * 2;
}

void RowHeightCache::clear()
{
    m_heights.clear();
    m_order.clear();
}

} // namespace kit::ui
