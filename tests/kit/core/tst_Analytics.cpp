/*
 * Exercises the two analytics wrappers through what can be observed locally: their started flags
 * and stored ids, the record under the caches directory, and captured log output. Their state
 * belongs to the whole process, so a test builds a testing::TestHome before touching it, and the
 * second test checks that a new home finds both wrappers back at their defaults.
 */
#include "kit/core/Analytics.h"
#include "kit/core/Log.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTest>

using kit::BaiduAnalytics;
using kit::UmengAnalytics;

class TestAnalytics : public QObject {
    Q_OBJECT
private slots:
    void launchCalls()
    {
        testing::TestHome home;
        QString captured;
        kit::Log::setCapture(&captured);
        QVERIFY(!UmengAnalytics::isStarted());
        QVERIFY(!BaiduAnalytics::defaultStat().isStarted());

        const QString umengKey = "5f1e2d3c4b5a69788796a5b4";
        const QString baiduId = "a1b2c3d4e5";
        UmengAnalytics::startWithAppkeyReportPolicyChannelId(umengKey, 0, QString());
        // Set before the start, since the record line expected below reports both the start and
        // this flag.
        BaiduAnalytics::defaultStat().setEnableExceptionLog(false);
        BaiduAnalytics::defaultStat().startWithAppId(baiduId);

        QVERIFY(UmengAnalytics::isStarted());
        QCOMPARE(UmengAnalytics::appKey(), umengKey);
        QCOMPARE(UmengAnalytics::reportPolicy(), 0);
        // isNull() rather than isEmpty(): a null channel must not come back as an empty string.
        QVERIFY(UmengAnalytics::channelId().isNull());
        QVERIFY(BaiduAnalytics::defaultStat().isStarted());
        QVERIFY(!BaiduAnalytics::defaultStat().enableExceptionLog());
        QCOMPARE(BaiduAnalytics::defaultStat().appId(), baiduId);

        // The local record says they started, and holds no key.
        QFile record(home.caches() + "/analytics.log");
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(record.readAll());
        QVERIFY(text.contains("umeng started"));
        QVERIFY(text.contains("baidu started, exception log off"));
        QVERIFY(!text.contains(umengKey));
        QVERIFY(!text.contains(baiduId));

        // This test registers neither value with the log, so the masking has to come from the kit
        // itself.
        kit::Log::line("started with " + umengKey + " and " + baiduId);
        // The log writes through a pointer to a local string, so it is detached before that string
        // dies.
        kit::Log::setCapture(nullptr);
        QVERIFY(!captured.contains(umengKey));
        QVERIFY(!captured.contains(baiduId));
    }

    void eachTestHomeStartsUnstarted()
    {
        {
            // The inner scope destroys this home before the next one is built.
            testing::TestHome home;
            UmengAnalytics::startWithAppkeyReportPolicyChannelId("k", 1, "ch");
        }
        testing::TestHome home;
        QVERIFY(!UmengAnalytics::isStarted());
        QVERIFY(BaiduAnalytics::defaultStat().enableExceptionLog());
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_Analytics.moc"
