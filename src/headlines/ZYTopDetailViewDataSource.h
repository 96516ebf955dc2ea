#pragma once
#include "data/ZYTop.h"

#include <QList>
#include <optional>

// What the headline reader pages over. The list behind it may change while the reader is open
// (a feed refreshes, the collection is edited), so an index that was valid once may not be now.
class ZYTopDetailViewDataSource {
public:
    virtual ~ZYTopDetailViewDataSource() = default;
    virtual int numberOfTops() = 0;
    // Nothing when the index is at or beyond numberOfTops() (or negative).
    virtual std::optional<ZYTop> topAtIndex(int index) = 0;
};

// A fixed list of headlines: the one that came with a push notification, a copy of a list.
class ZYTopListDataSource : public ZYTopDetailViewDataSource {
public:
    ZYTopListDataSource() = default;
    explicit ZYTopListDataSource(QList<ZYTop> tops) : m_tops(std::move(tops)) {}

    QList<ZYTop> tops() const { return m_tops; }
    void setTops(const QList<ZYTop>& tops) { m_tops = tops; }

    int numberOfTops() override { return int(m_tops.size()); }
    std::optional<ZYTop> topAtIndex(int index) override
    {
        if (index < 0 || index >= m_tops.size())
            return std::nullopt;
        return m_tops.at(index);
    }

private:
    QList<ZYTop> m_tops;
};
