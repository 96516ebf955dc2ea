#pragma once
#include <QHash>
#include <QString>
#include <functional>

namespace kit::ui {

// Row heights measured once per record. A table asks for the height of every row at each
// reload; measuring wrapped text for a thousand rows each time is what makes a long list slow.
// The key names what the height depends on (the texts measured), so a record whose texts
// change is measured again. Bounded: past the limit the oldest half goes. Main thread only.
class RowHeightCache {
public:
    explicit RowHeightCache(int limit = 8192) : m_limit(limit < 2 ? 2 : limit) {}

    double height(const QString& key, const std::function<double()>& measure);
    // Raises the limit so that a list of this many records stays whole: a list longer than the
    // limit would otherwise drop and measure again most of its rows at every reload.
    void reserve(int records);
    bool contains(const QString& key) const { return m_heights.contains(key); }
    int size() const { return int(m_heights.size()); }
    // How often measure was called (tests, benchmarks).
    int measurements() const { return m_measurements; }
    void clear();

private:
    QHash<QString, double> m_heights;
    QList<QString> m_order;
    int m_limit;
    int m_measurements = 0;
};

} // namespace kit::ui
