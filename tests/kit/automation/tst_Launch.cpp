#include "kit/automation/Launch.h"

#include <QTest>

using kit::automation::LaunchArguments;

class tst_Launch : public QObject {
    Q_OBJECT
private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("tour");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error"); // part of the first error, empty: none
        QTest::newRow("nothing") << QStringList{} << false << 0.0 << "" << "" << "" << "";
        QTest::newRow("tall") << QStringList{"--tall"} << true << 0.0 << "" << "" << "" << "";
        QTest::newRow("scale") << QStringList{"--scale", "2"} << false << 2.0 << "" << "" << "" << "";
        QTest::newRow("scale with =") << QStringList{"--scale=1.5"} << false << 1.5 << "" << "" << "" << "";
        QTest::newRow("scale not a number") << QStringList{"--scale", "big"} << false << 0.0 << "" << "" << "" << "--scale";
        QTest::newRow("scale out of range") << QStringList{"--scale", "40"} << false << 0.0 << "" << "" << "" << "--scale";
        QTest::newRow("notification") << QStringList{"--notification", R"({"IndexID":12})"} << false << 0.0
                                      << R"({"IndexID":12})" << "" << "" << "";
        QTest::newRow("notification not an object") << QStringList{"--notification", "[1]"} << false << 0.0 << "[1]" << ""
                                                    << "" << "JSON object";
        QTest::newRow("tour") << QStringList{"--tour", "/tmp/out"} << false << 0.0 << "" << "/tmp/out" << "" << "";
        QTest::newRow("script and tall") << QStringList{"--tall", "--script=road.plenx-script"} << true << 0.0 << ""
                                         << "" << "road.plenx-script" << "";
        QTest::newRow("missing value") << QStringList{"--tour"} << false << 0.0 << "" << "" << "" << "--tour needs a value";
        QTest::newRow("empty value") << QStringList{"--script="} << false << 0.0 << "" << "" << "" << "--script needs a value";
        QTest::newRow("both runs") << QStringList{"--tour", "d", "--script", "f"} << false << 0.0 << "" << "d" << "f"
                                   << "cannot be combined";
        QTest::newRow("Qt's own options pass") << QStringList{"-platform", "offscreen", "--tall"} << true << 0.0 << "" << ""
                                               << "" << "";
    }
    void parses()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, tall);
        QFETCH(double, scale);
        QFETCH(QString, notification);
        QFETCH(QString, tour);
        QFETCH(QString, script);
        QFETCH(QString, error);
        args.prepend(QStringLiteral("plenx"));
        const LaunchArguments a = LaunchArguments::parse(args);
        QCOMPARE(a.tall, tall);
        QCOMPARE(a.scale, scale);
        QCOMPARE(a.notification, notification);
        QCOMPARE(a.tourDirectory, tour);
        QCOMPARE(a.scriptFile, script);
        QCOMPARE(a.isAutomated(), !tour.isEmpty() || !script.isEmpty());
        if (error.isEmpty()) {
            QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!a.errors.isEmpty());
            QVERIFY2(a.errors.first().contains(error), qPrintable(a.errors.first()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_Launch)
#include "tst_Launch.moc"
