/*
 * Covers the process-wide clock in both modes: frozen at a given instant and moved by hand, or
 * following the system time. Every test but the reset one leaves it frozen, so cleanup() has to
 * release it between tests.
 */
#include "kit/core/Clock.h"

#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <memory>
#include <vector>

using kit::Clock;

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    void frozenAndMoved()
    {
        const QDateTime t(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC);
        Clock::setFixed(t);
        QVERIFY(Clock::isFixed());
        QCOMPARE(Clock::now(), t);
        QCOMPARE(Clock::nowSecsSinceEpoch(), t.toSecsSinceEpoch());
        // Steps are in seconds and may be negative: 12:00:00 goes to 12:03:01, then back to
        // 12:03:00, which is 180 past the start.
        Clock::advance(181);
        QCOMPARE(Clock::now(), t.addSecs(181));
        Clock::advance(-1);
        QCOMPARE(Clock::nowSecsSinceEpoch(), t.toSecsSinceEpoch() + 180);
    }

    void nowIsUtcWhateverZoneWasGiven()
    {
        const QDateTime beijing(QDate(2013, 12, 30), QTime(20, 0), QTimeZone(8 * 3600));
        Clock::setFixed(beijing);
        // QDateTime equality compares instants, so 20:00 at UTC+8 equals 12:00 UTC in any zone.
        // The zone needs this check of its own.
        QCOMPARE(Clock::now().timeSpec(), Qt::UTC);
        QCOMPARE(Clock::now(), QDateTime(QDate(2013, 12, 30), QTime(12, 0), Qt::UTC));
    }

    void resetReturnsToSystemClock()
    {
        Clock::setFixed(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
        Clock::reset();
        QVERIFY(!Clock::isFixed());
        Clock::advance(100000); // ignored while running
        // The minute allows for the two separate readings, yet an advance of 100000 that was not
        // ignored would exceed it.
        const qint64 diff = qAbs(Clock::nowSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch());
        QVERIFY(diff < 60);
        QCOMPARE(Clock::now().timeSpec(), Qt::UTC);
    }

    void concurrentAdvancesAllCount()
    {
        const QDateTime t(QDate(2013, 1, 1), QTime(0, 0), Qt::UTC);
        Clock::setFixed(t);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back(QThread::create([] {
                for (int k = 0; k < 1000; ++k) {
                    Clock::advance(1);
                    (void)Clock::now();
                }
            }));
            threads.back()->start();
        }
        // Joining first makes the total final: 8 threads of 1000 steps give 8000, and one lost
        // update would leave less.
        for (auto& th : threads)
            th->wait();
        QCOMPARE(Clock::now(), t.addSecs(8000));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_Clock.moc"
