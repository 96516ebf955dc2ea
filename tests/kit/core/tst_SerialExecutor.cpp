/*
 * Checks that SerialExecutor runs one unit at a time across threads, lets a unit run another on
 * the same executor, and passes return values back.
 */
#include "kit/core/SerialExecutor.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

class TestSerialExecutor : public QObject {
    Q_OBJECT
private slots:
    void unitsNeverOverlap()
    {
        kit::SerialExecutor executor;
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        int total = 0; // touched only inside units: a race here shows as a wrong sum
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back(QThread::create([&] {
                for (int k = 0; k < 200; ++k) {
                    executor.run([&] {
                        // fetch_add returns the count before the addition, so anything but 0 means
                        // another unit is inside.
                        if (inside.fetch_add(1) != 0)
                            overlaps.fetch_add(1);
                        // Yielding between read and write widens the gap: two overlapping units
                        // could both read 5 and both write 6, losing one.
                        const int seen = total;
                        QThread::yieldCurrentThread();
                        total = seen + 1;
                        inside.fetch_sub(1);
                    });
                }
            }));
        }
        for (auto& th : threads)
            th->start();
        // The threads use this function's locals by reference, so all must end before it returns.
        for (auto& th : threads)
            th->wait();
        QCOMPARE(overlaps.load(), 0);
        QCOMPARE(total, 8 * 200);
    }

    void unitMayCallAnotherAndReturnsItsValue()
    {
        kit::SerialExecutor executor;
        // The inner call starts while the outer unit is still running; an executor that cannot be
        // re-entered would hang here.
        const int v = executor.run([&] { return executor.run([] { return 41; }) + 1; });
        QCOMPARE(v, 42);
    }
};

QTEST_GUILESS_MAIN(TestSerialExecutor)
#include "tst_SerialExecutor.moc"
