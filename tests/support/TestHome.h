#pragma once
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

namespace testing {

// Gives a test its own home: documents, caches, preferences under a fresh temporary root,
// fresh user defaults and settings, and a clock frozen at a fixed instant. Undone on destruction.
class TestHome {
public:
    explicit TestHome(const QDateTime& now = QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC));
    ~TestHome();
    QString root() const { return m_dir.path(); }
    QString documents() const;
    QString caches() const;

private:
    QTemporaryDir m_dir;
};

} // namespace testing
