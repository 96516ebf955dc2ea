#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolList.h"

#include <QList>
#include <iterator>
#include <utility>

// A list screen's rows: schools of one shared catalogue list, in the screen's own order and
// selection. A row is a pointer, not a copy of the record, so every screen over the list costs
// a pointer a school. The rows hold the list they point into: a catalogue installed while a
// screen shows leaves its rows valid until the screen takes new ones. Read-only and cheap to
// copy; may be made on one thread and handed to another.
class ZYSchoolListRows {
public:
    using Row = const ZYSchool*;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ZYSchool;
        using difference_type = qsizetype;
        using pointer = const ZYSchool*;
        using reference = const ZYSchool&;

        const_iterator() = default;
        explicit const_iterator(QList<Row>::const_iterator at) : m_at(at) {}
        reference operator*() const { return **m_at; }
        pointer operator->() const { return *m_at; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const const_iterator& o) const { return m_at == o.m_at; }
        bool operator!=(const const_iterator& o) const { return m_at != o.m_at; }

    private:
        QList<Row>::const_iterator m_at;
    };

    ZYSchoolListRows() = default;
    // Every school of the list, in the list's order. A null list gives no rows.
    explicit ZYSchoolListRows(ZYSchoolListSnapshot list);
    // The given rows of the list, in the given order; each must be a school of the list.
    ZYSchoolListRows(ZYSchoolListSnapshot list, QList<Row> rows) : m_list(std::move(list)), m_rows(std::move(rows)) {}
    // Rows over schools of one's own (tests, benchmarks): a list is made to hold them.
    static ZYSchoolListRows ofSchools(QList<ZYSchool> schools);

    // The list the rows point into; null for rows made empty.
    const ZYSchoolListSnapshot& list() const { return m_list; }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const ZYSchool& at(qsizetype i) const { return *m_rows.at(i); }
    const ZYSchool& operator[](qsizetype i) const { return *m_rows.at(i); }
    const ZYSchool& first() const { return *m_rows.first(); }
    const ZYSchool& last() const { return *m_rows.last(); }
    const_iterator begin() const { return const_iterator(m_rows.cbegin()); }
    const_iterator end() const { return const_iterator(m_rows.cend()); }

    // The rows themselves, to order or narrow in place: each must stay a school of list().
    QList<Row>& rows() & { return m_rows; }
    const QList<Row>& rows() const& { return m_rows; }
    // A copy from rows about to go, so that `for (x : f().rows())` does not outlive them.
    QList<Row> rows() && { return std::move(m_rows); }
    // These rows without any, over the same list, room kept for `reserve`.
    ZYSchoolListRows emptied(qsizetype reserve = 0) const;
    // Whether the school is one of list()'s records (not an equal copy of one).
    bool holds(const ZYSchool* school) const;

    // Copies of the records, in row order (tests).
    QList<ZYSchool> toList() const;

private:
    ZYSchoolListSnapshot m_list;
    QList<Row> m_rows;
};
