#pragma once
#include <QDateTime>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QTimeZone>

namespace testing {

// Gives a test its own home: documents, caches, preferences under a fresh temporary root,
// fresh user defaults and settings, an empty in-memory credential store (tests never touch the
// desktop's keychain), analytics not started, and a clock frozen at a fixed instant.
// Undone on destruction.
class TestHome {
public:
    explicit TestHome(const QDateTime& now = QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC));
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString documents() const;
    QString caches() const;
    QString preferences() const;

    // Writes preferences()/settings.json (the user file over the build settings) and reloads them.
    void writeUserSettings(const QJsonObject& values) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testing
