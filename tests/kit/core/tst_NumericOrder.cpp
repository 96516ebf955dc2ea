/*
 * Tests the version-style ordering, in which digit runs compare by value and other characters as
 * text. Each row is checked in both directions, so a single row covers the pair and its mirror
 * image.
 */
#include "kit/core/NumericOrder.h"

#include <QTest>

class TestNumericOrder : public QObject {
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // Equal up to "1.", then 9 is less than 10. Plain text order would put "1.10" first,
        // because '1' sorts before '9'.
        QTest::newRow("digit run by value") << "1.9" << "1.10" << -1;
        QTest::newRow("shorter component list") << "5.0.1" << "5.1" << -1;
        QTest::newRow("equal") << "2.3.4" << "2.3.4" << 0;
        QTest::newRow("prefix is smaller") << "5.0" << "5.0.1" << -1;
        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("empty before any") << "" << "0" << -1;
        // Zero means equal in order, not identical text.
        QTest::newRow("leading zeros same value") << "1.01" << "1.1" << 0;
        QTest::newRow("leading zeros larger value") << "007" << "10" << -1;
        QTest::newRow("all zeros") << "1.000" << "1.0" << 0;
        QTest::newRow("letters") << "1.0a" << "1.0b" << -1;
        QTest::newRow("letters then digits") << "beta2" << "beta10" << -1;
        QTest::newRow("major wins") << "10.0" << "9.99" << 1;
        // Thirty digits do not fit a 64-bit integer, so the runs cannot simply be converted and
        // subtracted.
        QTest::newRow("longer than 64 bits") << "123456789012345678901234567890" << "123456789012345678901234567891" << -1;
        QTest::newRow("system versions") << "6.1.4" << "7.0" << -1;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // Compared exactly, so the function has to return -1, 0 or 1 and not just any value of the
        // right sign.
        QCOMPARE(kit::numericCompare(a, b), expected);
        QCOMPARE(kit::numericCompare(b, a), -expected); // the order is antisymmetric
    }
};

QTEST_GUILESS_MAIN(TestNumericOrder)
#include "tst_NumericOrder.moc"
